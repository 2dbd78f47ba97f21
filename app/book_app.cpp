#include "app/book_app.h"

#include <cstdio>
#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/stdpaths.h>

#include "reader/command_line.h"
#include "app/data_folder_choice.h"
#include "app/main_frame.h"
#include "app/quit_signals.h"
#include "app/webview_browser.h"
#include "controls/splash_wnd.h"
#include "controls/ui_hooks.h"
#include "controls/wait_log.h"
#include "controls/wx_text.h"
#include "platform/paths.h"
#include "res/resources.h"
#include "search/notifier.h"

namespace {

// The profile's file in the user's config folder, and the dotfile in the
// home where earlier versions kept it.
constexpr const char* kProfileFileName = "vellumine.conf";
constexpr const char* kOldProfileFileName = ".Vellumine";

}  // namespace

void CBookApp::UseProfile() {
    // wx's own files (if any) follow the XDG rules as ours do.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const std::filesystem::path configDir = platform::UserDir(platform::UserFolder::kConfig);
    wxString file;
    if (!configDir.empty()) {
        const std::filesystem::path profile = configDir / kProfileFileName;
        // The old dotfile once, moved where the profile now lives, so the
        // user's settings go on; if it cannot be moved it is left alone.
        if (const std::filesystem::path home = platform::HomeDir(); !home.empty())
            platform::MoveOldFile(home / kOldProfileFileName, profile);
        std::error_code ec;
        std::filesystem::create_directories(configDir, ec);
        file = wxString::FromUTF8(profile.string());
    }
    // With no file name (no home at all) wx's own XDG place is used.
    wxConfigBase::Set(new wxFileConfig(res::kAppTitle, res::kProfileVendor, file, wxString(),
                                       wxCONFIG_USE_LOCAL_FILE));
}

bool CBookApp::OnInit() {
    LogWait("init");
    SetAppName(res::kAppTitle);
    SetVendorName(res::kProfileVendor);
    // Our own reading of the command line, not wx's (which refuses every
    // word it was not told of); GTK has taken its own options out already.
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(argv[i].utf8_string());
    const AppCommandLine line = ParseAppCommandLine(words);
    // main() has answered these already, unless a GTK option came first.
    if (line.outcome == AppCommandLine::Outcome::kHelp || line.outcome == AppCommandLine::Outcome::kVersion) {
        std::fputs(line.outcome == AppCommandLine::Outcome::kHelp ? kAppUsage : AppVersionLine(), stdout);
        m_earlyExit = kAppExitHelp;
        return true;
    }
    if (line.outcome == AppCommandLine::Outcome::kError) {
        std::fprintf(stderr, "vellumine: %s\n", line.error.c_str());
        m_earlyExit = kAppExitUsage;
        return true;
    }
    // A document's name (line.documentName) is accepted and not used: the
    // program has no documents of its own to open.
    // A folder without a data set: said once, with another to choose.
    const std::optional<std::filesystem::path> chosenDir =
        ConfirmDataFolder(line.dataDir.value_or(platform::DefaultDataDir()));
    if (!chosenDir) {
        m_earlyExit = kAppExitNoData;
        return true;
    }
    const std::filesystem::path dataDir = *chosenDir;
    CSplashWnd::EnableSplashScreen(line.showSplash);

    UseProfile();
    SetUserNotifier([](const std::u16string& message) { ShowMessage(ToWx(message)); });
    // Asked to end by the system: as the user's quit. Display gone: at least
    // the folder goes.
    InstallQuitSignals([] {
        // Through wx's own queue, so that closing runs as any event does
        // (and the idle time that deletes the window follows).
        wxTheApp->CallAfter([] {
            if (wxWindow* top = wxTheApp->GetTopWindow()) top->Close();
        });
    });
    InstallDisplayLossHandler([this] { m_tempFolder.Remove(); });
    // Page files live in a folder of this process only, removed at exit.
    // Folders of earlier runs that were killed go first; then ours. Without
    // it no page can ever be shown: the user is told once, here.
    CTempFolder::RemoveStaleFolders(platform::TempDir());
    const bool haveTempFolder = m_tempFolder.Create(platform::TempDir());
    const std::filesystem::path tempDir = m_tempFolder.Path();

    auto* frame = new CMainFrame(dataDir, tempDir, [tempDir](wxWindow* parent) {
        return std::make_unique<CWebViewBrowser>(parent, tempDir);
    });
    SetTopWindow(frame);  // not the splash: quitting closes this one
    // Without a window manager nothing maximises: fill the screen anyway.
    frame->SetSize(wxDisplay(0u).GetClientArea());
    frame->Maximize();
    frame->Show();
    frame->Update();
    LogWait("window shown");
    // The first turn of the event loop: from here the window takes input.
    CallAfter([] { LogWait("ready"); });
    if (!haveTempFolder) ShowMessage(ToWx(m_tempFolder.FailureMessage()), frame);
    return true;
}

int CBookApp::OnRun() { return m_earlyExit ? *m_earlyExit : wxApp::OnRun(); }

int CBookApp::OnExit() {
    m_tempFolder.Remove();
    SetUserNotifier({});
    return wxApp::OnExit();
}
