// What GUI tests share: the running toolkit, event pumping, a recorder of
// message boxes and pop-up menus, and a data set built in the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/string.h>

#include "search/contents.h"
#include "testlib/temp_dir.h"

namespace guitest {

// Runs the event loop until `done` returns true or `timeout` passes;
// returns `done()`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Runs the event loop for `time`.
void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(50));

// Records every message box and pop-up menu while it lives, instead of
// showing them.
class UiRecorder {
public:
    UiRecorder();
    ~UiRecorder();
    std::vector<wxString> messages;
    // Labels of the items of each menu popped up, and their enabled state
    // (after the menu's update handlers ran).
    struct MenuItem {
        int id;
        wxString label;
        bool enabled;
    };
    std::vector<std::vector<MenuItem>> menus;
};

// Writes dwtk.dir holding `records`, in order.
void WriteContents(const testlib::TempDir& dir, const std::vector<ContentsRecord>& records);

// A page record name for page number `number` ("vol\\0007.htm").
std::string PageName(int number);

// Makes `dir` the current folder while it lives, so that a test can see
// that nothing is written there.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& dir);
    ~CurrentFolder();

private:
    std::filesystem::path m_previous;
};

// Sets the environment variable `name` to `value` while it lives (the XDG
// folders, which the program reads when it writes), then puts back what was
// there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace guitest
