// Push buttons drawn by the program. CToolTipButton is a push button with
// a tooltip: it sends wxEVT_BUTTON when released over itself after a press,
// or when Space is pressed while it has the focus. CToolTipResourceButton
// shows a state picture instead of a label: four images of equal width side
// by side (normal, pressed, hover, disabled), the button taking the size of
// one of them.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

#include "controls/true_color.h"

class CToolTipButton : public wxControl {
public:
    CToolTipButton(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Sets the tooltip's text and shows it (activate) or keeps it quiet. An
    // empty text changes nothing.
    void SetToolTipText(const wxString& text, bool activate = true);
    // True while the left button is held down over the button.
    bool IsPressed() const { return m_bPressed && m_bPointerInside; }

protected:
    wxSize DoGetBestClientSize() const override;
    virtual void Draw(wxDC& dc);
    // The pointer entered (true) or left the button.
    virtual void OnPointerInside(bool inside);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void Click();

    wxString m_strToolTip;
    bool m_bPressed = false;
    bool m_bPointerInside = false;
};

class CToolTipResourceButton : public CToolTipButton {
public:
    CToolTipResourceButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition);

    // Loads state picture `bitmapId` (res/pictures.h) and takes the size of
    // one image, keeping the button's place. False if there is none.
    bool LoadStateBitmap(int bitmapId);
    // The same with the picture given: at one pixel a point, and optionally
    // at two.
    bool LoadStateBitmap(const wxImage& picture, const wxImage& sharpPicture = wxImage());
    // The image drawn now.
    looks::StateImage ShownImage() const;

    int m_nWidth = 0;   // of one state image
    int m_nHeight = 0;
    bool m_bHover = false;
    bool m_bTracking = false;

protected:
    wxSize DoGetBestClientSize() const override;
    void Draw(wxDC& dc) override;
    void OnPointerInside(bool inside) override;

private:
    wxBitmap m_bitmap;       // the state picture
    wxBitmap m_sharpBitmap;  // the same at two pixels a point, if any
};
