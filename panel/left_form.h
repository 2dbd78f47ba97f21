// The navigation and search panel, left pane of the main window: a tab
// strip with the contents tree ("目録") and the search form ("検索"). It owns
// the data set and shows pages of volumes in the reading view through the
// page file windows.html.
//
// The search form's behaviour, the result list and its paging come with the
// search; until then their controls are present and laid out, and the
// search button and the text-part radios are disabled.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "panel/html_ctrl.h"
#include "search/contents.h"
#include "search/index.h"

class CBookView;
class CSCrollToolBar;

class CLeftForm : public wxPanel {
public:
    static constexpr int kLevelSlots = 20;
    static constexpr int kTabHeight = 22;

    // Opens the data set in `dataDir` (its message on failure; the panel
    // still comes up) and takes the page file paths inside `tempDir`, the
    // process's private temporary folder (empty: no page can be shown).
    CLeftForm(wxWindow* parent, const std::filesystem::path& dataDir, const std::filesystem::path& tempDir);
    // Closes the data set and deletes the three page files.
    ~CLeftForm() override;

    // Builds the keyword box, tabs, list columns, the tree (LoadContents)
    // and the paging buttons; selects the contents tab.
    void OnInitialUpdate();
    // Reads dataDir/dwtk.dir into the tree and writes the listing dwtk.txt
    // into the current folder. A missing file: "you delete data file!" and
    // an empty tree. Runs once.
    void LoadContents();
    // Shows page `nPage` (or, with bFromFirstPage, the first page) of the
    // volume in slot `nRecord`: writes the stored page into windows.html and
    // navigates the reading view to it. Does nothing at all when the data
    // set is closed, the slot does not exist, the page cannot be read or the
    // file cannot be written. Changes neither m_nCurRecord nor m_nCurPage.
    void ShowPage(int nRecord, bool bFromFirstPage, int nPage);
    // Places every control for the current size and tab; also sets the main
    // window's caption back to "Vellumine".
    void LayoutControls();
    void SelectTab(int tab);
    int GetSelectedTab() const { return m_nSelectedTab; }

    // The slot kept as item data of a tree item.
    int SlotOf(const wxTreeItemId& item) const;

    // Non-owning links, set by the main frame.
    CBookView* m_pBookView = nullptr;
    CSCrollToolBar* m_pToolBar = nullptr;

    // Controls (owned by the window).
    wxStaticText* m_ctlScopePath = nullptr;  // 1035
    wxStaticBox* m_grpMatchMode = nullptr;   // 1022
    wxButton* m_btnSearch = nullptr;         // 1011
    wxTreeCtrl* m_tree = nullptr;            // 1009
    wxListCtrl* m_list = nullptr;            // 1007
    wxStaticText* m_ctlPrompt = nullptr;     // 1004
    wxTextCtrl* m_editKeyword = nullptr;     // 1001, never shown

    int m_nMatchMode = 0;
    int m_nScopeRadio = 0;
    bool m_bVariants = true;
    int m_nPageHits = 0;
    int m_nCurHit = 0;
    std::u16string m_strResultFile;
    std::u16string m_strKeyword;
    CHtmlCtrl m_keywordBox;  // 1041
    int m_nResultPageCount = 0;
    int m_nCurResultPage = 0;
    std::uint16_t m_nScopeRecord = 1;
    std::u16string m_strScopePath = u"ｾｭ";
    int m_nCurPage = 0;
    int m_nCurRecord = 0;  // slot of the volume shown; 0: none yet
    std::filesystem::path m_strPageFile, m_strResultFileA, m_strResultFileB;
    CIndex m_index;
    wxImageList m_imageList;
    CContents m_contents;  // the record table (slots 1..) and node tree
    int m_nTextPart = 0;
    bool m_bUseResultFileA = true;
    wxBitmapButton* m_btnPrev = nullptr;   // 1055
    wxBitmapButton* m_btnNext = nullptr;   // 1057
    wxStaticText* m_ctlPageCount = nullptr;  // 1059
    wxTextCtrl* m_editPage = nullptr;      // 1058

    // The last tree item inserted at each level.
    std::array<wxTreeItemId, kLevelSlots> m_levelSlots;

private:
    void CreateControls();
    void OnSelchangedContents(wxTreeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    wxRect TabRect(int tab) const;

    std::filesystem::path m_dataDir;
    int m_nSelectedTab = 0;
    bool m_bContentsLoaded = false;
};
