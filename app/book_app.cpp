#include "app/book_app.h"

#include <cstdio>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/display.h>

#include "reader/command_line.h"
#include "app/data_folder_choice.h"
#include "app/main_frame.h"
#include "app/quit_signals.h"
#include "app/webview_browser.h"
#include "controls/splash_wnd.h"
#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "platform/paths.h"
#include "res/resources.h"
#include "search/notifier.h"

bool CBookApp::OnInit() {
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

    wxConfigBase::Set(new wxConfig(res::kAppTitle, res::kProfileVendor));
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
    if (!haveTempFolder) ShowMessage(ToWx(m_tempFolder.FailureMessage()), frame);
    return true;
}

int CBookApp::OnRun() { return m_earlyExit ? *m_earlyExit : wxApp::OnRun(); }

int CBookApp::OnExit() {
    m_tempFolder.Remove();
    SetUserNotifier({});
    return wxApp::OnExit();
}
