#include "app/book_app.h"

#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/display.h>

#include "app/main_frame.h"
#include "app/quit_signals.h"
#include "app/webview_browser.h"
#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "platform/paths.h"
#include "res/resources.h"
#include "search/notifier.h"

bool CBookApp::OnInit() {
    SetAppName(res::kAppTitle);
    SetVendorName(res::kProfileVendor);
    m_dataDir = platform::DefaultDataDir();
    if (!wxApp::OnInit()) return false;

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

    auto* frame = new CMainFrame(m_dataDir, tempDir, [tempDir](wxWindow* parent) {
        return std::make_unique<CWebViewBrowser>(parent, tempDir);
    });
    // Without a window manager nothing maximises: fill the screen anyway.
    frame->SetSize(wxDisplay(0u).GetClientArea());
    frame->Maximize();
    frame->Show();
    frame->Update();
    if (!haveTempFolder) ShowMessage(ToWx(m_tempFolder.FailureMessage()), frame);
    return true;
}

int CBookApp::OnExit() {
    m_tempFolder.Remove();
    SetUserNotifier({});
    return wxApp::OnExit();
}

void CBookApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddOption("", "data",
                     "folder of the data set (default: the program's folder, else "
                     "../share/vellumine from it)");
}

bool CBookApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    wxString folder;
    if (parser.Found("data", &folder)) m_dataDir = std::filesystem::path(folder.utf8_string());
    return wxApp::OnCmdLineParsed(parser);
}
