// The main frame's toolbar: the command buttons of toolbar 128 painted on
// picture 171 with the images of strips 172 (normal), 173 (disabled) and
// 174 (under the mouse), and in place of its last two items the page slider
// and the read-only page box, both painted on the same picture. It knows
// nothing of the panel: whoever shows pages sets its range, position and
// indicator, and hears through m_onPageChosen where the reader let go of the
// slider.
#pragma once

#include <functional>

#include "controls/x_controls.h"
#include "controls/x_toolbar.h"

class CSCrollToolBar : public CXToolBar {
public:
    static constexpr int kSliderWidth = 300;
    static constexpr int kPageBoxWidth = 200;
    // The narrowest the two controls get in a narrow window (the slider gives
    // way first); a page box must still hold "356585/12345".
    static constexpr int kMinSliderWidth = 48;
    static constexpr int kMinPageBoxWidth = 96;

    // Creates the bar with its buttons, the slider (range 0..0) and the box.
    explicit CSCrollToolBar(wxWindow* parent);

    // The slider's page range and position, redrawn.
    void SetPageRange(int first, int last);
    void SetPagePosition(int position);
    // The page box's text.
    void SetPageIndicator(const wxString& text);

    // Called at the end of every drag, click or key action on the slider
    // with the position it reports (which may lie outside the range set: a
    // one-element range is widened by some toolkits).
    std::function<void(int position)> m_onPageChosen;

    CXSliderCtrl* m_wndSlider = nullptr;  // id 101
    CXEdit* m_wndPageEdit = nullptr;      // id 102, read-only

private:
    void OnHScroll(wxScrollEvent& event);
    void OnSize(wxSizeEvent& event);
    // Places the slider and the box on their items, sized to the width the
    // buttons leave.
    void FitControls();

    int m_nSliderItem = -1;  // items turned into the controls' places
    int m_nPageEditItem = -1;
};
