// The navigation and search panel, left pane of the main window: a tab
// strip with the contents tree ("目録") and the search form ("検索") with its
// result list. A thin window over the reading session (reader/), which holds
// the data set and every rule; here the controls are made, laid out, read
// and filled from what the session says changed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "controls/tooltip_button.h"
#include "panel/html_ctrl.h"
#include "reader/contents_outline.h"
#include "reader/reading_session.h"
#include "panel/sort_list_ctrl.h"

class CSCrollToolBar;

class CLeftForm : public wxPanel {
public:
    static constexpr int kTabHeight = 22;
    // The contents listing's file name, in the user's cache folder.
    static constexpr const char* kContentsListingName = "dwtk.txt";

    // A view of `session`, which must outlive the window.
    CLeftForm(wxWindow* parent, CReadingSession& session);
    ~CLeftForm() override;

    // Builds the keyword box, tabs, list columns, the tree (LoadContents)
    // and the paging buttons; selects the contents tab.
    void OnInitialUpdate();
    // Reads dataDir/dwtk.dir into the tree and writes the listing
    // kContentsListingName into the user's cache folder
    // (platform::UserDir(kCache), made if missing). A missing file: "you
    // delete data file!" and an empty tree. Runs once.
    //
    // The tree is filled lazily: the top-level items now, the children of
    // an item when it is first opened (or ItemOfSlot needs them), so that
    // contents of any length open at once. An item with children shows as
    // such before they are added.
    void LoadContents();
    // Opens the data set in `folder` in place of the open one
    // (CReadingSession::OpenDataSet, which tells the user why when it
    // refuses; nothing here changes then). When it opens, the tree shows its
    // contents (LoadContents), the result list, summary and paging row are
    // emptied, the toolbar's slider and page box start again and the caption
    // names it. The keyword box keeps what it holds. True when it opened.
    bool OpenDataSet(const std::filesystem::path& folder);
    // The main window's caption: the application title, " - " and the open
    // data set's folder name (DataSetName).
    const wxString& Caption() const { return m_strCaption; }
    // Shows page `nPage` (or, with bFromFirstPage, the first page) of the
    // volume in slot `nRecord` (CReadingSession::ShowPage).
    void ShowPage(int nRecord, bool bFromFirstPage, int nPage);
    // The toolbar's slider and page box follow the session's reading
    // position, as far as `changes` moved it; the tree's selection moves
    // when a volume command moved it.
    void ShowReadingChanges(ReaderChanges changes);
    // Places every control for the current size and tab; also sets the main
    // window's caption back to Caption().
    void LayoutControls();
    // Shows tab 0 ("目録") or 1 ("検索") and puts the focus on its first
    // control.
    void SelectTab(int tab);
    int GetSelectedTab() const { return m_nSelectedTab; }
    // The control that takes the focus when a tab is chosen: the tree or the
    // keyword box, whichever tab is shown.
    wxWindow* FocusTarget() const;
    // The control that takes the focus when the keyboard comes back to the
    // panel (F6): the one of the panel that had it last, while it is still
    // shown and enabled, else FocusTarget().
    wxWindow* FocusOnReturn() const;

    // The search: reads the form, searches, fills the summary and the list.
    void RunSearch();
    // Shows the list page on display of the rows.
    void FillResultList();
    void UpdatePagingControls();
    void ShowPagingRow();
    // Goes to the list page typed in the page box.
    void GoToTypedPage();

    // Moves the tree's selection to the next (previous) item the way the
    // volume commands do; the selection handler then runs as for a click.
    void MoveTreeSelection(bool forward);

    // The slot kept as item data of a tree item.
    int SlotOf(const wxTreeItemId& item) const;
    // The tree item of slot `slot`, the items on the way to it added first
    // where they were not yet (it stays hidden in its closed parent); an
    // invalid item for a slot the contents lack.
    wxTreeItemId ItemOfSlot(int slot);
    // Opens the path to slot `slot`'s item and selects it; the selection
    // handler then runs as for a click. False for a slot the contents lack.
    bool SelectSlot(int slot);

    // The toolbar the reading position is shown on (not owned; set by the
    // main frame).
    CSCrollToolBar* m_pToolBar = nullptr;
    CReadingSession& Session() { return m_session; }
    const CReadingSession& Session() const { return m_session; }

    // Controls (owned by the window).
    wxStaticText* m_ctlScopePath = nullptr;  // 1035
    wxStaticBox* m_grpMatchMode = nullptr;   // 1022
    wxButton* m_btnSearch = nullptr;         // 1011
    wxTreeCtrl* m_tree = nullptr;            // 1009
    CSortListCtrl* m_list = nullptr;         // 1007
    wxStaticText* m_ctlPrompt = nullptr;     // 1004
    wxTextCtrl* m_editKeyword = nullptr;     // 1001, never shown
    wxStaticText* m_ctlSummary = nullptr;    // 1030
    wxRadioButton* m_radioAnd = nullptr;     // 1019
    wxRadioButton* m_radioOr = nullptr;      // 1020
    std::array<wxRadioButton*, 3> m_radioTextPart{};  // 1042 全文, 1043 正文, 1044 注釈
    wxCheckBox* m_checkVariants = nullptr;   // 1061
    CHtmlCtrl m_keywordBox;                  // 1041
    CToolTipResourceButton* m_btnPrev = nullptr;  // 1055
    CToolTipResourceButton* m_btnNext = nullptr;  // 1057
    wxStaticText* m_ctlPageCount = nullptr;  // 1059
    wxTextCtrl* m_editPage = nullptr;        // 1058

private:
    void CreateControls();
    void OnSelchangedContents(wxTreeEvent& event);
    // An item opens: its children are added the first time.
    void OnItemExpanding(wxTreeEvent& event);
    // Adds the items of the children of slot `slot` (0: the top level) under
    // `parent`, the item of that slot, unless they are there already.
    void AddChildItems(const wxTreeItemId& parent, int slot);
    void OnTextPartClick(wxMouseEvent& event);
    void OnResultSelected(wxListEvent& event);
    void OnPageBoxKillFocus(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // A control of the panel took the focus: remembered for FocusOnReturn.
    void OnChildFocus(wxChildFocusEvent& event);
    // The list took the focus with no row focused: the first row becomes
    // the current one, so that Down goes on to the second.
    void OnListSetFocus(wxFocusEvent& event);
    // Hovering a result row: its first hits in context as the tooltip.
    void OnListMotion(wxMouseEvent& event);
    // Up and Down in the keyword box: the past searches.
    void OnKeywordKey(wxKeyEvent& event);
    void ShowPastSearch(const CSearchHistory::Step& step);
    void LoadHistory();
    void SaveHistory() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    wxRect TabRect(int tab) const;
    // The members' option values into the option controls (RunSearch reads
    // the controls itself).
    void OptionsToControls();

    CReadingSession& m_session;
    long m_nTipItem = -1;  // the row whose hits the list's tooltip shows
    // Which slot's item hangs under which, and the item of each slot once
    // added (by slot; an invalid id until then).
    ContentsOutline m_outline;
    std::vector<wxTreeItemId> m_slotItems;
    int m_nSelectedTab = 0;
    bool m_bContentsLoaded = false;
    // While another data set replaces the open one: the tree's selection
    // events are not the reader's.
    bool m_bOpeningDataSet = false;
    // Made when a data set is opened, set on every layout.
    wxString m_strCaption;
    wxWeakRef<wxWindow> m_pLastFocus;  // see FocusOnReturn
};
