/*
 * Wraps wxSplitterWindow with two panes made by factories, records the hidden side in m_nHiddenCol
 * (side by side) or m_nHiddenRow (stacked), and keeps the last pane sizes so a hidden pane comes
 * back where it was. HideSide records the sizes before unsplitting, and ShowSide splits again at
 * the remembered first size. Remembering, saving and reading the profile each recurse into the
 * sub-splitters in m_pSubSplitterWnd.
 */
#include "controls/st_splitter_wnd.h"

#include <wx/config.h>

#include "controls/splitter_profile.h"

ST_SplitterWnd::ST_SplitterWnd(int nLevel) : m_nLevel(nLevel) {}

ST_SplitterWnd::~ST_SplitterWnd() {
    if (m_panes[0]) SaveToProfile();
}

bool ST_SplitterWnd::Create(wxWindow* parent, const PaneFactory& first, const PaneFactory& second,
                            bool bVertical, wxWindowID id) {
    m_bVertical = bVertical;
    if (!wxSplitterWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH))
        return false;
    // Gravity 0 gives every resize to the second pane, so the first keeps its width or height.
    SetSashGravity(0.0);
    SetMinimumPaneSize(m_nPaneMinSize[0]);
    m_panes[0] = first(this);
    m_panes[1] = second(this);
    // If either factory returns null, the splitter exists but is not split, and the caller gets
    // false.
    if (!m_panes[0] || !m_panes[1]) return false;
    m_pActivePane = m_panes[0];
    Split(kFirstPaneSize);
    return true;
}

void ST_SplitterWnd::Split(int firstSize) {
    if (m_bVertical)
        SplitVertically(m_panes[0], m_panes[1], firstSize);
    else
        SplitHorizontally(m_panes[0], m_panes[1], firstSize);
}

void ST_SplitterWnd::ToggleSide(int n) {
    int& hidden = m_bVertical ? m_nHiddenCol : m_nHiddenRow;
    // When a different side is hidden (side 1 hidden, n = 0), nothing changes.
    if (hidden == -1)
        HideSide(n);
    else if (hidden == n)
        ShowSide();
}

void ST_SplitterWnd::HideColumn(int c) {
    if (m_bVertical) HideSide(c);
}
void ST_SplitterWnd::ShowColumn() {
    if (m_bVertical) ShowSide();
}
void ST_SplitterWnd::HideRow(int r) {
    if (!m_bVertical) HideSide(r);
}
void ST_SplitterWnd::ShowRow() {
    if (!m_bVertical) ShowSide();
}

void ST_SplitterWnd::HideSide(int side) {
    // Only when both panes are visible and `side` is one of them.
    if (!IsSplit() || side < 0 || side > 1 || m_nHiddenCol != -1 || m_nHiddenRow != -1) return;
    // Sizes are taken before the hidden flag is set, because RememberSize stops recording once a
    // side counts as hidden.
    RememberSize();
    (m_bVertical ? m_nHiddenCol : m_nHiddenRow) = side;
    wxWindow* other = m_panes[1 - side];
    // The active pane and, if it sits inside the pane being hidden, the focus move to the pane
    // that stays, so commands and keys do not go to a hidden window.
    if (m_pActivePane == m_panes[side]) {
        m_pActivePane = other;
        if (m_panes[side]->IsDescendant(wxWindow::FindFocus())) other->SetFocus();
    }
    Unsplit(m_panes[side]);
}

void ST_SplitterWnd::ShowSide() {
    int& hidden = m_bVertical ? m_nHiddenCol : m_nHiddenRow;
    if (hidden == -1) return;
    hidden = -1;
    // Both panes are shown because Unsplit left one hidden, and Split needs both.
    m_panes[0]->Show();
    m_panes[1]->Show();
    // The first pane's remembered size puts the sash back where it was.
    Split(m_nPaneSize[0]);
}

void ST_SplitterWnd::RememberSize() {
    for (ST_SplitterWnd* sub : m_pSubSplitterWnd)
        if (sub) sub->RememberSize();
    // While a side is hidden or the window is not split, the sizes from the last split state are
    // kept; measuring now would record the whole window as one pane.
    if (m_nHiddenCol != -1 || m_nHiddenRow != -1 || !IsSplit()) return;
    auto extent = [this](wxWindow* w) { return m_bVertical ? w->GetSize().x : w->GetSize().y; };
    m_nPaneSize[0] = extent(m_panes[0]);
    m_nPaneSize[1] = extent(m_panes[1]);
    // Both minimums take the splitter's one current minimum, since wxSplitterWindow keeps a single
    // value for both panes.
    m_nPaneMinSize[0] = m_nPaneMinSize[1] = GetMinimumPaneSize();
}

void ST_SplitterWnd::SaveToProfile() {
    RememberSize();
    // A hidden pane's sizes are those from just before it was hidden.
    SplitterProfile profile{m_nHiddenCol, m_nPaneSize[0], m_nHiddenRow, m_nPaneSize[1]};
    if (wxConfigBase* config = wxConfigBase::Get()) {
        // The key path is "/<section>/Panes_<level>", e.g. "/SplitterWnd/Panes_1" for level 1;
        // Flush writes it out at once.
        config->Write("/" + m_strSection + "/" + SplitterProfileKey(m_nLevel), wxString(profile.Format()));
        config->Flush();
    }
    for (ST_SplitterWnd* sub : m_pSubSplitterWnd)
        if (sub) sub->SaveToProfile();
}

void ST_SplitterWnd::SetInitialStatus() {
    wxString value = kSplitterDefaultValue;
    if (wxConfigBase* config = wxConfigBase::Get())
        value = config->Read("/" + m_strSection + "/" + SplitterProfileKey(m_nLevel), value);
    SplitterProfile profile = SplitterProfile::Parse(value.utf8_string());
    // Fields the stored text lacks keep Parse's defaults: a stored "0 200" gives hiddenCol 0,
    // size0 200, hiddenRow -1, size1 150.
    m_nPaneSize = {profile.size0, profile.size1};
    // The larger of the two remembered minimums becomes the one minimum for the whole splitter.
    SetMinimumPaneSize(std::max(m_nPaneMinSize[0], m_nPaneMinSize[1]));
    if (IsSplit()) SetSashPosition(m_nPaneSize[0]);
    int hidden = m_bVertical ? profile.hiddenCol : profile.hiddenRow;
    // Applied through ToggleSide, which hides that side when nothing is hidden yet; HideSide
    // ignores any value other than 0 or 1.
    if (hidden > -1) ToggleSide(hidden);
    for (ST_SplitterWnd* sub : m_pSubSplitterWnd)
        if (sub) sub->SetInitialStatus();
}
