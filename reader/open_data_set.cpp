// CReadingSession::OpenDataSet: another data set in place of the open one.
#include <string>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "reader/data_folder.h"
#include "reader/reading_session.h"
#include "search/keyword_search.h"
#include "search/notifier.h"

namespace {

// What the engine tells the user while it lives is kept here instead.
class HeldMessages {
public:
    HeldMessages() {
        m_previous = SetUserNotifier([this](const std::u16string& m) { messages.push_back(m); });
    }
    ~HeldMessages() { SetUserNotifier(std::move(m_previous)); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    std::vector<std::u16string> messages;

private:
    UserNotifier m_previous;
};

constexpr const char16_t* kOpenSetStays = u"開いているデータ集をそのまま使います。";

}  // namespace

bool CReadingSession::OpenDataSet(const std::filesystem::path& dataDir) {
    if (const std::u16string why = NoDataSetMessage(dataDir); !why.empty()) {
        NotifyUser(why + u"\n" + kOpenSetStays);
        return false;
    }
    const std::u16string folder = platform::PathToU16(dataDir);
    // Tried on an object of its own first, so that a set that will not open
    // leaves the open one as it was. Its reason goes into one message with
    // the folder's name (the engine's own message does not name it).
    std::u16string why;
    {
        CIndex trial;
        HeldMessages held;
        if (!OpenTextPart(trial, folder, m_search.Part())) {
            why = trial.GetOpenFailure().Describe();
            if (trial.GetOpenFailure().empty())
                for (const std::u16string& message : held.messages) why += message;
            if (why.empty()) why = CIndex::kOpenFailedMessage;
        }
    }
    if (!why.empty()) {
        NotifyUser(u"フォルダ「" + folder + u"」のデータ集を開けませんでした。\n" + why + u"\n" + kOpenSetStays);
        return false;
    }

    // The view leaves the old set's page before its file goes.
    Navigate(kBlankPage);
    m_files.Remove();
    m_index.Close();
    // The rows point into the contents: they go before the contents do.
    m_paging.SetResults(std::span<const ResultRow>());
    m_contents = CContents();
    m_contentsGeneration = 0;
    m_reading = ReadingState();
    m_search.ForgetSearch();
    m_history.ResetStep();
    m_bToldNoVariants = false;
    m_dataDir = dataDir;
    // It opened a moment ago; should the set have been taken away since,
    // the engine's message says so and the session stays usable, as at the
    // start.
    OpenTextPart(m_index, folder, m_search.Part());
    return true;
}
