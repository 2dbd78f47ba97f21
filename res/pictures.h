// The program's pictures, by resource number: drawn as SVG under res/art/,
// rendered at build time at one and two pixels a point and built into the
// executable. A picture that is missing or cannot be decoded comes back
// empty (an invalid image, an empty strip); the caller shows nothing then.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/cursor.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/window.h>

#include "res/pixels.h"

namespace res {

enum PictureId : int {
    kPicTreeOpen = 159,
    kPicTreeClosed = 160,
    kPicAbout = 168,
    kPicToolbarBackground = 171,
    kPicToolbarNormal = 172,
    kPicToolbarDisabled = 173,
    kPicToolbarHot = 174,
    kPicPagingPrev = 184,
    kPicPagingNext = 185,
    kIconLarge = 128,
    kIconSmall = 143,
    kCursorSlider = 149,
};

// The picture at `scale` 1 or 2, with its alpha channel.
wxImage PictureImage(int id, int scale = 1);
// The scale of pictures that suits `window`'s screen: 2 from 1.5 device
// pixels a point on, else 1.
int PictureScale(const wxWindow* window);
// The picture at both scales, for controls that pick one themselves.
wxBitmapBundle PictureBundle(int id);
// The picture as a 24-bit strip: clear pixels become `mask`, the edges are
// blended over `matte` (see looks::FlattenOnMask).
looks::Bitmap24 Picture24(int id, int scale, looks::Colour matte, looks::Colour mask = looks::kMagenta);
// A toolkit image of a 24-bit picture.
wxImage ImageOf(const looks::Bitmap24& picture);

// Icons 143 (small) and 128 (large, at several sizes) for the window.
wxIconBundle AppIcons();
// Cursor 149, shown while the page slider is dragged.
wxCursor SliderCursor();

}  // namespace res
