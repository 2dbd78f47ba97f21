// Records what the engine tells the user (NotifyUser) while it lives.
#pragma once

#include <string>
#include <vector>

#include "search/notifier.h"

namespace testlib {

class MessageRecorder {
public:
    MessageRecorder() {
        m_previous = SetUserNotifier([this](const std::u16string& m) { messages.push_back(m); });
    }
    ~MessageRecorder() { SetUserNotifier(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::u16string> messages;

private:
    UserNotifier m_previous;
};

}  // namespace testlib
