/*
 * Builds the main toolbar from the resource item list, then turns two placeholder items into a
 * page slider and a read-only page box and keeps both sized to the bar. The constructor finds the
 * two place items, creates the controls on them and binds the scroll and size handlers; the Set
 * methods then write straight to those controls. A slider action goes out through m_onPageChosen,
 * and each size event reruns FitControls.
 */
#include "controls/scroll_toolbar.h"

#include <algorithm>

#include "res/command_ids.h"
#include "res/pictures.h"
#include "res/resources.h"

CSCrollToolBar::CSCrollToolBar(wxWindow* parent) : CXToolBar(parent) {
    // A zero in the item list marks a separator; every other id becomes a button with its tooltip
    // from the resources.
    for (int id : res::ToolbarItems()) {
        if (id == 0)
            AddSeparator();
        else
            AddTool(id, res::ToolTipOf(id));
    }
    SetImageSize(res::kToolbarButtonSize, res::kToolbarButtonSize);
    SetBackgroundBitmap(res::kPicToolbarBackground);
    LoadTrueColorImages(10, looks::kMagenta, res::kPicToolbarNormal, res::kPicToolbarDisabled, res::kPicToolbarHot);

    // The slider's item becomes a 300-pixel place, the box's a 100-pixel one
    // that the 200-pixel box reaches past.
    m_nSliderItem = FindItemIndex(res::kIdSliderPlace);
    // The box's place is only looked up when the slider's place exists, so without a slider
    // m_nPageEditItem stays -1 and no box is made either.
    if (m_nSliderItem >= 0) {
        SetSeparator(m_nSliderItem, kSliderWidth);
        m_wndSlider = new CXSliderCtrl(this, res::kIdPageSlider, 0, 0, 0, wxDefaultPosition, wxSize(kSliderWidth, -1),
                                       wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_BOTTOM | wxWANTS_CHARS);
        m_wndSlider->SetBitmapBrush(res::kPicToolbarBackground);
        m_wndSlider->SetCursor(res::SliderCursor());
        m_wndSlider->Bind(wxEVT_SCROLL_CHANGED, &CSCrollToolBar::OnHScroll, this);
        m_nPageEditItem = FindItemIndex(res::kIdPageEditPlace, m_nSliderItem);
    }
    if (m_nPageEditItem >= 0) {
        // The separator holds half the box's width (100 of 200 pixels); the box is made at full
        // width and reaches past it.
        SetSeparator(m_nPageEditItem, kPageBoxWidth / 2);
        m_wndPageEdit = new CXEdit(this, res::kIdPageBox, wxString(), wxDefaultPosition, wxSize(kPageBoxWidth, -1),
                                   wxTE_READONLY | wxTE_CENTRE);
        m_wndPageEdit->SetBitmapBrush(res::kPicToolbarBackground);
    }
    SetInitialSize();
    Bind(wxEVT_SIZE, &CSCrollToolBar::OnSize, this);
}

void CSCrollToolBar::SetPageRange(int first, int last) {
    // std::max keeps the range from inverting: SetPageRange(5, 3) sets the one-value range 5..5.
    m_wndSlider->SetRange(first, std::max(first, last));
    m_wndSlider->Refresh();
}

void CSCrollToolBar::SetPagePosition(int position) { m_wndSlider->SetValue(position); }

void CSCrollToolBar::SetPageIndicator(const wxString& text) { m_wndPageEdit->SetValue(text); }

void CSCrollToolBar::OnHScroll(wxScrollEvent& event) {
    // Skip lets the event go on to other handlers; the callback gets the value the slider reports,
    // which need not lie in the range set.
    event.Skip();
    if (m_onPageChosen) m_onPageChosen(m_wndSlider->GetValue());
}

void CSCrollToolBar::OnSize(wxSizeEvent& event) {
    event.Skip();
    FitControls();
}

void CSCrollToolBar::FitControls() {
    // When a place item was missing the controls do not exist and nothing is placed.
    if (!m_wndSlider || !m_wndPageEdit) return;
    // The controls take what the buttons leave, the slider giving way first,
    // down to their least widths; past that the bar clips them.
    const wxSize bar = GetClientSize();
    const int left = GetItemRect(m_nSliderItem).x;
    // The room runs from the slider's item to the bar's right edge, less an 8-pixel margin.
    const int room = bar.x - left - 8;
    // Example: room 600 gives box 200 and slider 300; room 392 gives box 200 and slider 192; room
    // 120 gives box clamp(72, 96, 200) = 96 and slider clamp(24, 48, 300) = 48, together 144, so
    // the bar clips them.
    const int box = std::clamp(room - kMinSliderWidth, kMinPageBoxWidth, kPageBoxWidth);
    const int slider = std::clamp(room - box, kMinSliderWidth, kSliderWidth);
    const int sliderHeight = m_wndSlider->GetBestSize().y;
    const int boxHeight = m_wndPageEdit->GetBestSize().y;
    // Each control is centred vertically at its best height; the max with 0 pins it to the top
    // when the bar is shorter than the control.
    m_wndSlider->SetSize(left, std::max(0, (bar.y - sliderHeight) / 2), slider, sliderHeight);
    // The box starts where the slider actually ends, so it moves left as the slider narrows.
    m_wndPageEdit->SetSize(left + slider, std::max(0, (bar.y - boxHeight) / 2), box, boxHeight);
}
