/*
 * Keeps one process-wide message sink that starts as a writer of UTF-8 lines to standard error;
 * SetUserNotifier swaps it, and NotifyUser calls whichever is installed.
 */
#include "search/notifier.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "search/code_converter.h"

namespace {

void WriteToStderr(const std::u16string& message) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(message, bytes, CCodeConverter::kLenient);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

UserNotifier& Current() {
    static UserNotifier notifier = WriteToStderr;
    return notifier;
}

}  // namespace

UserNotifier SetUserNotifier(UserNotifier notifier) {
    // An empty function is never stored, so NotifyUser always has one to call.
    if (!notifier) notifier = WriteToStderr;
    return std::exchange(Current(), std::move(notifier));
}

void NotifyUser(const std::u16string& message) { Current()(message); }
