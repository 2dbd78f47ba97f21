/*
 * The bar keeps a list of items, whose order sets their place, and for each of two scales a set of
 * button images cut from strips prepared against the bar's background. SetImageSize and
 * SetBackgroundBitmap must come before LoadTrueColorImages, because loading reads the image size
 * and the background. Painting tiles the background, then draws each button from the normal,
 * disabled or hot list of the scale the screen uses. The mouse handlers track the hot and pressed
 * item with the same geometry. They capture the mouse from press to release, and send a command
 * only when the release falls on the button pressed.
 */
#include "controls/x_toolbar.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "res/pictures.h"

using looks::BarGeometry;

namespace {

// Only red, green and blue are passed on; the alpha is dropped.
looks::Colour ToColour(const wxColour& c) { return looks::Rgb(c.Red(), c.Green(), c.Blue()); }

// Cuts a strip of images `width` wide into bitmaps shown at `scale`.
std::vector<wxBitmap> CutStrip(const looks::Bitmap24& strip, int width, int count, int scale) {
    std::vector<wxBitmap> images;
    const wxImage whole = res::ImageOf(strip);
    if (!whole.IsOk()) return images;
    // Stops at the strip's end, so a 100-wide strip of 24-wide images gives 4 bitmaps even when
    // count is 5.
    for (int n = 0; n < count && (n + 1) * width <= strip.width; ++n)
        images.emplace_back(whole.GetSubImage(wxRect(n * width, 0, width, strip.height)), -1, scale);
    return images;
}

}  // namespace

CXToolBar::CXToolBar(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    // The bar paints its own background through a buffered DC. It repaints in full on resize,
    // because the tiled picture and the image row depend on the client size.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CXToolBar::OnPaint, this);
    Bind(wxEVT_MOTION, &CXToolBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CXToolBar::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CXToolBar::OnLeftDown, this);
    // A fast second click arrives as a double-click, not a left-down. Binding it to OnLeftDown
    // lets it press the button again.
    Bind(wxEVT_LEFT_DCLICK, &CXToolBar::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CXToolBar::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CXToolBar::OnCaptureLost, this);
}

void CXToolBar::AddTool(int id, const wxString& toolTip) {
    Item item;
    item.id = id;
    item.toolTip = toolTip;
    // A button's image is the number of buttons before it: tool, separator, tool take images 0 and
    // 1.
    item.image = static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return !i.separator; }));
    m_items.push_back(item);
}

void CXToolBar::AddSeparator() {
    Item item;
    item.separator = true;
    m_items.push_back(item);
}

void CXToolBar::SetSeparator(std::size_t index, int width) {
    if (index >= m_items.size()) return;
    m_items[index].separator = true;
    m_items[index].width = width;
    // With image -1, OnPaint skips it; the buttons after it keep their images.
    m_items[index].image = -1;
    Refresh();
}

int CXToolBar::FindItemIndex(int id, std::size_t from) const {
    for (std::size_t i = from; i < m_items.size(); ++i)
        if (m_items[i].id == id) return static_cast<int>(i);
    return -1;
}

wxRect CXToolBar::GetItemRect(std::size_t index) const {
    // Widths are in scale-1 pixels, as painting uses them. With 24-wide images, a button at 3
    // spans 31, a following separator starts at 34 and the next button at 40.
    int x = BarGeometry::kStart;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int width = m_items[i].separator ? m_items[i].width : m_nImageWidth + BarGeometry::kButtonExtra;
        if (i == index) return wxRect(x, 0, width, GetClientSize().y);
        x += width;
    }
    // An index past the end gives an empty rectangle.
    return wxRect();
}

int CXToolBar::HitTestButton(const wxPoint& point) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].separator) continue;
        if (GetItemRect(i).Contains(point)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> CXToolBar::ItemIds() const {
    std::vector<int> ids;
    // 0 marks a separator, the convention ItemOffsets and ReplaceMaskColor expect.
    for (const Item& item : m_items) ids.push_back(item.separator ? 0 : item.id);
    return ids;
}

void CXToolBar::SetImageSize(int width, int height) {
    m_nImageWidth = width;
    m_nImageHeight = height;
    // Must come before LoadTrueColorImages, which cuts the strips at this width. Without a
    // background the best height depends on it too.
    InvalidateBestSize();
}

void CXToolBar::SetBackgroundBitmap(int bitmapId) {
    // Also needed before LoadTrueColorImages, which blends and mask-fills the images against this
    // background.
    m_nBkBitmapID = bitmapId;
    for (int scale : {1, 2}) {
        Images& images = m_images[scale - 1];
        // The picture has no clear pixels: any mask colour will do.
        images.background = res::Picture24(bitmapId, scale, 0);
        const wxImage picture = res::ImageOf(images.background);
        // An empty picture leaves an invalid bitmap, and OnPaint then fills the bar with the
        // background colour.
        images.backgroundBitmap = picture.IsOk() ? wxBitmap(picture, -1, scale) : wxBitmap();
    }
    InvalidateBestSize();
    Refresh();
}

bool CXToolBar::LoadTrueColorImages(int count, looks::Colour mask, int normalId, int disabledId, int hotId) {
    // Returns before touching anything, so the earlier images stay.
    if (count == 0) return false;
    m_nButtonCount = count;
    bool ok = true;
    // `&& ok` comes after the call, so a failure at scale 1 does not skip loading scale 2.
    for (int scale : {1, 2}) ok = LoadImagesAt(scale, mask, normalId, disabledId, hotId) && ok;
    Refresh();
    return ok;
}

bool CXToolBar::LoadImagesAt(int scale, looks::Colour mask, int normalId, int disabledId, int hotId) {
    Images& images = m_images[scale - 1];
    // Cleared first: when the normal strip fails, this scale has no images, and for scale 2
    // ImagesForScreen falls back to scale 1.
    images.normal.clear();
    images.disabled.clear();
    images.hot.clear();
    const looks::Bitmap24* background = images.background.width > 0 ? &images.background : nullptr;
    const int width = m_nImageWidth * scale;
    const int row = BarGeometry::kImageRowOffset * scale;
    // Edges of the drawings are blended over the colour the background has
    // behind the buttons, so that they meet it without a fringe.
    const looks::Colour matte =
        background ? looks::MeanColour(*background, 0, background->width, row, row + m_nImageHeight * scale)
                   : ToColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Pixels whose place lies outside the background take the button-face colour.
    const looks::Colour fallback = ToColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const std::vector<int> ids = ItemIds();

    looks::Bitmap24 normal = res::Picture24(normalId, scale, matte, mask);
    if (normal.width == 0) return false;
    looks::ReplaceMaskColor(normal, width, ids, background, mask, fallback, scale);
    images.normal = CutStrip(normal, width, m_nButtonCount, scale);

    looks::Bitmap24 disabled;
    if (disabledId != 0) {
        disabled = res::Picture24(disabledId, scale, matte, mask);
    } else {
        // The grey copy is taken from the normal strip after its mask colour has been replaced.
        disabled = normal;
        looks::MakeGrayImage(disabled);
    }
    looks::ReplaceMaskColor(disabled, width, ids, background, mask, fallback, scale);
    images.disabled = CutStrip(disabled, width, m_nButtonCount, scale);

    // Without a hot strip, hot stays empty and OnPaint draws the hot button from the normal list.
    if (hotId != 0) {
        looks::Bitmap24 hot = res::Picture24(hotId, scale, matte, mask);
        looks::ReplaceMaskColor(hot, width, ids, background, mask, fallback, scale);
        images.hot = CutStrip(hot, width, m_nButtonCount, scale);
    }
    return true;
}

const CXToolBar::Images& CXToolBar::ImagesForScreen() const {
    const Images& sharp = m_images[1];
    // Scale-2 images are used only on a screen of picture scale 2, and only if their normal strip
    // loaded.
    if (res::PictureScale(this) == 2 && !sharp.normal.empty()) return sharp;
    return m_images[0];
}

void CXToolBar::EnableTool(int id, bool enable) {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id && !m_items[i].separator && m_items[i].enabled != enable) {
            m_items[i].enabled = enable;
            RefreshItem(static_cast<int>(i));
        }
}

bool CXToolBar::GetToolEnabled(int id) const {
    const int index = FindItemIndex(id);
    // Uses the first item with this id; an unknown id reads as disabled.
    return index >= 0 && m_items[index].enabled;
}

wxSize CXToolBar::DoGetBestClientSize() const {
    const Images& images = m_images[0];
    // Without a background the height is the image height plus 4 above and 4 below: 32 for 24-high
    // images.
    const int height = images.background.height > 0 ? images.background.height
                                                     : m_nImageHeight + 2 * BarGeometry::kImageRowOffset;
    // The bar is as wide as its window lets it be; it never widens it.
    return wxSize(BarGeometry::kStart, height);
}

void CXToolBar::UpdateWindowUI(long flags) {
    wxControl::UpdateWindowUI(flags);
    for (const Item& item : m_items) {
        if (item.separator) continue;
        // The event carries the button's id and goes to the parents like any command event, so
        // handlers bound there for this id decide.
        wxUpdateUIEvent event(item.id);
        event.SetEventObject(this);
        // Only a handler that called Enable changes the button; the others leave it as it is.
        if (GetEventHandler()->ProcessEvent(event) && event.GetSetEnabled()) EnableTool(item.id, event.GetEnabled());
    }
}

void CXToolBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const Images& images = ImagesForScreen();
    const wxBitmap& picture = images.backgroundBitmap;
    // The picture is tiled from the top-left corner in logical pixels, so the scale-2 picture
    // covers the same area.
    if (picture.IsOk() && picture.GetLogicalWidth() > 0 && picture.GetLogicalHeight() > 0) {
        const int w = static_cast<int>(picture.GetLogicalWidth());
        const int h = static_cast<int>(picture.GetLogicalHeight());
        for (int y = 0; y < size.y; y += h)
            for (int x = 0; x < size.x; x += w) dc.DrawBitmap(picture, x, y);
    } else {
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
    }
    // Images stand on the bar's bottom, 4 pixels above it.
    const int top = size.y - BarGeometry::kImageRowOffset - m_nImageHeight;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.separator || item.image < 0) continue;
        const std::vector<wxBitmap>* list = &images.normal;
        // Disabled comes first. The hot strip serves both the button under the mouse and the one
        // held down.
        if (!item.enabled) list = &images.disabled;
        else if ((static_cast<int>(i) == m_nHot || static_cast<int>(i) == m_nPressed) && !images.hot.empty()) list = &images.hot;
        // When a strip has fewer images than buttons, the buttons left over are not drawn.
        if (item.image >= static_cast<int>(list->size())) continue;
        const int left = GetItemRect(i).x;
        // In a 32-high bar, 24-high images are drawn at y 4.
        dc.DrawBitmap((*list)[item.image], left, top);
        // The frame shows only while the pressed button is also under the mouse, so dragging off
        // it removes the frame.
        if (static_cast<int>(i) == m_nPressed && m_nPressed == m_nHot) {
            // Held down: a thin inset frame.
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(wxColour(0x5a, 0x3a, 0x22, 0x90)));
            dc.DrawRoundedRectangle(left + 1, top + 1, m_nImageWidth - 2, m_nImageHeight - 2, 4);
        }
    }
}

void CXToolBar::RefreshItem(int index) {
    // Negative indices are ignored, so -1 (no hot or pressed button) can be passed as it is.
    if (index >= 0) RefreshRect(GetItemRect(static_cast<std::size_t>(index)));
}

void CXToolBar::SetHot(int index) {
    // Refreshes the old and the new hot button, so each repaints in its new state, and moves the
    // tooltip to the new one.
    if (index == m_nHot) return;
    RefreshItem(m_nHot);
    m_nHot = index;
    RefreshItem(m_nHot);
    if (index >= 0)
        SetToolTip(m_items[index].toolTip);
    else
        UnsetToolTip();
}

void CXToolBar::OnMotion(wxMouseEvent& event) {
    SetHot(HitTestButton(event.GetPosition()));
    event.Skip();
}

void CXToolBar::OnLeave(wxMouseEvent& event) {
    // While a press holds the capture, motion events keep coming, and OnMotion clears the hot
    // button once the pointer is off it.
    if (!HasCapture()) SetHot(-1);
    event.Skip();
}

void CXToolBar::OnLeftDown(wxMouseEvent& event) {
    const int index = HitTestButton(event.GetPosition());
    // Presses off a button or on a disabled one are ignored.
    if (index < 0 || !m_items[index].enabled) return;
    m_nPressed = index;
    SetHot(index);
    // The capture makes the release arrive here even when the pointer is off the bar.
    if (!HasCapture()) CaptureMouse();
    RefreshItem(index);
}

void CXToolBar::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    const int pressed = m_nPressed;
    m_nPressed = -1;
    RefreshItem(pressed);
    const int index = HitTestButton(event.GetPosition());
    SetHot(index);
    // A command is sent only when the release is over the same button and that button is still
    // enabled; update-UI may have disabled it during the press.
    if (pressed < 0 || index != pressed || !m_items[pressed].enabled) return;
    wxCommandEvent command(wxEVT_MENU, m_items[pressed].id);
    command.SetEventObject(this);
    // ProcessWindowEvent passes the menu command up through the parents.
    ProcessWindowEvent(command);
}

void CXToolBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Losing the capture cancels the press without a command; the hot button stays until the next
    // motion.
    RefreshItem(m_nPressed);
    m_nPressed = -1;
}
