// The main window: menu 128, accelerator table 128, the page slider
// toolbar and a split window with the panel (left, 260 pixels) and the
// reading view (right). Commands whose handlers belong to reading through
// volumes, pages and hits are present and disabled.
#pragma once

#include <filesystem>

#include <wx/dialog.h>
#include <wx/frame.h>

#include "app/book_view.h"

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
    // True while the reading view is the active pane (commands then go to
    // it; otherwise to the panel's side).
    bool IsBookViewActive() const;

    ST_SplitterWnd* m_wndSplitter = nullptr;
    CBookView* m_pBookView = nullptr;
    CLeftForm* m_pLeftForm = nullptr;
    CSCrollToolBar* m_wndToolBar = nullptr;

private:
    void OnCreateClient(const std::filesystem::path& dataDir, const std::filesystem::path& tempDir,
                        const CBookView::BrowserFactory& makeBrowser);
    void BindCommands();
    void OnEditCopy(wxCommandEvent& event);
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnSwitchPane(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnUpdateNeedsPage(wxUpdateUIEvent& event);
};

// Dialog 165: picture 168; a click anywhere closes it.
class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};
