// The main frame's toolbar: the command buttons of toolbar 128, and in place
// of its last two items the page slider and the read-only page box.
#pragma once

#include <cstdint>

#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

class CLeftForm;

// The page indicator: the store's page count, a slash, the current page.
wxString FormatPageIndicator(std::uint32_t pageCount, int page);

class CSCrollToolBar : public wxToolBar {
public:
    static constexpr int kSliderWidth = 300;
    static constexpr int kPageBoxWidth = 200;

    // Creates the bar with its buttons, the slider (range 0..0) and the box.
    explicit CSCrollToolBar(wxWindow* parent);

    // Slider notifications: at the end of every drag, click or key action
    // with a current volume, shows the slider's page (ShowPage), makes it the
    // panel's current page and updates the page box.
    void OnHScroll(wxScrollEvent& event);

    wxSlider* m_wndSlider = nullptr;      // id 101
    wxTextCtrl* m_wndPageEdit = nullptr;  // id 102, read-only
    CLeftForm* m_pLeftForm = nullptr;     // set by the main frame; not owned
};
