// Plain 24-bit pictures, as the program's pictures come out of res/ for the
// painted controls: no toolkit, so every rule can be checked pixel by pixel.
//
// A picture is kept as a bottom-up device-independent bitmap keeps it: rows
// from the bottom, three bytes a pixel in blue, green, red order, and no
// padding at the end of a row. Colours are given red in the lowest byte
// (0x00BBGGRR), so magenta is 0xFF00FF.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace looks {

using Colour = std::uint32_t;  // 0x00BBGGRR
constexpr Colour kMagenta = 0xFF00FF;

constexpr Colour Rgb(int red, int green, int blue) {
    return static_cast<Colour>(red) | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue) << 16;
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>(c >> 8 & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>(c >> 16 & 0xFF); }

struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // 3 * width * height bytes, bottom row first

    Bitmap24() = default;
    Bitmap24(int w, int h, Colour fill = 0);
    bool Contains(int column, int rowFromBottom) const {
        return column >= 0 && column < width && rowFromBottom >= 0 && rowFromBottom < height;
    }
    // The pixel's blue, green, red bytes. The position must be inside.
    std::uint8_t* At(int column, int rowFromBottom) {
        return bits.data() + 3 * (static_cast<std::size_t>(rowFromBottom) * width + column);
    }
    const std::uint8_t* At(int column, int rowFromBottom) const {
        return bits.data() + 3 * (static_cast<std::size_t>(rowFromBottom) * width + column);
    }
    Colour Get(int column, int rowFromBottom) const;
    void Set(int column, int rowFromBottom, Colour c);
};

// A picture from top-down RGBA bytes (as an image file decodes): pixels at
// least `opaqueFrom` opaque are blended over `matte`; the others become
// `mask`, the colour that later shows the background. Where `rgba` holds
// fewer than 4 * w * h bytes the result is empty.
Bitmap24 FlattenOnMask(std::span<const std::uint8_t> rgba, int width, int height, Colour matte, Colour mask,
                       int opaqueFrom = 96);
// Top-down RGB bytes of a picture, for handing it to a toolkit image.
std::vector<std::uint8_t> TopDownRgb(const Bitmap24& picture);
// The mean colour of the picture's pixels in columns [x0, x1) and rows
// [y0, y1) from the bottom, clipped to the picture; 0 for an empty area.
Colour MeanColour(const Bitmap24& picture, int x0, int x1, int y0, int y1);

}  // namespace looks
