/*
 * Drives a hand-drawn two-tab side panel over a CReadingSession, which holds the data set, search
 * form, result paging and history; the panel turns control events into session calls and shows
 * what changed. The constructor makes the controls and binds events, and OnInitialUpdate must then
 * run once to swap in the keyword box, read saved history and fill the tree. The contents tree
 * grows lazily from m_outline: each item carries its slot, and m_slotItems maps slots back to
 * items. OpenDataSet clears each view and rebuilds it. Layout is recomputed through
 * ComputePanelLayout on each paint, resize and tab change.
 */
#include "panel/left_form.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <vector>

#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/valtext.h>

#include "controls/scroll_toolbar.h"
#include "controls/ui_hooks.h"
#include "controls/wait_log.h"
#include "controls/wx_text.h"
#include "panel/panel_layout.h"
#include "platform/paths.h"
#include "reader/data_folder.h"
#include "res/command_ids.h"
#include "res/pictures.h"
#include "res/resources.h"
#include "search/keyword_search.h"

using namespace res;

namespace {

// The labels in this file are UTF-8 literals; FromUTF8 decodes them whatever the build's default
// conversion is.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// Ties a tree item to its slot in the contents outline; SlotOf reads it back, giving 0 for the
// hidden root or any item without it.
class SlotData : public wxTreeItemData {
public:
    explicit SlotData(int slot) : m_nSlot(slot) {}
    int m_nSlot;
};

// The window title: kAppTitle alone when the data set has no name, else "title - name".
wxString CaptionOf(const std::filesystem::path& dataDir) {
    const std::u16string name = DataSetName(dataDir);
    return name.empty() ? wxString(kAppTitle) : wxString(kAppTitle) + " - " + ToWx(name);
}

// Indexed like m_radioTextPart, so the radios' creation order in CreateControls must match this
// order.
constexpr TextPart kRadioParts[3] = {TextPart::kFullText, TextPart::kMainText, TextPart::kAnnotations};

}  // namespace

CLeftForm::CLeftForm(wxWindow* parent, CReadingSession& session)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      m_session(session), m_strCaption(CaptionOf(session.DataDir())) {
    // A compact CJK face, so the texts fit the fixed control heights.
    wxFont font(wxFontInfo(9).FaceName("Noto Sans CJK JP"));
    if (font.IsOk()) SetFont(font);
    // Every control exists before the handlers below can run, since they touch the members that
    // CreateControls sets.
    CreateControls();
    Bind(wxEVT_PAINT, &CLeftForm::OnPaint, this);
    Bind(wxEVT_SIZE, &CLeftForm::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CLeftForm::OnLeftDown, this);
    Bind(wxEVT_CHAR_HOOK, &CLeftForm::OnCharHook, this);
    Bind(wxEVT_CHILD_FOCUS, &CLeftForm::OnChildFocus, this);
}

// This body runs before the base window destroys the children, so handlers that events raised
// during that teardown could reach are unbound here, while this object is still whole.
CLeftForm::~CLeftForm() {
    m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CLeftForm::OnSelchangedContents, this);
    m_tree->Unbind(wxEVT_TREE_ITEM_EXPANDING, &CLeftForm::OnItemExpanding, this);
    m_list->Unbind(wxEVT_LIST_ITEM_SELECTED, &CLeftForm::OnResultSelected, this);
    m_editPage->Unbind(wxEVT_KILL_FOCUS, &CLeftForm::OnPageBoxKillFocus, this);
    m_list->Unbind(wxEVT_SET_FOCUS, &CLeftForm::OnListSetFocus, this);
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
    m_checkVariants = new wxCheckBox(this, kIdVariants, U("簡繁・中日等の異体字の関連"));
    m_radioAnd = new wxRadioButton(this, kIdAndRadio, "and", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radioOr = new wxRadioButton(this, kIdOrRadio, "or");
    m_radioTextPart[0] = new wxRadioButton(this, kIdFullTextRadio, U("全文"), wxDefaultPosition, wxDefaultSize,
                                           wxRB_GROUP);
    m_radioTextPart[1] = new wxRadioButton(this, kIdMainTextRadio, U("正文"));
    m_radioTextPart[2] = new wxRadioButton(this, kIdNotesRadio, U("注釈"));
    // Ellipsized at the start, so a long range keeps its deepest part visible.
    m_ctlScopePath = new wxStaticText(this, kIdScopePath, ToWx(m_session.Form().ScopePath()), wxDefaultPosition,
                                      wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    m_ctlScopePath->SetForegroundColour(wxColour(255, 0, 0));
    m_ctlSummary = new wxStaticText(this, kIdSummary, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE);
    m_list = new CSortListCtrl(this, kIdResultList);
    m_editKeyword = new wxTextCtrl(this, kIdHiddenKeyword, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE);
    // Never shown: its text goes to the search as hiddenEdit, and it is cleared when a search ends
    // the history steps.
    m_editKeyword->Hide();
    m_tree = new wxTreeCtrl(this, kIdContentsTree, wxDefaultPosition, wxDefaultSize,
                            wxTR_NO_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN | wxHSCROLL);
    // Hidden by wxTR_HIDE_ROOT; top-level items are its children, and slot 0 stands for it in
    // AddChildItems and ItemOfSlot.
    m_tree->AddRoot("root");
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CLeftForm::OnSelchangedContents, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CLeftForm::OnItemExpanding, this);

    m_btnPrev = new CToolTipResourceButton(this, kIdPrevListPage);
    m_btnNext = new CToolTipResourceButton(this, kIdNextListPage);
    m_editPage = new wxTextCtrl(this, kIdListPageBox, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_CENTRE,
                                wxTextValidator(wxFILTER_DIGITS));
    m_ctlPageCount = new wxStaticText(this, kIdListPageCount, wxString());
    // The paging row stays hidden until ShowPagingRow finds pages to show on the search tab.
    for (wxWindow* w : std::vector<wxWindow*>{m_btnPrev, m_btnNext, m_editPage, m_ctlPageCount}) w->Hide();

    // The controls start from the session's stored options, not the defaults of the widgets.
    OptionsToControls();

    m_btnSearch->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunSearch(); });
    // The text-part radios re-open the data set on every click, also on the
    // radio already chosen (which sends no radio event of its own).
    for (wxRadioButton* radio : m_radioTextPart) {
        radio->Bind(wxEVT_RADIOBUTTON, [this, radio](wxCommandEvent&) {
            // The lookup cannot miss, since the handler is bound only on members of
            // m_radioTextPart.
            const auto at = std::find(m_radioTextPart.begin(), m_radioTextPart.end(), radio);
            m_session.ChooseTextPart(kRadioParts[at - m_radioTextPart.begin()]);
        });
        radio->Bind(wxEVT_LEFT_DOWN, &CLeftForm::OnTextPartClick, this);
    }
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CLeftForm::OnResultSelected, this);
    m_list->Bind(wxEVT_MOTION, &CLeftForm::OnListMotion, this);
    m_list->Bind(wxEVT_SET_FOCUS, &CLeftForm::OnListSetFocus, this);
    // Forgetting the row lets OnListMotion rebuild the tip when the pointer comes back to the same
    // row.
    m_list->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        m_nTipItem = -1;
        e.Skip();
    });
    m_btnPrev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The list is refilled only when the session actually moved; at the first or last page the
        // click changes nothing.
        if (m_session.PreviousListPage()) FillResultList();
    });
    m_btnNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_session.NextListPage()) FillResultList();
    });
    m_editPage->Bind(wxEVT_KILL_FOCUS, &CLeftForm::OnPageBoxKillFocus, this);
}

void CLeftForm::OptionsToControls() {
    const CSearchForm& form = m_session.Form();
    // MatchMode 0 is "and", 1 "or"; any other value leaves both radios cleared.
    m_radioAnd->SetValue(form.MatchMode() == 0);
    m_radioOr->SetValue(form.MatchMode() == 1);
    // A ScopeRadio outside 0..2 leaves the text-part radios as they were.
    if (form.ScopeRadio() >= 0 && form.ScopeRadio() < 3) m_radioTextPart[form.ScopeRadio()]->SetValue(true);
    m_checkVariants->SetValue(form.Variants());
}

void CLeftForm::OnInitialUpdate() {
    // The page is loaded only into a box that was made; without the placeholder there is no box,
    // no key bindings below, and GetInputValue keeps returning the empty value.
    if (m_keywordBox.ReplaceStatic(kIdKeywordBox, this)) m_keywordBox.LoadFromResource(u"input.htm");
    if (wxTextCtrl* box = m_keywordBox.GetWindow()) {
        box->Bind(wxEVT_KEY_DOWN, &CLeftForm::OnKeywordKey, this);
        // Any edit resets the history's stepping, which Older and Newer use for Up and Down; Skip
        // lets the entry handle the event as usual.
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { m_session.History().ResetStep(); e.Skip(); });
    }
    LoadHistory();

    m_ctlSummary->SetLabel(U("検索集計："));

    m_list->InsertColumns();
    // Image 0 a closed volume, images 1 and 2 an open one.
    wxVector<wxBitmapBundle> images;
    images.push_back(PictureBundle(kPicTreeClosed));
    images.push_back(PictureBundle(kPicTreeOpen));
    images.push_back(PictureBundle(kPicTreeOpen));
    m_tree->SetImages(images);

    // The panel opens on the contents tab (0); tab 1 is the search.
    m_nSelectedTab = 0;
    LayoutControls();
    LoadContents();
    // The range the form searches before any choice, named once the
    // contents are read.
    m_ctlScopePath->SetLabel(ToWx(m_session.Form().ScopePath()));

    m_btnPrev->LoadStateBitmap(kPicPagingPrev);
    m_btnPrev->SetToolTipText(U("一覧の前の頁"), true);
    m_btnNext->LoadStateBitmap(kPicPagingNext);
    m_btnNext->SetToolTipText(U("一覧の次の頁"), true);
}

void CLeftForm::LoadContents() {
    // Once per data set: OpenDataSet clears the flag to force a new read.
    if (m_bContentsLoaded) return;
    m_bContentsLoaded = true;

    // The listing goes to the user's cache folder, never the current one
    // (where a file of the user's may have the name); skipped if it cannot
    // be made.
    std::ofstream listing;
    if (const std::filesystem::path cache = platform::UserDir(platform::UserFolder::kCache); !cache.empty()) {
        std::error_code ec;
        // Failure is ignored through the error code; the open below then fails and the check on
        // listing skips the write.
        std::filesystem::create_directories(cache, ec);
        listing.open(cache / kContentsListingName, std::ios::binary | std::ios::trunc);
    }
    if (!m_session.LoadContents()) {
        // The flag stays set, so a missing contents file is reported once and not retried until
        // another data set is opened.
        ShowMessage(ToWx(m_session.ContentsMissingMessage()), this);
        return;
    }
    // Present but damaged: the tree shows what could be read, and says so.
    if (const std::u16string damage = m_session.ContentsDamageMessage(); !damage.empty())
        ShowMessage(ToWx(damage), this);
    if (listing) m_session.WriteContentsListing(listing);
    // The contents model has already dropped what it cannot hold: records
    // past the last slot, levels outside 1..19, a partial tail.
    m_outline = ContentsOutline(m_session.Contents());
    // One invalid id per slot, meaning "not in the tree yet"; AddChildItems fills them.
    m_slotItems.assign(static_cast<std::size_t>(m_outline.SlotCount()), wxTreeItemId());
    AddChildItems(m_tree->GetRootItem(), 0);
    LogWait("contents filled");
}

void CLeftForm::AddChildItems(const wxTreeItemId& parent, int slot) {
    const std::span<const std::int32_t> children = m_outline.ChildrenOf(slot);
    // Siblings are always added together, so a valid id on the first child means the whole group
    // is already there; a leaf has no children and returns at once.
    if (children.empty() || m_slotItems[static_cast<std::size_t>(children.front())].IsOk()) return;
    const CContents& contents = m_session.Contents();
    for (const std::int32_t child : children) {
        // Image 0 when shown, image 1 when selected; the tree takes ownership of the SlotData.
        const wxTreeItemId item =
            m_tree->AppendItem(parent, ToWx(contents.m_records[static_cast<std::size_t>(child)].name), 0, 1,
                               new SlotData(child));
        // Shown as an item with children (a double-click opens it) before
        // they are added.
        if (m_outline.HasChildren(child)) m_tree->SetItemHasChildren(item);
        m_slotItems[static_cast<std::size_t>(child)] = item;
    }
}

void CLeftForm::OnItemExpanding(wxTreeEvent& event) {
    // Children appear only as their parent opens, so a large outline never builds items nobody
    // opened.
    AddChildItems(event.GetItem(), SlotOf(event.GetItem()));
    event.Skip();
}

wxTreeItemId CLeftForm::ItemOfSlot(int slot) {
    // From the top down, each item's siblings added with it.
    for (const int step : m_outline.PathTo(slot)) {
        const int parent = m_outline.ParentOf(step);
        // Each step's parent already has its item, made by the step before; for a path 3 then 7
        // where 3 sits at the top, root's children (with 3) are added, then 3's children (with 7).
        AddChildItems(parent == 0 ? m_tree->GetRootItem() : m_slotItems[static_cast<std::size_t>(parent)], parent);
    }
    // A slot the outline lacks gives an invalid id, which SelectSlot reports as false.
    return m_outline.HasSlot(slot) ? m_slotItems[static_cast<std::size_t>(slot)] : wxTreeItemId();
}

bool CLeftForm::SelectSlot(int slot) {
    const wxTreeItemId item = ItemOfSlot(slot);
    if (!item.IsOk()) return false;
    m_tree->EnsureVisible(item);
    // Selecting raises a selection change, which OnSelchangedContents passes to the session like a
    // click.
    m_tree->SelectItem(item);
    return true;
}

bool CLeftForm::OpenDataSet(const std::filesystem::path& folder) {
    // The tree's items are the old set's slots: whatever selection events
    // their going raises must not reach the session, now on the new set.
    m_bOpeningDataSet = true;
    const bool opened = m_session.OpenDataSet(folder);
    if (opened) {
        m_tree->DeleteChildren(m_tree->GetRootItem());
        m_list->DeleteAllItems();
        m_list->UnsetToolTip();
        m_nTipItem = -1;
        m_ctlSummary->SetLabel(U("検索集計："));
        m_editPage->ChangeValue(wxString());
        ShowPagingRow();
        if (m_pToolBar) {
            m_pToolBar->SetPageRange(0, 0);
            m_pToolBar->SetPagePosition(0);
            m_pToolBar->SetPageIndicator(wxString());
        }
        // Without this reset LoadContents would return at once and keep the old set's tree.
        m_bContentsLoaded = false;
        LoadContents();
        m_ctlScopePath->SetLabel(ToWx(m_session.Form().ScopePath()));
        // LayoutControls then copies the new caption to the top-level window.
        m_strCaption = CaptionOf(m_session.DataDir());
        LayoutControls();
        Refresh();
    }
    m_bOpeningDataSet = false;
    return opened;
}


int CLeftForm::SlotOf(const wxTreeItemId& item) const {
    // 0 for an invalid item or one without SlotData, which is the hidden root's slot.
    auto* data = item.IsOk() ? dynamic_cast<SlotData*>(m_tree->GetItemData(item)) : nullptr;
    return data ? data->m_nSlot : 0;
}

void CLeftForm::OnSelchangedContents(wxTreeEvent& event) {
    if (m_bOpeningDataSet) return;
    const wxTreeItemId item = event.GetItem();
    wxString path = m_tree->GetItemText(item);
    // Names joined from the top level down with backslashes: "B" under "A" gives "A\B". The last
    // argument marks a leaf.
    for (wxTreeItemId p = m_tree->GetItemParent(item); p.IsOk() && p != m_tree->GetRootItem();
         p = m_tree->GetItemParent(p))
        path = m_tree->GetItemText(p) + "\\" + path;
    const ReaderChanges changes = m_session.ChooseContentsItem(SlotOf(item), FromWx(path), !m_tree->ItemHasChildren(item));
    // The scope label changes only when the session says the search range moved.
    if (changes.Has(ReaderChange::kRange)) m_ctlScopePath->SetLabel(ToWx(m_session.Form().ScopePath()));
    ShowReadingChanges(changes);
}

void CLeftForm::ShowReadingChanges(ReaderChanges changes) {
    // The toolbar is optional; without one only the tree moves.
    if (m_pToolBar) {
        const std::optional<PageRange> pages = m_session.CurrentPages();
        // A new range is set only if the session has pages for the current volume.
        if (changes.Has(ReaderChange::kVolume) && pages) m_pToolBar->SetPageRange(pages->first, pages->last);
        if (changes.Has(ReaderChange::kPosition)) {
            m_pToolBar->SetPagePosition(m_session.CurrentPage());
            m_pToolBar->SetPageIndicator(ToWx(m_session.CurrentIndicator()));
        }
    }
    if (changes.Has(ReaderChange::kTreeForward)) MoveTreeSelection(true);
    if (changes.Has(ReaderChange::kTreeBackward)) MoveTreeSelection(false);
}

void CLeftForm::ShowPage(int nRecord, bool bFromFirstPage, int nPage) {
    m_session.ShowPage(nRecord, bFromFirstPage, nPage);
}

void CLeftForm::MoveTreeSelection(bool forward) {
    // The next (previous) item, else the first (last) child of the
    // parent's neighbour, else the first (last) top-level item: a move
    // across categories thus lands on a category, which changes only the
    // search range. Its path is opened, its items added if need be.
    const int selected = SlotOf(m_tree->GetSelection());
    // Nothing is selected, or only the hidden root: there is no neighbour to move to.
    if (selected == 0) return;
    // A 0 from NeighbourOf means no neighbour, and the selection stays.
    if (const int target = m_outline.NeighbourOf(selected, forward)) SelectSlot(target);
}

// --- The search ---

void CLeftForm::RunSearch() {
    LogWait("search");
    SearchFormInput input;
    input.hiddenEdit = FromWx(m_editKeyword->GetValue());
    // The native entry always has a value: "no value at all" cannot happen.
    input.keywordBox = m_keywordBox.GetInputValue();
    input.matchMode = m_radioOr->GetValue() ? 1 : 0;
    // Defaults to 0; the radios form one group, so at most one is checked.
    input.scopeRadio = 0;
    for (int i = 0; i < 3; ++i)
        if (m_radioTextPart[i]->GetValue()) input.scopeRadio = i;
    input.variants = m_checkVariants->GetValue();

    const SearchFormOutcome outcome = m_session.Search(input);
    // History is saved only when a search ran and the session accepted it.
    if (outcome.kind == SearchFormOutcome::Kind::kSearched && outcome.accepted) SaveHistory();
    if (outcome.kind == SearchFormOutcome::Kind::kSearched) {
        m_list->DeleteAllItems();
        m_ctlSummary->SetLabel(wxString());
        m_ctlSummary->SetLabel(ToWx(outcome.summary));
        ShowPagingRow();
        // With no result pages the list stays empty after the clear above.
        if (m_session.Paging().PageCount() > 0) FillResultList();
        LogWait("list filled");
    }
    if (outcome.endSteps) {
        // The controls are read back from the session's form, which the search may have changed,
        // and the hidden entry is emptied.
        OptionsToControls();
        m_editKeyword->Clear();
    }
}

void CLeftForm::FillResultList() {
    const CResultPaging& paging = m_session.Paging();
    // Out of 1..PageCount (0 pages included) there is nothing to show, and the paging controls are
    // left as they are.
    if (paging.CurrentPage() < 1 || paging.CurrentPage() > paging.PageCount()) return;
    UpdatePagingControls();
    m_list->ShowRows(paging.VisibleRows());
}

void CLeftForm::UpdatePagingControls() {
    const PagingControls controls = m_session.Paging().Controls();
    m_btnPrev->Enable(controls.prevEnabled);
    m_btnNext->Enable(controls.nextEnabled);
    m_editPage->Enable();
    // ChangeValue sends no text event, unlike SetValue.
    m_editPage->ChangeValue(ToWx(controls.boxText));
    m_editPage->SetEditable(!controls.boxReadOnly);
    // The whole number is selected, so typing replaces it.
    m_editPage->SelectAll();
    m_ctlPageCount->SetLabel(ToWx(controls.countText));
}

void CLeftForm::ShowPagingRow() {
    // Shown only on the search tab, and only when paging has a row to show.
    const bool shown = m_session.Paging().HasPagingRow() && m_nSelectedTab == 1;
    for (wxWindow* w : std::vector<wxWindow*>{m_btnPrev, m_btnNext, m_editPage, m_ctlPageCount}) w->Show(shown);
    LayoutControls();
}

void CLeftForm::GoToTypedPage() {
    switch (m_session.GoToTypedListPage(FromWx(m_editPage->GetValue()))) {
    case CResultPaging::TypedPage::kChanged:
        FillResultList();
        break;
    case CResultPaging::TypedPage::kUnchanged:
        break;
    case CResultPaging::TypedPage::kRejected:
        // A rejected entry puts the current page number back in the box.
        m_editPage->ChangeValue(wxString::Format("%d", m_session.Paging().CurrentPage()));
        m_editPage->SelectAll();
        break;
    }
}

void CLeftForm::OnResultSelected(wxListEvent& event) {
    std::int32_t page = 0;
    // Only a row that maps to a page shows one.
    if (m_list->GetSelectedPage(&page)) m_session.ShowResultPage(page);
    event.Skip();
}

void CLeftForm::OnListMotion(wxMouseEvent& event) {
    event.Skip();
    long item = -1;
    std::int32_t page = 0;
    if (!m_list->GetPageAt(event.GetPosition(), &item, &page)) {
        if (m_nTipItem >= 0) m_list->UnsetToolTip();
        m_nTipItem = -1;
        return;
    }
    // Still on the same row: the tip stays, so the hits are looked up once per row.
    if (item == m_nTipItem) return;
    m_nTipItem = item;
    // Made when the row is reached, for this row only.
    constexpr std::size_t kContextChars = 12;
    constexpr std::size_t kTipHits = 3;
    const std::vector<HitSnippet> hits = m_session.HitsInContext(page, kContextChars, kTipHits);
    std::u16string tip;
    for (const HitSnippet& hit : hits) {
        if (!tip.empty()) tip += u'\n';
        // Up to three hits, each with up to 12 characters of context per side, one per line: left
        // "ab", hit "c", right "de" gives "ab【c】de".
        tip += hit.left + u"【" + hit.hit + u"】" + hit.right;
    }
    if (tip.empty())
        m_list->UnsetToolTip();
    else
        m_list->SetToolTip(ToWx(tip));
}

void CLeftForm::OnPageBoxKillFocus(wxFocusEvent& event) {
    // Leaving the box commits the typed page, but only while the paging row exists.
    if (m_session.Paging().HasPagingRow()) GoToTypedPage();
    event.Skip();
}

void CLeftForm::OnTextPartClick(wxMouseEvent& event) {
    // A click on the radio already chosen: re-open its files all the same.
    auto* radio = static_cast<wxRadioButton*>(event.GetEventObject());
    if (radio->GetValue()) {
        const auto at = std::find(m_radioTextPart.begin(), m_radioTextPart.end(), radio);
        if (at != m_radioTextPart.end()) m_session.ChooseTextPart(kRadioParts[at - m_radioTextPart.begin()]);
    }
    event.Skip();
}

void CLeftForm::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        // Enter in the list's page box goes to the typed page; anywhere
        // else in the panel it searches. The key is used up here, so that a
        // focused button does not run the search a second time.
        if (event.GetEventObject() == m_editPage) {
            // With one page there is nowhere else to go, so Enter in the box does nothing.
            if (m_session.Paging().PageCount() > 1) GoToTypedPage();
        } else {
            RunSearch();
        }
        return;
    }
    // The tab strip from the keyboard: Ctrl+Tab, Ctrl+Page Down and Up.
    const bool ctrl = event.GetModifiers() == wxMOD_CONTROL || event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT);
    if (ctrl && (key == WXK_TAB || key == WXK_PAGEDOWN || key == WXK_PAGEUP)) {
        // Toggles between the two tabs: 0 becomes 1 and 1 becomes 0, whichever of the three keys
        // was pressed.
        SelectTab(1 - m_nSelectedTab);
        return;
    }
    event.Skip();
}

// --- Past searches ---

namespace {
// Entries are stored as "/History/00", "/History/01", and so on.
constexpr const char* kHistoryGroup = "/History";
}

void CLeftForm::OnKeywordKey(wxKeyEvent& event) {
    // Modified arrows, such as Shift+Up for selecting, keep their usual meaning.
    if (event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    std::optional<CSearchHistory::Step> step;
    if (event.GetKeyCode() == WXK_UP)
        step = m_session.History().Older(FromWx(m_keywordBox.GetWindow()->GetValue()));
    else if (event.GetKeyCode() == WXK_DOWN)
        step = m_session.History().Newer();
    else {
        event.Skip();
        return;
    }
    // Up and Down are consumed even without a step, so the caret never moves on them.
    if (step) ShowPastSearch(*step);
}

void CLeftForm::ShowPastSearch(const CSearchHistory::Step& step) {
    wxTextCtrl* box = m_keywordBox.GetWindow();
    // ChangeValue sends no text event, so showing a past entry does not trigger the reset bound in
    // OnInitialUpdate and Up and Down can keep stepping.
    box->ChangeValue(ToWx(step.keyword));
    box->SetInsertionPointEnd();
    // A step without options changes only the keyword.
    if (!step.options) return;
    const PastSearch& options = *step.options;
    m_radioAnd->SetValue(options.matchMode == 0);
    m_radioOr->SetValue(options.matchMode == 1);
    m_checkVariants->SetValue(options.variants);
    // Another text part opens its own index files, as a click on its radio.
    if (options.textPart >= 0 && options.textPart < 3 && !m_radioTextPart[options.textPart]->GetValue()) {
        m_radioTextPart[options.textPart]->SetValue(true);
        m_session.ChooseTextPart(kRadioParts[options.textPart]);
    }
}

void CLeftForm::LoadHistory() {
    // False: no configuration is made when none exists, and the history then stays as it is.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < CSearchHistory::kMaxEntries; ++i) {
        wxString value;
        // Missing keys are skipped, so gaps close up and later entries move forward.
        if (config->Read(wxString::Format("%s/%02zu", kHistoryGroup, i), &value)) values.push_back(value.utf8_string());
    }
    m_session.History() = CSearchHistory::FromValues(values);
}

void CLeftForm::SaveHistory() const {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return;
    // The group is emptied first, so entries past the new count do not survive from an older,
    // longer list.
    config->DeleteGroup(kHistoryGroup);
    const std::vector<PastSearch>& entries = m_session.History().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        config->Write(wxString::Format("%s/%02zu", kHistoryGroup, i),
                      wxString::FromUTF8(CSearchHistory::EncodeEntry(entries[i])));
    config->Flush();
}

// --- Layout and the tab strip ---

wxWindow* CLeftForm::FocusTarget() const {
    // The search tab focuses the keyword box; otherwise, or if there is no box, the tree.
    if (m_nSelectedTab == 1 && m_keywordBox.GetWindow()) return m_keywordBox.GetWindow();
    return m_tree;
}

wxWindow* CLeftForm::FocusOnReturn() const {
    wxWindow* last = m_pLastFocus.get();
    // The last focused control is reused only if it is still inside the panel, on screen and
    // enabled.
    if (last && last != this && IsDescendant(last) && last->IsShownOnScreen() && last->IsEnabled()) return last;
    return FocusTarget();
}

void CLeftForm::OnChildFocus(wxChildFocusEvent& event) {
    // Bound on the panel itself, this runs before the panel's own focus
    // bookkeeping: the event still names the control that took the focus.
    if (wxWindow* focused = event.GetWindow(); focused && focused != this && IsDescendant(focused))
        m_pLastFocus = focused;
    event.Skip();
}

void CLeftForm::OnListSetFocus(wxFocusEvent& event) {
    event.Skip();
    // An empty list, or one with a focused row already, is left alone.
    if (m_list->GetItemCount() == 0 || m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) >= 0) return;
    // The row selected, or the first: selecting shows its page, as choosing
    // it with the keys or the mouse does.
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const long first = selected >= 0 ? selected : 0;
    m_list->SetItemState(first, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                         wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
}

void CLeftForm::SelectTab(int tab) {
    m_nSelectedTab = tab;
    LayoutControls();
    Refresh();
    // A hidden target is not focused.
    if (wxWindow* target = FocusTarget(); target && target->IsShown()) target->SetFocus();
}

void CLeftForm::LayoutControls() {
    const wxSize client = GetClientSize();
    PanelLayoutInput in;
    in.width = client.x;
    in.height = client.y;
    in.selectedTab = m_nSelectedTab;
    in.resultPageCount = m_session.Paging().PageCount();
    in.curResultPage = m_session.Paging().CurrentPage();
    in.pagingButtonWidth = m_btnPrev->GetClientSize().x;
    in.pagingButtonHeight = m_btnPrev->GetClientSize().y;
    for (const ControlPlace& place : ComputePanelLayout(in)) {
        // The tab strip is drawn in OnPaint and has no window of its own.
        wxWindow* window = place.id == kIdTab ? nullptr : FindWindow(place.id);
        if (!window) continue;
        // A panel smaller than its margins (while the window is being made)
        // gives negative sizes: those controls are then squeezed to nothing.
        const wxRect rect(place.x, place.y, std::max(0, place.width), std::max(0, place.height));
        // Only changed rectangles are applied, since this runs on every paint.
        if (place.placed && window->GetRect() != rect) window->SetSize(rect);
        if (window->IsShown() != place.shown) window->Show(place.shown);
        // This only disables; UpdatePagingControls enables the page box again.
        if (place.disable && window->IsEnabled()) window->Disable();
    }
    if (m_nSelectedTab == 1) {
        // Labels are compared first, so a repeated layout does not set unchanged text.
        if (m_ctlPrompt->GetLabel() != U("キーワードを入力して下さい。"))
            m_ctlPrompt->SetLabel(U("キーワードを入力して下さい。"));
        if (m_btnSearch->GetLabel() != U("検索")) m_btnSearch->SetLabel(U("検索"));
    }
    // The title is copied only when it differs.
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow))
        if (const wxString caption = Caption(); top->GetTitle() != caption) top->SetTitle(caption);
}

wxRect CLeftForm::TabRect(int tab) const {
    // Tab 0 spans x 2 to 57 and tab 1 x 58 to 113, each 56 wide and kTabHeight - 2 high from y 2.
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
    // The body's frame starts one pixel above the header bottom, so the headers sit on its top
    // line.
    dc.DrawRectangle(0, kTabHeight - 1, client.x - 1, client.y - kTabHeight);
    dc.SetFont(GetFont());
    const wxString labels[2] = {U("目録"), U("検索")};
    for (int tab = 0; tab < 2; ++tab) {
        wxRect r = TabRect(tab);
        const bool selected = tab == m_nSelectedTab;
        // The chosen tab is drawn one pixel higher and two taller, overlapping the frame's top
        // line.
        if (selected) r.y -= 1, r.height += 2;
        // Lightness 92 darkens the face colour for the tabs not chosen.
        dc.SetBrush(wxBrush(selected ? face : face.ChangeLightness(92)));
        dc.DrawRoundedRectangle(r, 3);
        if (selected) {
            dc.SetPen(wxPen(face));
            // Two lines in the face colour erase the frame under the chosen tab, joining it to the
            // body.
            dc.DrawLine(r.x + 1, r.GetBottom(), r.GetRight(), r.GetBottom());
            dc.DrawLine(r.x + 1, r.GetBottom() - 1, r.GetRight(), r.GetBottom() - 1);
            dc.SetPen(wxPen(shadow));
        }
        dc.DrawLabel(labels[tab], r, wxALIGN_CENTRE);
    }
    // Layout also runs on each paint, so the controls follow the tab drawn.
    LayoutControls();
}

void CLeftForm::OnSize(wxSizeEvent& event) {
    // Refresh repaints the tab frame, which is drawn against the client size.
    LayoutControls();
    Refresh();
    event.Skip();
}

void CLeftForm::OnLeftDown(wxMouseEvent& event) {
    // A click on the tab strip chooses the tab and, like any click into the
    // panel, puts the focus on a control of it (the panel becomes active).
    for (int tab = 0; tab < 2; ++tab) {
        if (!TabRect(tab).Contains(event.GetPosition())) continue;
        // A click on the chosen tab only moves the focus there.
        if (tab != m_nSelectedTab) SelectTab(tab);
        else if (wxWindow* target = FocusTarget()) target->SetFocus();
    }
    event.Skip();
}
