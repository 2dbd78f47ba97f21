// A slider and an edit control painted on a picture. With a picture set the
// control draws no background of its own, so the picture its parent paints
// behind it (the toolbar's background) shows through, aligned with the rest
// of the bar; the edit's text is drawn straight onto it. Without a picture
// the control keeps the system's colours.
#pragma once

#include <wx/slider.h>
#include <wx/textctrl.h>

// Makes `control` show `bitmapId` as its background; the ids are those of
// res/pictures.h.
void SetPictureBackground(wxWindow* control, int bitmapId);

class CXSliderCtrl : public wxSlider {
public:
    using wxSlider::wxSlider;
    void SetBitmapBrush(int bitmapId);
    int m_nBitmapID = 0;  // 0: no picture
};

class CXEdit : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;
    void SetBitmapBrush(int bitmapId);
    int m_nBitmapID = 0;  // 0: no picture
};
