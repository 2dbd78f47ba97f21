#include "panel/left_form.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "app/book_view.h"
#include "controls/scroll_toolbar.h"
#include "controls/ui_hooks.h"
#include "controls/wx_text.h"
#include "panel/contents_listing.h"
#include "panel/panel_layout.h"
#include "platform/paths.h"
#include "res/command_ids.h"
#include "res/resources.h"

using namespace res;

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

class SlotData : public wxTreeItemData {
public:
    explicit SlotData(int slot) : m_nSlot(slot) {}
    int m_nSlot;
};

}  // namespace

CLeftForm::CLeftForm(wxWindow* parent, const std::filesystem::path& dataDir, const std::filesystem::path& tempDir)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      m_imageList(20, 20, true, 3),
      m_dataDir(dataDir) {
    if (!tempDir.empty()) {
        m_strPageFile = tempDir / "windows.html";
        m_strResultFileA = tempDir / "windows1.html";
        m_strResultFileB = tempDir / "windows2.html";
    }
    m_index.Open(platform::PathToU16(dataDir), u"Index", CIndex::kFullText);
    // A compact CJK face, so the texts fit the fixed control heights.
    wxFont font(wxFontInfo(9).FaceName("Noto Sans CJK JP"));
    if (font.IsOk()) SetFont(font);
    CreateControls();
    Bind(wxEVT_PAINT, &CLeftForm::OnPaint, this);
    Bind(wxEVT_SIZE, &CLeftForm::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CLeftForm::OnLeftDown, this);
}

CLeftForm::~CLeftForm() {
    m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CLeftForm::OnSelchangedContents, this);
    m_index.Close();
    std::error_code ec;
    for (const auto& file : {m_strPageFile, m_strResultFileA, m_strResultFileB})
        if (!file.empty()) std::filesystem::remove(file, ec);
}

void CLeftForm::CreateControls() {
    // Frames first, so the controls they enclose lie above them.
    m_grpMatchMode = new wxStaticBox(this, kIdMatchModeGroup, U("検索方法："));
    new wxStaticBox(this, kIdTextPartGroup, U("検索対象："));
    new wxStaticBox(this, kIdScopeGroup, U("検索範囲："));

    m_ctlPrompt = new wxStaticText(this, kIdPrompt, U("キーワードを入力して下さい。"));
    // Placeholder of the keyword box, replaced in OnInitialUpdate.
    new wxStaticText(this, kIdKeywordBox, wxString());
    m_btnSearch = new wxButton(this, kIdSearchButton, U("検索"));
    new wxStaticLine(this, kIdSeparatorLine);
    auto* variants = new wxCheckBox(this, kIdVariants, U("簡繁・中日等の異体字の関連"));
    auto* andRadio = new wxRadioButton(this, kIdAndRadio, "and", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    new wxRadioButton(this, kIdOrRadio, "or");
    auto* fullText = new wxRadioButton(this, kIdFullTextRadio, U("全文"), wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    auto* mainText = new wxRadioButton(this, kIdMainTextRadio, U("正文"));
    auto* notes = new wxRadioButton(this, kIdNotesRadio, U("注釈"));
    m_ctlScopePath = new wxStaticText(this, kIdScopePath, ToWx(m_strScopePath), wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    m_ctlScopePath->SetForegroundColour(wxColour(255, 0, 0));
    new wxStaticText(this, kIdSummary, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_list = new wxListCtrl(this, kIdResultList, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_editKeyword = new wxTextCtrl(this, kIdHiddenKeyword, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE);
    m_editKeyword->Hide();
    m_tree = new wxTreeCtrl(this, kIdContentsTree, wxDefaultPosition, wxDefaultSize,
                            wxTR_NO_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN | wxHSCROLL);
    m_tree->AddRoot("root");
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CLeftForm::OnSelchangedContents, this);

    m_btnPrev = new wxBitmapButton(this, kIdPrevListPage, PagingImage(184));
    m_btnNext = new wxBitmapButton(this, kIdNextListPage, PagingImage(185));
    m_editPage = new wxTextCtrl(this, kIdListPageBox, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_CENTRE);
    m_ctlPageCount = new wxStaticText(this, kIdListPageCount, wxString());
    for (wxWindow* w : std::vector<wxWindow*>{m_btnPrev, m_btnNext, m_editPage, m_ctlPageCount}) w->Hide();

    // Initial values of the options.
    andRadio->SetValue(m_nMatchMode == 0);
    fullText->SetValue(m_nScopeRadio == 0);
    variants->SetValue(m_bVariants);
    // Searching comes later: the commands that would start it are disabled.
    m_btnSearch->Disable();
    for (wxWindow* w : std::vector<wxWindow*>{fullText, mainText, notes}) w->Disable();
}

void CLeftForm::OnInitialUpdate() {
    if (m_keywordBox.ReplaceStatic(kIdKeywordBox, this)) m_keywordBox.LoadFromResource(u"input.htm");

    FindWindow(kIdSummary)->SetLabel(U("検索集計："));
    m_ctlScopePath->SetLabel(ToWx(m_strScopePath));

    m_list->InsertColumn(0, U("類別"), wxLIST_FORMAT_LEFT, 45);
    m_list->InsertColumn(1, U("書名"), wxLIST_FORMAT_LEFT, 80);
    m_list->InsertColumn(2, U("巻"), wxLIST_FORMAT_LEFT, 60);
    m_list->InsertColumn(3, U("頁"), wxLIST_FORMAT_LEFT, 60);
    m_imageList.Add(TreeImage(160));
    m_imageList.Add(TreeImage(159));
    m_imageList.Add(TreeImage(159));
    m_tree->SetImageList(&m_imageList);

    SelectTab(0);
    LoadContents();

    m_btnPrev->SetToolTip("Previous Page");
    m_btnNext->SetToolTip("Next Page");
}

void CLeftForm::LoadContents() {
    if (m_bContentsLoaded) return;
    m_bContentsLoaded = true;
    m_levelSlots.fill(wxTreeItemId());

    std::ofstream listing("dwtk.txt", std::ios::binary | std::ios::trunc);  // skipped if it cannot be made
    if (!m_contents.Load(m_dataDir / "dwtk.dir")) {
        ShowMessage("you delete data file!", this);
        return;
    }
    // The contents model has already dropped what the slots have no room
    // for: records past slot 9,999, levels outside 1..19, a partial tail.
    const wxTreeItemId root = m_tree->GetRootItem();
    for (int slot = 1; slot < m_contents.m_nRecordCount; ++slot) {
        const ContentsRecord& record = m_contents.m_records[slot];
        if (listing) listing << ContentsListingLine(record);
        wxTreeItemId parent = root;
        if (record.level > 1 && m_levelSlots[record.level - 1].IsOk()) parent = m_levelSlots[record.level - 1];
        wxTreeItemId item = m_tree->AppendItem(parent, ToWx(record.name), 0, 1, new SlotData(slot));
        m_levelSlots[record.level] = item;
    }
}

int CLeftForm::SlotOf(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? dynamic_cast<SlotData*>(m_tree->GetItemData(item)) : nullptr;
    return data ? data->m_nSlot : 0;
}

void CLeftForm::OnSelchangedContents(wxTreeEvent& event) {
    wxTreeItemId item = event.GetItem();
    const int slot = SlotOf(item);
    if (slot <= 0 || slot >= m_contents.m_nRecordCount) return;
    m_nScopeRecord = static_cast<std::uint16_t>(slot);

    wxString path = m_tree->GetItemText(item);
    for (wxTreeItemId p = m_tree->GetItemParent(item); p.IsOk() && p != m_tree->GetRootItem();
         p = m_tree->GetItemParent(p))
        path = m_tree->GetItemText(p) + "\\" + path;
    m_strScopePath = FromWx(path);
    m_ctlScopePath->SetLabel(path);

    if (m_tree->ItemHasChildren(item)) return;
    const ContentsRecord& record = m_contents.m_records[slot];
    m_nCurRecord = slot;
    m_nCurPage = record.curFileName;
    ShowPage(m_nCurRecord, true, 1);
    if (m_pToolBar) {
        const int first = record.curFileName;
        const int last = std::max(first, first + record.docNo - 1);
        m_pToolBar->m_wndSlider->SetRange(first, last);
        m_pToolBar->m_wndSlider->SetValue(first);
        m_pToolBar->m_wndPageEdit->SetValue(FormatPageIndicator(m_index.GetPageCount(), m_nCurPage));
    }
}

void CLeftForm::ShowPage(int nRecord, bool bFromFirstPage, int nPage) {
    // A closed data set has no pages: nothing is written or shown.
    if (!m_index.IsOpen() || nRecord <= 0 || nRecord >= m_contents.m_nRecordCount || m_strPageFile.empty())
        return;
    const ContentsRecord& record = m_contents.m_records[nRecord];
    if (bFromFirstPage) nPage = record.curFileName;
    std::int32_t pageRecord = -1;
    m_index.FindPage(record.docID - 1, nPage, &pageRecord);  // a miss leaves the last record looked at
    std::uint32_t length = 0;
    if (pageRecord < 0 || !m_index.GetPageLength(pageRecord, &length)) return;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length) + 2);
    if (!m_index.ReadPage(pageRecord, buffer.data())) return;

    std::ofstream file(m_strPageFile, std::ios::binary | std::ios::trunc);
    if (!file) return;
    file.write(reinterpret_cast<const char*>(buffer.data()), length);
    file.close();
    if (m_pBookView) m_pBookView->Navigate2(platform::PathToU16(m_strPageFile));
}

void CLeftForm::SelectTab(int tab) {
    m_nSelectedTab = tab;
    LayoutControls();
    Refresh();
}

void CLeftForm::LayoutControls() {
    const wxSize client = GetClientSize();
    PanelLayoutInput in;
    in.width = client.x;
    in.height = client.y;
    in.selectedTab = m_nSelectedTab;
    in.resultPageCount = m_nResultPageCount;
    in.curResultPage = m_nCurResultPage;
    in.pagingButtonWidth = m_btnPrev->GetClientSize().x;
    in.pagingButtonHeight = m_btnPrev->GetClientSize().y;
    for (const ControlPlace& place : ComputePanelLayout(in)) {
        wxWindow* window = place.id == kIdTab ? nullptr : FindWindow(place.id);
        if (!window) continue;
        // A panel smaller than its margins (while the window is being made)
        // gives negative sizes: those controls are then squeezed to nothing.
        const wxRect rect(place.x, place.y, std::max(0, place.width), std::max(0, place.height));
        if (place.placed && window->GetRect() != rect) window->SetSize(rect);
        if (window->IsShown() != place.shown) window->Show(place.shown);
        if (place.disable) window->Disable();
    }
    if (m_nSelectedTab == 1) {
        if (m_ctlPrompt->GetLabel() != U("キーワードを入力して下さい。"))
            m_ctlPrompt->SetLabel(U("キーワードを入力して下さい。"));
        if (m_btnSearch->GetLabel() != U("検索")) m_btnSearch->SetLabel(U("検索"));
    }
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow))
        if (top->GetTitle() != kAppTitle) top->SetTitle(kAppTitle);
}

wxRect CLeftForm::TabRect(int tab) const {
    return wxRect(2 + tab * 56, 2, 56, kTabHeight - 2);
}

void CLeftForm::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const wxColour face = GetBackgroundColour();
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    // The tab control's frame: (0, 0), W - 1 x H - 1, headers along the top.
    dc.SetPen(wxPen(shadow));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, kTabHeight - 1, client.x - 1, client.y - kTabHeight);
    dc.SetFont(GetFont());
    const wxString labels[2] = {U("目録"), U("検索")};
    for (int tab = 0; tab < 2; ++tab) {
        wxRect r = TabRect(tab);
        const bool selected = tab == m_nSelectedTab;
        if (selected) r.Inflate(0, 0), r.y -= 1, r.height += 2;
        dc.SetBrush(wxBrush(selected ? face : face.ChangeLightness(92)));
        dc.DrawRoundedRectangle(r, 3);
        if (selected) {
            dc.SetPen(wxPen(face));
            dc.DrawLine(r.x + 1, r.GetBottom(), r.GetRight(), r.GetBottom());
            dc.DrawLine(r.x + 1, r.GetBottom() - 1, r.GetRight(), r.GetBottom() - 1);
            dc.SetPen(wxPen(shadow));
        }
        dc.DrawLabel(labels[tab], r, wxALIGN_CENTRE);
    }
    LayoutControls();
}

void CLeftForm::OnSize(wxSizeEvent& event) {
    LayoutControls();
    Refresh();
    event.Skip();
}

void CLeftForm::OnLeftDown(wxMouseEvent& event) {
    for (int tab = 0; tab < 2; ++tab)
        if (TabRect(tab).Contains(event.GetPosition()) && tab != m_nSelectedTab) SelectTab(tab);
    event.Skip();
}
