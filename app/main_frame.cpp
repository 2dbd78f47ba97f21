#include "app/main_frame.h"

#include <fstream>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "app/data_folder_choice.h"
#include "app/recent_menu.h"
#include "controls/scroll_toolbar.h"
#include "controls/splash_wnd.h"
#include "controls/st_splitter_wnd.h"
#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "panel/left_form.h"
#include "platform/paths.h"
#include "reader/data_folder.h"
#include "res/command_ids.h"
#include "search/result_links.h"
#include "res/pictures.h"
#include "res/resources.h"

using namespace res;

namespace {
constexpr int kFirstPaneId = 59648 - kIdBase;  // the first-pane id, held lower like the commands
// Help is the README, opened in the desktop's application for it.
constexpr const char* kHelpFileName = "README.md";
}  // namespace

CMainFrame::CMainFrame(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir,
                       const CBookView::BrowserFactory& makeBrowser)
    : wxFrame(nullptr, wxID_ANY, kAppTitle, wxDefaultPosition, wxSize(1024, 768)),
      m_pSession(std::make_unique<CReadingSession>(dataDir, tempDir)) {
    // The splash covers the start-up from its first moment.
    CSplashWnd::ShowSplashScreen(this);
    m_wndToolBar = new CSCrollToolBar(this);
    SetTitle(kAppTitle);
    SetIcons(AppIcons());
    SetMenuBar(CreateMainMenu());
    SetAcceleratorTable(CreateAccelerators());
    OnCreateClient(makeBrowser);
    // The bar along the top, the two panes below it.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_wndToolBar, 0, wxEXPAND);
    sizer->Add(m_wndSplitter, 1, wxEXPAND);
    SetSizer(sizer);
    // The panes come first when the window hands out the focus; the bar's
    // slider and box only take it when clicked.
    m_wndToolBar->MoveAfterInTabOrder(m_wndSplitter);
    BindCommands();
    // Initial updates: the view starts blank, the panel fills its tree.
    m_pBookView->OnInitialUpdate();
    m_pLeftForm->OnInitialUpdate();
    // After the initial update: the keyword box is made there.
    ActivatePanelOnPress(m_pLeftForm);
    // The reader starts in the contents tree, not in the bar's page box.
    if (wxWindow* start = m_pLeftForm->FocusTarget()) start->SetFocus();
    // The set opened at the start is one of the recent ones too (however it
    // was named: --data, the default, the chooser), once it opened.
    m_chooseDataFolder = [this](const std::filesystem::path& from) {
        return ChooseDataFolder(this, from);
    };
    m_recentDataSets = LoadRecentDataSets();
    if (m_pSession->Index().IsOpen()) m_recentDataSets.Remember(dataDir);
    KeepRecentDataSets();
}

CMainFrame::~CMainFrame() {
    // The windows go first: they show the session, which goes with this
    // object's members.
    m_pSession->SetView(nullptr);
    DestroyChildren();
    // The companion program at the end; its result is not examined.
    // The path goes as one argument: a folder name with spaces stays whole.
    const std::filesystem::path end = platform::ExecutableDir() / "end.exe";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(end, ec)) return;
    const wxString program = wxString::FromUTF8(end.string());
    const wchar_t* argv[] = {program.wc_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

void CMainFrame::OnCreateClient(const CBookView::BrowserFactory& makeBrowser) {
    m_wndSplitter = new ST_SplitterWnd(0);
    m_wndSplitter->Create(
        this, [&](wxWindow* parent) { return m_pLeftForm = new CLeftForm(parent, *m_pSession); },
        [&](wxWindow* parent) { return m_pBookView = new CBookView(parent, makeBrowser); }, true, kFirstPaneId);
    m_pLeftForm->m_pToolBar = m_wndToolBar;
    m_pSession->SetView(m_pBookView);
    // The slider's page, kept inside the current volume, is shown.
    m_wndToolBar->m_onPageChosen = [this](int position) {
        if (m_pSession->ChooseSliderPage(position)) m_pLeftForm->ShowReadingChanges(ReaderChange::kPosition);
    };
    // Links of our own pages (the distribution report) are acted on, after
    // the view has refused them, never followed.
    m_pBookView->GetBrowser().SetNavigationFilter([this](const std::u16string& url) {
        if (!HasResultLinkScheme(url)) return false;
        CallAfter([this, url] { m_pSession->FollowResultLink(url); });
        return true;
    });
    // Clicking into either pane makes it the active one; toolbar clicks do
    // not. The panel also becomes active when the keyboard brings the focus
    // into it (Tab, F6); see ActivatePanelOnPress for its clicks.
    m_pBookView->m_onActivate = [this] { m_wndSplitter->SetActivePane(m_pBookView); };
    m_pLeftForm->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        m_wndSplitter->SetActivePane(m_pLeftForm);
        event.Skip();
    });
}

void CMainFrame::ActivatePanelOnPress(wxWindow* window) {
    // A press, not the focus it brings: a click into the page moves GTK's
    // focus into WebKit without wx hearing of it, so wx still holds the
    // panel's control (the list, say) focused, and a later click on that
    // control is no focus change to wx: no child-focus event comes and the
    // panel would stay inactive, its copy unlimited.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_LEFT_DCLICK})
        window->Bind(type, &CMainFrame::OnPanelPress, this);
    for (wxWindow* child : window->GetChildren()) ActivatePanelOnPress(child);
}

void CMainFrame::OnPanelPress(wxMouseEvent& event) {
    m_wndSplitter->SetActivePane(m_pLeftForm);
    event.Skip();
}

bool CMainFrame::IsBookViewActive() const { return m_wndSplitter->GetActivePane() == m_pBookView; }

void CMainFrame::BindCommands() {
    BindFileCommands();
    BindEditCommands();
    BindViewCommands();
    BindReadingCommands();
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, kIdAppAbout);
    Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, kIdHelp);
}

void CMainFrame::BindFileCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, kIdAppExit);
    Bind(wxEVT_MENU, &CMainFrame::OnPrint, this, kIdPrint);
    Bind(wxEVT_MENU, &CMainFrame::OnPrintSetup, this, kIdPrintSetup);
    Bind(wxEVT_MENU, &CMainFrame::OnFilePrint, this, kIdFilePrint);
    Bind(wxEVT_MENU, &CMainFrame::OnFileSave, this, kIdFileSave);
    for (int id : {kIdSelectAll, kIdPrint, kIdPrintSetup})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsPage, this, id);
    // New has no handler.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kIdFileNew);
    // Opening another data set: always enabled.
    Bind(wxEVT_MENU, &CMainFrame::OnOpenDataSet, this, kIdFileOpen);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kIdFileOpen);
    Bind(wxEVT_MENU, &CMainFrame::OnOpenRecentDataSet, this, kIdRecentDataSet1,
         kIdRecentDataSet1 + kRecentDataSetIds - 1);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event) { event.Enable(!m_recentDataSets.Entries().empty()); },
         kIdRecentDataSets);
}

void CMainFrame::OnOpenDataSet(wxCommandEvent&) {
    if (!m_chooseDataFolder) return;
    // The chooser shows the folder that holds the open set: other sets
    // usually lie beside it.
    const std::filesystem::path from = DataFolderKey(m_pSession->DataDir()).parent_path();
    const std::optional<std::filesystem::path> folder = m_chooseDataFolder(from);
    // The web view repaints only part of what the chooser covered (a band
    // under its title stays grey on GTK): all of the window is drawn again.
    Refresh();
    if (folder) OpenDataSet(*folder);
}

void CMainFrame::OnOpenRecentDataSet(wxCommandEvent& event) {
    const auto index = static_cast<std::size_t>(event.GetId() - kIdRecentDataSet1);
    if (index >= m_recentDataSets.Entries().size()) return;
    // A copy: opening changes the list.
    const std::filesystem::path folder = m_recentDataSets.Entries()[index];
    OpenDataSet(folder);
}

bool CMainFrame::OpenDataSet(const std::filesystem::path& folder) {
    const bool opened = m_pLeftForm->OpenDataSet(folder);
    if (opened) {
        m_recentDataSets.Remember(folder);
        // The reader goes on in the panel (the view is blank), shown again
        // if "全表示" had hidden it.
        if (m_wndSplitter->m_nHiddenCol == 0) m_wndSplitter->ToggleSide(0);
        m_wndSplitter->SetActivePane(m_pLeftForm);
        if (wxWindow* target = m_pLeftForm->FocusTarget()) target->SetFocus();
    } else if (!m_recentDataSets.Forget(folder)) {
        return false;
    }
    KeepRecentDataSets();
    return opened;
}

void CMainFrame::KeepRecentDataSets() {
    SaveRecentDataSets(m_recentDataSets);
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(kIdRecentDataSets); item && item->GetSubMenu())
            FillRecentMenu(*item->GetSubMenu(), m_recentDataSets);
}

void CMainFrame::BindEditCommands() {
    Bind(wxEVT_MENU, &CMainFrame::OnEditCopy, this, kIdEditCopy);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateEditCopy, this, kIdEditCopy);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (!m_pBookView->IsBlank()) m_pBookView->OnSelectAll(); },
         kIdSelectAll);
    // Cut and paste: the page's own, while the reading view is active.
    for (auto [id, command] : {std::pair{kIdEditCut, EditCommand::kCut}, std::pair{kIdEditPaste, EditCommand::kPaste}}) {
        Bind(wxEVT_MENU, [this, id, command](wxCommandEvent&) {
            if (ForwardToTextEntry(id)) return;
            if (IsBookViewActive() && m_pBookView->GetBrowser().CanEdit(command)) m_pBookView->GetBrowser().Edit(command);
        }, id);
    }
    // Undo has no command of its own: it only edits a focused text entry.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ForwardToTextEntry(kIdEditUndo); }, kIdEditUndo);
    for (int id : {kIdEditCut, kIdEditPaste, kIdEditUndo})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateForTextEntry, this, id);
}

void CMainFrame::BindViewCommands() {
    Bind(wxEVT_MENU, &CMainFrame::OnSwitchPane, this, kIdNextPane);
    Bind(wxEVT_MENU, &CMainFrame::OnSwitchPane, this, kIdPrevPane);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        m_wndToolBar->Show(!m_wndToolBar->IsShown());
        Layout();
    }, kIdViewToolbar);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_wndToolBar->IsShown()); }, kIdViewToolbar);
    // There is no status bar; its item stays unchecked and disabled.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(false); event.Enable(false); }, kIdViewStatusBar);
    // Show all: hide the panel so that the page fills the window, or show it
    // again at its former width. Always enabled.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_wndSplitter->ToggleSide(0); }, kIdShowAll);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kIdShowAll);
}

void CMainFrame::BindReadingCommands() {
    // Reading through pages, volumes and hits, and the report of where the
    // hits fall. Each command asks the session's rule again when it runs:
    // an accelerator does not wait for the update.
    for (auto [id, command] : {std::pair{kIdPrevPage, ReaderCommand::kPrevPage},
                               std::pair{kIdNextPage, ReaderCommand::kNextPage},
                               std::pair{kIdPrevVolume, ReaderCommand::kPrevVolume},
                               std::pair{kIdNextVolume, ReaderCommand::kNextVolume},
                               std::pair{kIdPrevHit, ReaderCommand::kPrevHit},
                               std::pair{kIdNextHit, ReaderCommand::kNextHit},
                               std::pair{kIdHitDistribution, ReaderCommand::kHitDistribution}}) {
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunCommand(command); }, id);
        Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) {
            event.Enable(m_pSession->IsEnabled(command));
        }, id);
    }
}

void CMainFrame::RunCommand(ReaderCommand command) {
    const std::optional<ReaderChanges> changes = m_pSession->Run(command);
    if (!changes) return;
    m_pLeftForm->ShowReadingChanges(*changes);
    // The report of where the hits fall shows in the reading view, which
    // becomes the active pane.
    if (command == ReaderCommand::kHitDistribution && changes->Has(ReaderChange::kView))
        m_wndSplitter->SetActivePane(m_pBookView);
}

bool CMainFrame::ForwardToTextEntry(int id) {
    auto* entry = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus());
    if (!entry) return false;
    switch (id) {
    case kIdEditCopy: entry->Copy(); break;
    case kIdEditCut: entry->Cut(); break;
    case kIdEditPaste: entry->Paste(); break;
    case kIdEditUndo: entry->Undo(); break;
    default: return false;
    }
    return true;
}

void CMainFrame::OnUpdateForTextEntry(wxUpdateUIEvent& event) {
    // In a text entry the entry's own rule; elsewhere cut and paste are the
    // page's (checked when they run) and undo has nothing to undo.
    if (auto* entry = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
        const int id = event.GetId();
        event.Enable(id == kIdEditCut ? entry->CanCut() : id == kIdEditPaste ? entry->CanPaste() : entry->CanUndo());
        return;
    }
    event.Enable(event.GetId() != kIdEditUndo && IsBookViewActive());
}

void CMainFrame::OnEditCopy(wxCommandEvent&) {
    if (ForwardToTextEntry(kIdEditCopy)) return;
    if (m_pBookView->IsBlank()) return;
    if (IsBookViewActive())
        m_pBookView->GetBrowser().Edit(EditCommand::kCopy);  // the page's own copy, without a limit
    else
        m_pBookView->OnCopyLimited();
}

void CMainFrame::OnUpdateEditCopy(wxUpdateUIEvent& event) {
    if (auto* entry = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
        event.Enable(entry->CanCopy());
        return;
    }
    event.Enable(!m_pBookView->IsBlank());
}

void CMainFrame::OnUpdateNeedsPage(wxUpdateUIEvent& event) { event.Enable(!m_pBookView->IsBlank()); }

void CMainFrame::OnPrint(wxCommandEvent&) {
    if (m_pBookView->IsBlank()) return;
    const std::u16string empty;
    m_pBookView->GetBrowser().ExecCommand(BrowserCommand::kPrint, CommandOption::kDontPromptUser,
                                          IsBookViewActive() ? nullptr : &empty);
}

void CMainFrame::OnPrintSetup(wxCommandEvent&) {
    if (m_pBookView->IsBlank()) return;
    // With the reading view active it sets up the page; from the panel's
    // side it previews the print.
    m_pBookView->GetBrowser().ExecCommand(
        IsBookViewActive() ? BrowserCommand::kPageSetup : BrowserCommand::kPrintPreview,
        CommandOption::kDontPromptUser);
}

void CMainFrame::OnFilePrint(wxCommandEvent&) {
    // Ctrl+P: the print dialog, only while the reading view is active.
    if (IsBookViewActive() && !m_pBookView->IsBlank())
        m_pBookView->GetBrowser().ExecCommand(BrowserCommand::kPrint, CommandOption::kDefault);
}

void CMainFrame::OnFileSave(wxCommandEvent&) {
    // The document holds nothing: saving writes an empty file.
    wxFileDialog dialog(this, wxString(), wxString(), wxString::FromUTF8("余計"), "*.*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::ofstream(std::filesystem::path(dialog.GetPath().utf8_string()), std::ios::binary | std::ios::trunc);
}

void CMainFrame::OnSwitchPane(wxCommandEvent&) {
    wxWindow* next = IsBookViewActive() ? static_cast<wxWindow*>(m_pLeftForm) : m_pBookView;
    if (!next->IsShown()) return;
    m_wndSplitter->SetActivePane(next);
    // The page itself takes the keys (scrolling, the Control refusal); on
    // the panel's side, a control of the tab on display.
    if (next == m_pBookView)
        m_pBookView->GetBrowser().Focus();
    else if (wxWindow* target = m_pLeftForm->FocusOnReturn())
        target->SetFocus();
}

void CMainFrame::OnHelp(wxCommandEvent&) {
    const std::filesystem::path exeDir = platform::ExecutableDir();
    if (const auto readme = platform::FindProgramDoc(kHelpFileName, exeDir)) {
        const wxString file = ToWx(platform::PathToU16(*readme));
        if (!wxLaunchDefaultApplication(file))
            ShowMessage(wxString::FromUTF8("ヘルプ「") + file + wxString::FromUTF8("」を開くアプリケーションがありません。"),
                        this);
        return;
    }
    wxString places;
    for (const auto& dir : platform::ProgramDocDirs(exeDir))
        places += wxString::FromUTF8("\n  ") + ToWx(platform::PathToU16(dir));
    ShowMessage(wxString::FromUTF8("ヘルプ ") + kHelpFileName + wxString::FromUTF8(" が見つかりません。探した所:") + places,
                this);
}

void CMainFrame::OnAbout(wxCommandEvent&) {
    {
        CAboutDlg dialog(this);
        dialog.ShowModal();
    }
    // Without a compositing window manager the page keeps the dialog's
    // ghost until it is drawn again.
    m_pBookView->Refresh();
}

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kAppTitle, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    auto* picture = new wxStaticBitmap(this, wxID_ANY, PictureBundle(kPicAbout), wxPoint(0, 0));
    SetClientSize(picture->GetSize());
    CentreOnParent();
    auto close = [this](wxMouseEvent&) { EndModal(wxID_OK); };
    Bind(wxEVT_LEFT_UP, close);
    picture->Bind(wxEVT_LEFT_UP, close);
}
