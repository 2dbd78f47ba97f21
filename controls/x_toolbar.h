// A toolbar painted on a background picture, drawn by itself so that every
// button sits exactly where its images were prepared for: the bar starts 3
// pixels in, a separator takes 6 (or the width given to it), a button its
// image width and 7, and button images stand 4 pixels above the bar's
// bottom. Button images come from 24-bit strips whose mask colour shows the
// background behind each button (looks::ReplaceMaskColor); a disabled strip,
// or else the grey of the normal one, and a hot strip shown under the mouse.
//
// A click on an enabled button sends a menu command with the button's id to
// the window's parents; update-UI handlers enable and disable the buttons
// as they do a native toolbar's. Each button shows its tooltip.
#pragma once

#include <array>
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>

#include "controls/true_color.h"

class CXToolBar : public wxControl {
public:
    explicit CXToolBar(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Items, in order: a button (its images are the next ones of the
    // strips) or a separator.
    void AddTool(int id, const wxString& toolTip);
    void AddSeparator();
    // Turns item `index` into a separator of `width` pixels, keeping its id.
    void SetSeparator(std::size_t index, int width);
    // The first item with `id` from `from` on, or -1.
    int FindItemIndex(int id, std::size_t from = 0) const;
    // Item `index`'s place on the bar (the bar's full height).
    wxRect GetItemRect(std::size_t index) const;
    // The button under `point`, as an item index, or -1.
    int HitTestButton(const wxPoint& point) const;
    std::size_t GetItemCount() const { return m_items.size(); }

    // The size of one image in the strips (24 x 24 until set).
    void SetImageSize(int width, int height);
    // The picture the bar is painted on (repeated when the bar is wider).
    void SetBackgroundBitmap(int bitmapId);
    // Loads `count` button images from the normal strip, the disabled strip
    // (0: the normal images turned grey) and the hot strip (0: none). False
    // when `count` is 0 or the normal strip cannot be had.
    bool LoadTrueColorImages(int count, looks::Colour mask, int normalId, int disabledId, int hotId);

    void EnableTool(int id, bool enable);
    bool GetToolEnabled(int id) const;
    // Asks the update-UI handlers about every button.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

    int m_nButtonCount = 0;       // images in a strip
    int m_nImageWidth = 24;       // of one image
    int m_nImageHeight = 24;
    int m_nColorFlags = 24;       // the images are 24-bit
    int m_nBkBitmapID = 0;        // the background picture, 0 for none

protected:
    wxSize DoGetBestClientSize() const override;
    bool AcceptsFocus() const override { return false; }

private:
    struct Item {
        int id = 0;
        bool separator = false;
        int width = looks::BarGeometry::kSeparator;  // separators only
        int image = -1;                              // buttons: index into the strips
        bool enabled = true;
        wxString toolTip;
    };
    // The images of one scale: the three strips cut into buttons, and the
    // background.
    struct Images {
        looks::Bitmap24 background;
        wxBitmap backgroundBitmap;
        std::vector<wxBitmap> normal, disabled, hot;
    };

    std::vector<int> ItemIds() const;
    bool LoadImagesAt(int scale, looks::Colour mask, int normalId, int disabledId, int hotId);
    const Images& ImagesForScreen() const;
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SetHot(int index);
    void RefreshItem(int index);

    std::vector<Item> m_items;
    std::array<Images, 2> m_images;  // at scale 1 and 2
    int m_nHot = -1;                 // the button under the mouse
    int m_nPressed = -1;             // the button pressed, until released
};
