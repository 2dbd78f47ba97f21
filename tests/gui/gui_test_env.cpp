/*
 * Shared GUI test helpers: an event pump that dispatches, processes pending events and runs idle
 * handling in short rounds until a condition holds or time runs out. RAII guards install the
 * message and menu hooks, change the current folder or set an environment variable, and undo this
 * when destroyed.
 */
#include "gui_test_env.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "controls/ui_hooks.h"
#include "testlib/contents_fixture.h"

namespace guitest {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // At the deadline the condition is checked once more, so a state reached in the last round
        // still counts.
        if (std::chrono::steady_clock::now() >= end) return done();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Pump(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

UiRecorder::UiRecorder() {
    SetMessageHook([this](const wxString& text) { messages.push_back(text); });
    SetPopupHook([this](wxWindow* owner, wxMenu& menu) {
        // The owner's update handlers run first, so the recorded enabled states are the ones the
        // user would see.
        menu.UpdateUI(owner);
        std::vector<MenuItem> items;
        for (wxMenuItem* item : menu.GetMenuItems())
            items.push_back({item->GetId(), item->GetItemLabel(), item->IsEnabled()});
        menus.push_back(items);
    });
}

UiRecorder::~UiRecorder() {
    // Clearing both hooks lets message boxes and menus show again once the recorder is gone.
    SetMessageHook({});
    SetPopupHook({});
}

void WriteContents(const testlib::TempDir& dir, const std::vector<ContentsRecord>& records) {
    testlib::WriteContentsFile(dir, records);
}

std::string PageName(int number) {
    char name[32];
    // The number is zero-padded to four digits: 7 gives "vol\\0007.htm".
    std::snprintf(name, sizeof name, "vol\\%04d.htm", number);
    return name;
}

CurrentFolder::CurrentFolder(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the old folder has gone.
    std::filesystem::current_path(m_previous, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // An unset variable leaves m_previous empty, so the destructor unsets it instead of setting it
    // to an empty string.
    if (const char* previous = std::getenv(name)) m_previous = previous;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

}  // namespace guitest
