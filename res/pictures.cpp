/*
 * Turns the PNG files built into the executable into toolkit images, bitmap bundles, icons, a
 * cursor and 24-bit strips. Each picture is found by a file name made from its number, its scale
 * and an optional variant, and is decoded from memory by Decode. Any failure yields an invalid
 * wxImage that the callers test with IsOk. Picture24 and ImageOf convert between the toolkit's
 * image and looks::Bitmap24.
 */
#include "res/pictures.h"

#include <string>

#include <wx/mstream.h>

#include "res/embedded.h"

namespace res {

namespace {

// Where the cursor points, in its 32 x 32 picture.
constexpr int kCursorHotX = 16;
constexpr int kCursorHotY = 16;

// Returns an invalid image both when the name has no embedded file and when the bytes do not load
// as PNG.
wxImage Decode(const std::string& name) {
    const std::optional<std::string_view> bytes = FindEmbedded(name);
    if (!bytes) return wxImage();
    // Loading from a stream needs a handler for the type. It is added only when none is registered
    // yet, so repeated calls do not stack handlers.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return wxImage();
    return image;
}

std::string NameOf(int id, int scale, const char* variant = "") {
    return std::to_string(id) + variant + "@" + std::to_string(scale) + "x.png";
}

}  // namespace

// Any scale other than 2 asks for the 1x file, so scale 3 or 0 gives "@1x".
wxImage PictureImage(int id, int scale) { return Decode(NameOf(id, scale == 2 ? 2 : 1)); }

int PictureScale(const wxWindow* window) {
    // A null window counts as factor 1.0, which gives scale 1.
    const double factor = window ? window->GetDPIScaleFactor() : 1.0;
    return factor >= 1.5 ? 2 : 1;
}

wxBitmapBundle PictureBundle(int id) {
    wxVector<wxBitmap> bitmaps;
    // A scale whose file is missing or undecodable is left out, so the bundle may hold two
    // bitmaps, one or none.
    for (int scale : {1, 2}) {
        wxImage image = PictureImage(id, scale);
        if (image.IsOk()) bitmaps.push_back(wxBitmap(image));
    }
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

looks::Bitmap24 Picture24(int id, int scale, looks::Colour matte, looks::Colour mask) {
    wxImage image = PictureImage(id, scale);
    if (!image.IsOk()) return {};
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // wxImage keeps RGB and alpha in separate planes. They are interleaved here into the top-down
    // RGBA that FlattenOnMask reads, and an image without alpha counts every pixel as 255, fully
    // opaque.
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = alpha ? alpha[i] : 255;
    }
    return looks::FlattenOnMask(rgba, w, h, matte, mask);
}

wxImage ImageOf(const looks::Bitmap24& picture) {
    if (picture.width <= 0 || picture.height <= 0) return wxImage();
    // The data is not cleared because the copy overwrites all 3 * w * h bytes; TopDownRgb returns
    // exactly that many, already in wxImage's row order.
    wxImage image(picture.width, picture.height, false);
    const std::vector<std::uint8_t> rgb = looks::TopDownRgb(picture);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

wxIconBundle AppIcons() {
    wxIconBundle icons;
    auto add = [&](const std::string& name) {
        wxImage image = Decode(name);
        if (!image.IsOk()) return;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    };
    // Files that are missing or undecodable are skipped, so the bundle holds only the sizes that
    // decoded.
    add(NameOf(kIconSmall, 1));
    add(NameOf(kIconLarge, 1));
    add(NameOf(kIconLarge, 1, "-48"));
    add(NameOf(kIconLarge, 2));
    add(NameOf(kIconLarge, 1, "-128"));
    return icons;
}

wxCursor SliderCursor() {
    wxImage image = PictureImage(kCursorSlider, 1);
    // Without the picture, the stock hand cursor is used.
    if (!image.IsOk()) return wxCursor(wxCURSOR_HAND);
    // The hotspot options are read when wxCursor is built from the image, so they must be set
    // before the next line.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kCursorHotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kCursorHotY);
    return wxCursor(image);
}

}  // namespace res
