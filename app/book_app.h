// The application: reads the command line (--data DIR chooses the data
// folder; the default is platform::DefaultDataDir(): the executable's own
// folder, or ../share/vellumine from it when installed), makes the private
// temporary folder, installs the message box as the engine's notifier and
// shows the main window maximised.
#pragma once

#include <filesystem>

#include <wx/app.h>

#include "panel/temp_folder.h"

class CBookApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    std::filesystem::path m_dataDir;
    CTempFolder m_tempFolder;
};
