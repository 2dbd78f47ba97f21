/*
 * Provides two owner-drawn buttons. CToolTipButton paints a native push button with its label,
 * follows press, pointer and focus from mouse, capture and key events, and sends wxEVT_BUTTON on a
 * release inside after a press in it, or on Space. CToolTipResourceButton keeps that input
 * handling but draws one cell of a strip of state images, chosen by enabled, pressed and hover,
 * and uses a double-size strip on screens scaled by two. Its OnPointerInside records the hover
 * state before the base one redraws.
 */
#include "controls/tooltip_button.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "res/pictures.h"

CToolTipButton::CToolTipButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    SetLabel(label);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CToolTipButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CToolTipButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CToolTipButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CToolTipButton::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CToolTipButton::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CToolTipButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CToolTipButton::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CToolTipButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CToolTipButton::OnKeyDown, this);
    // Focus changes repaint so the focused flag in Draw takes effect; Skip lets default focus
    // handling go on.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    // Only with the default size does it ask for a best size, which comes from the label text.
    if (size == wxDefaultSize) SetInitialSize();
}

void CToolTipButton::SetToolTipText(const wxString& text, bool activate) {
    // An empty text leaves the earlier tooltip and its state as they were.
    if (text.empty()) return;
    m_strToolTip = text;
    // With activate false the text is still kept in m_strToolTip, but no tooltip shows.
    if (activate)
        SetToolTip(text);
    else
        UnsetToolTip();
}

wxSize CToolTipButton::DoGetBestClientSize() const {
    // An empty label is measured as "M" so the button stays one text line high; 16 and 10 pixels
    // are padding, so a 40x14 label gives 56x24.
    wxSize text = GetTextExtent(GetLabel().empty() ? wxString("M") : GetLabel());
    return wxSize(text.x + 16, text.y + 10);
}

void CToolTipButton::Draw(wxDC& dc) {
    int flags = 0;
    if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
    if (IsPressed()) flags |= wxCONTROL_PRESSED;
    if (m_bPointerInside) flags |= wxCONTROL_CURRENT;
    if (HasFocus()) flags |= wxCONTROL_FOCUSED;
    const wxRect rect(GetClientSize());
    wxRendererNative::Get().DrawPushButton(this, dc, rect, flags);
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetFont(GetFont());
    dc.DrawLabel(GetLabel(), rect, wxALIGN_CENTRE);
}

void CToolTipButton::OnPointerInside(bool inside) {
    m_bPointerInside = inside;
    Refresh();
}

void CToolTipButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The background style is paint, so nothing else erases; clearing with the parent's colour
    // fills the corners the native button leaves.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    Draw(dc);
}

// Double clicks come here too, so a quick second press counts as a fresh press.
void CToolTipButton::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    if (AcceptsFocus()) SetFocus();
    m_bPressed = true;
    m_bPointerInside = true;
    // Capture makes the release reach this button even when the pointer is let go outside it.
    if (!HasCapture()) CaptureMouse();
    Refresh();
    // The press is not passed on to default handling.
    event.Skip(false);
}

void CToolTipButton::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    // A click needs a press that began here and a release inside the client area; releasing
    // outside just cancels the press.
    const bool click = m_bPressed && wxRect(GetClientSize()).Contains(event.GetPosition());
    m_bPressed = false;
    Refresh();
    // The click is sent last, after the state is reset and a repaint asked for, so its handler
    // already sees the button released.
    if (click && IsEnabled()) Click();
}

void CToolTipButton::OnMotion(wxMouseEvent& event) {
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    // Outside the button every motion calls OnPointerInside(false) again; inside, only a change
    // from outside does.
    if (inside != m_bPointerInside || !inside) OnPointerInside(inside);
    event.Skip();
}

void CToolTipButton::OnEnter(wxMouseEvent& event) {
    OnPointerInside(true);
    event.Skip();
}

void CToolTipButton::OnLeave(wxMouseEvent& event) {
    OnPointerInside(false);
    event.Skip();
}

// Losing the capture to another window cancels the press without a click.
void CToolTipButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    Refresh();
}

void CToolTipButton::OnKeyDown(wxKeyEvent& event) {
    // Space clicks at once on key down; every other key is passed on.
    if (event.GetKeyCode() == WXK_SPACE && IsEnabled()) {
        Click();
        return;
    }
    event.Skip();
}

void CToolTipButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

CToolTipResourceButton::CToolTipResourceButton(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : CToolTipButton(parent, id, wxString(), pos, wxSize(1, 1)) {}

bool CToolTipResourceButton::LoadStateBitmap(int bitmapId) {
    return LoadStateBitmap(res::PictureImage(bitmapId, 1), res::PictureImage(bitmapId, 2));
}

bool CToolTipResourceButton::LoadStateBitmap(const wxImage& picture, const wxImage& sharpPicture) {
    // A bad picture leaves the earlier images and size untouched and returns false.
    if (!picture.IsOk()) return false;
    m_bitmap = wxBitmap(picture);
    // Without a good second image only the normal strip is ever drawn.
    m_sharpBitmap = sharpPicture.IsOk() ? wxBitmap(sharpPicture) : wxBitmap();
    // One cell's size comes from looks::StateImageSize on the whole strip, and the button is made
    // exactly one cell in size.
    const looks::Size one = looks::StateImageSize(picture.GetWidth(), picture.GetHeight());
    m_nWidth = one.width;
    m_nHeight = one.height;
    SetMinSize(wxSize(m_nWidth, m_nHeight));
    SetSize(wxSize(m_nWidth, m_nHeight));
    // Layout then picks up the new cell size through DoGetBestClientSize.
    InvalidateBestSize();
    Refresh();
    return true;
}

looks::StateImage CToolTipResourceButton::ShownImage() const {
    return looks::StateImageIndex(IsEnabled(), IsPressed(), m_bHover);
}

wxSize CToolTipResourceButton::DoGetBestClientSize() const { return wxSize(m_nWidth, m_nHeight); }

void CToolTipResourceButton::Draw(wxDC& dc) {
    if (!m_bitmap.IsOk() || m_nWidth <= 0) return;
    // The cell index picks the strip slice: cell i starts at x = width * i, so with 24-pixel cells
    // cell 2 is taken from x = 48.
    const int i = ShownImage();
    // On a dense screen the picture drawn at two pixels a point, when there
    // is one of exactly twice the size.
    if (m_sharpBitmap.IsOk() && res::PictureScale(this) == 2 && m_sharpBitmap.GetWidth() == 2 * m_bitmap.GetWidth() &&
        m_sharpBitmap.GetHeight() == 2 * m_bitmap.GetHeight()) {
        // The sharp strip's cell is twice as wide and high at twice the offset; giving the bitmap
        // scale 2.0 draws it at the normal cell's size in points.
        wxBitmap part = m_sharpBitmap.GetSubBitmap(wxRect(2 * m_nWidth * i, 0, 2 * m_nWidth, 2 * m_nHeight));
        dc.DrawBitmap(wxBitmap(part.ConvertToImage(), -1, 2.0), 0, 0);
        return;
    }
    dc.DrawBitmap(m_bitmap.GetSubBitmap(wxRect(m_nWidth * i, 0, m_nWidth, m_nHeight)), 0, 0);
}

void CToolTipResourceButton::OnPointerInside(bool inside) {
    // Entering starts the tracking and the hover look; leaving ends both.
    if (inside && !m_bTracking) m_bTracking = true;
    // ShownImage reads m_bHover, and it is set before the base call so the repaint that call asks
    // for shows the new cell.
    m_bHover = inside;
    if (!inside) m_bTracking = false;
    CToolTipButton::OnPointerInside(inside);
}
