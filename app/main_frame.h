// The main window: the splash screen first while it is made (splash_wnd.h),
// menu 128, accelerator table 128, the page slider toolbar and a split
// window with the panel (left, 260 pixels) and the reading view (right).
// It owns the reading session (reader/reading_session.h), carries its
// commands and routes the edit and print commands by the active pane.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <wx/dialog.h>
#include <wx/frame.h>

#include "app/book_view.h"
#include "reader/reading_session.h"
#include "reader/recent_data_sets.h"

class CLeftForm;
class CSCrollToolBar;
class ST_SplitterWnd;

class CMainFrame : public wxFrame {
public:
    // `dataDir`: the data set's folder; `tempDir`: the process's private
    // temporary folder; `makeBrowser` builds the reading view's browser.
    CMainFrame(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir,
               const CBookView::BrowserFactory& makeBrowser);
    // Starts the companion program end.exe beside the executable, if any.
    ~CMainFrame() override;

    // The reading view, or null.
    CBookView* GetBookView() const { return m_pBookView; }
    CReadingSession& Session() { return *m_pSession; }
    // True while the reading view is the active pane (commands then go to
    // it; otherwise to the panel's side).
    bool IsBookViewActive() const;

    // Opens the data set in `folder` in place of the open one
    // (CLeftForm::OpenDataSet). It goes to the front of the recent list when
    // it opens; when it is refused (the user has been told why) it leaves
    // the list. The list is written to the profile and the menu follows.
    // True when it opened.
    bool OpenDataSet(const std::filesystem::path& folder);
    const CRecentDataSets& RecentDataSets() const { return m_recentDataSets; }
    // The folder chooser of "データ集を開く" (ChooseDataFolder), given the
    // folder to start in (the one that holds the open set); a test puts its
    // own here.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& from)> m_chooseDataFolder;

    ST_SplitterWnd* m_wndSplitter = nullptr;
    CBookView* m_pBookView = nullptr;
    CLeftForm* m_pLeftForm = nullptr;
    CSCrollToolBar* m_wndToolBar = nullptr;

private:
    void OnCreateClient(const CBookView::BrowserFactory& makeBrowser);
    // A mouse press on `window` or any window inside it makes the panel the
    // active pane.
    void ActivatePanelOnPress(wxWindow* window);
    void OnPanelPress(wxMouseEvent& event);
    // The menu and accelerator commands, bound by menu.
    void BindCommands();
    void BindFileCommands();
    void BindEditCommands();
    void BindViewCommands();
    void BindReadingCommands();
    // Runs a command of the reading session if it is enabled, and shows
    // what it changed.
    void RunCommand(ReaderCommand command);
    void OnEditCopy(wxCommandEvent& event);
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    // "データ集を開く": the folder chooser, then OpenDataSet.
    void OnOpenDataSet(wxCommandEvent& event);
    // An entry of "最近開いたデータ集".
    void OnOpenRecentDataSet(wxCommandEvent& event);
    // The recent list into the profile and the submenu.
    void KeepRecentDataSets();
    void OnFileSave(wxCommandEvent& event);
    void OnSwitchPane(wxCommandEvent& event);
    // Opens the README (platform::FindProgramDoc) in the desktop's application
    // for it; a message when it is missing or nothing can open it.
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnUpdateNeedsPage(wxUpdateUIEvent& event);
    // The clipboard and undo keys of the accelerator table reach a focused
    // text entry as its own editing; true when one took the command.
    bool ForwardToTextEntry(int id);
    void OnUpdateForTextEntry(wxUpdateUIEvent& event);

    // The session outlives the windows that show it.
    std::unique_ptr<CReadingSession> m_pSession;
    CRecentDataSets m_recentDataSets;
};

// Dialog 165: picture 168; a click anywhere closes it.
class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};
