// The application: reads the command line (command_line.h: the data
// folder, the splash screen, help and usage errors; without --data the data
// set is platform::DefaultDataDir(): the executable's own folder, or
// ../share/vellumine from it when installed), opens the profile
// (vellumine.conf in the user's XDG config folder), makes the private
// temporary folder, installs the message box as the engine's notifier and
// shows the main window maximised, under the splash screen unless the
// command line turned it off.
#pragma once

#include <optional>

#include <wx/app.h>

#include "reader/temp_folder.h"

class CBookApp : public wxApp {
public:
    bool OnInit() override;
    // After --help or a usage error: their exit status, without a window.
    int OnRun() override;
    int OnExit() override;

private:
    // Makes the profile wx's global config: platform::UserDir(kConfig)/
    // vellumine.conf, the folder made, and the dotfile ~/.Vellumine of earlier
    // versions moved there first when only it exists.
    void UseProfile();

    std::optional<int> m_earlyExit;
    CTempFolder m_tempFolder;
};
