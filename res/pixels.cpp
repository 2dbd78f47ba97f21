/*
 * Implements the bottom-up 24-bit picture. It covers construction with a fill colour, reading and
 * writing pixels that convert between 0x00BBGGRR colours and blue, green, red bytes, flattening
 * top-down RGBA over a matte with a mask colour for clear pixels, conversion back to top-down RGB,
 * and the mean of a rectangle. All addressing goes through Bitmap24::At with row 0 at the bottom,
 * so both conversions flip the row order.
 */
#include "res/pixels.h"

namespace looks {

// A negative width or height is clamped to 0, which leaves bits empty and makes the fill loop do
// nothing.
Bitmap24::Bitmap24(int w, int h, Colour fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    bits.resize(3 * static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        bits[i] = static_cast<std::uint8_t>(BlueOf(fill));
        bits[i + 1] = static_cast<std::uint8_t>(GreenOf(fill));
        bits[i + 2] = static_cast<std::uint8_t>(RedOf(fill));
    }
}

Colour Bitmap24::Get(int column, int rowFromBottom) const {
    const std::uint8_t* p = At(column, rowFromBottom);
    // The bytes are stored blue, green, red, so p[2] is red.
    return Rgb(p[2], p[1], p[0]);
}

void Bitmap24::Set(int column, int rowFromBottom, Colour c) {
    std::uint8_t* p = At(column, rowFromBottom);
    p[0] = static_cast<std::uint8_t>(BlueOf(c));
    p[1] = static_cast<std::uint8_t>(GreenOf(c));
    p[2] = static_cast<std::uint8_t>(RedOf(c));
}

Bitmap24 FlattenOnMask(std::span<const std::uint8_t> rgba, int width, int height, Colour matte, Colour mask,
                       int opaqueFrom) {
    // A bad size or an rgba span shorter than 4 * width * height gives an empty picture instead of
    // a read past the end.
    if (width <= 0 || height <= 0 || rgba.size() < 4 * static_cast<std::size_t>(width) * height) return {};
    Bitmap24 out(width, height);
    const int matteRgb[3] = {RedOf(matte), GreenOf(matte), BlueOf(matte)};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + 4 * static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 4 * x;
            const int alpha = p[3];
            // rgba rows run from the top and Bitmap24 rows from the bottom: with height 4, y = 0
            // is written to row 3.
            const int bottomRow = height - 1 - y;
            // A pixel below opaqueFrom (96 by default) is not blended at all and takes the mask
            // colour exactly.
            if (alpha < opaqueFrom) {
                out.Set(x, bottomRow, mask);
                continue;
            }
            int rgb[3];
            // Rounded blend of the source over the matte. Channel 200 at alpha 128 over matte 0
            // gives (25600 + 0 + 127) / 255 = 100, and alpha 255 returns the source channel
            // unchanged.
            for (int c = 0; c < 3; ++c) rgb[c] = (p[c] * alpha + matteRgb[c] * (255 - alpha) + 127) / 255;
            // With mask magenta 0xFF00FF, a blended pixel of that colour becomes 0xFF01FF, since
            // only green's lowest bit flips.
            Colour colour = Rgb(rgb[0], rgb[1], rgb[2]);
            // A drawn pixel never takes the mask colour by accident.
            if (colour == mask) colour ^= 0x000100;
            out.Set(x, bottomRow, colour);
        }
    }
    return out;
}

std::vector<std::uint8_t> TopDownRgb(const Bitmap24& picture) {
    std::vector<std::uint8_t> rgb(picture.bits.size());
    std::size_t i = 0;
    // Starting from the top row (height - 1) gives top-down order, and each pixel's bytes are
    // swapped from blue, green, red to red, green, blue.
    for (int row = picture.height - 1; row >= 0; --row)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.At(x, row);
            rgb[i++] = p[2];
            rgb[i++] = p[1];
            rgb[i++] = p[0];
        }
    return rgb;
}

Colour MeanColour(const Bitmap24& picture, int x0, int x1, int y0, int y1) {
    // Only the far edges are clamped up to the size. An area with x1 <= x0, or one lying fully
    // outside, counts no pixel and returns 0 (black).
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > picture.width) x1 = picture.width;
    if (y1 > picture.height) y1 = picture.height;
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint64_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            sum[0] += p[2];
            sum[1] += p[1];
            sum[2] += p[0];
            ++n;
        }
    if (n == 0) return 0;
    // Integer division truncates each channel's mean: sums of 1 and 2 over two pixels give 1.
    return Rgb(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n));
}

}  // namespace looks
