/*
 * Pixel routines on Bitmap24 strips, with no window code. ReplaceMaskColor places each button with
 * ItemOffsets, so the mask fill and the bar's layout use the same widths.
 */
#include "controls/true_color.h"

namespace looks {

// At scale 1 with 24-wide images and items {5, 0, 7}, the offsets are 3, 34 (3 + 24 + 7) and 40
// (34 + 6).
std::vector<int> ItemOffsets(std::span<const int> items, int imageWidth, int scale) {
    std::vector<int> offsets;
    offsets.reserve(items.size());
    int x = BarGeometry::kStart * scale;
    for (int id : items) {
        offsets.push_back(x);
        x += id == 0 ? BarGeometry::kSeparator * scale : imageWidth + BarGeometry::kButtonExtra * scale;
    }
    return offsets;
}

void ReplaceMaskColor(Bitmap24& strip, int imageWidth, std::span<const int> items, const Bitmap24* background,
                      Colour mask, Colour fallback, int scale) {
    if (!background || imageWidth <= 0) return;
    // Only whole images are counted. A strip 100 wide with 24-wide images holds 4, so the loop
    // stops after the fourth button.
    const int imageCount = strip.width / imageWidth;
    const std::uint8_t maskBgr[3] = {static_cast<std::uint8_t>(BlueOf(mask)),
                                     static_cast<std::uint8_t>(GreenOf(mask)),
                                     static_cast<std::uint8_t>(RedOf(mask))};
    const std::vector<int> offsets = ItemOffsets(items, imageWidth, scale);
    // n counts buttons only, so the nth button gets the nth image of the strip, whatever
    // separators lie between.
    int n = 0;
    for (std::size_t item = 0; item < items.size() && n < imageCount; ++item) {
        if (items[item] == 0) continue;
        const int x = offsets[item];
        for (int k = 0; k < strip.height; ++k)
            for (int j = 0; j < imageWidth; ++j) {
                std::uint8_t* p = strip.At(n * imageWidth + j, k);
                // Only an exact match of all three bytes is replaced; a pixel one step off the
                // mask colour stays as it is.
                if (p[0] != maskBgr[0] || p[1] != maskBgr[1] || p[2] != maskBgr[2]) continue;
                const int bx = x + j;
                const int by = k + BarGeometry::kImageRowOffset * scale;
                strip.Set(n * imageWidth + j, k, background->Contains(bx, by) ? background->Get(bx, by) : fallback);
            }
        ++n;
    }
}

void MakeGrayImage(Bitmap24& strip) {
    for (std::size_t i = 0; i + 2 < strip.bits.size(); i += 3) {
        // The weights add up to 1024, so white stays 255, and pure green (0, 255, 0) becomes 601 *
        // 255 / 1024 = 149.
        const unsigned grey = (117u * strip.bits[i] + 601u * strip.bits[i + 1] + 306u * strip.bits[i + 2]) / 1024u;
        strip.bits[i] = strip.bits[i + 1] = strip.bits[i + 2] = static_cast<std::uint8_t>(grey);
    }
}

StateImage StateImageIndex(bool enabled, bool pressed, bool hover) {
    if (!enabled) return kStateDisabled;
    if (pressed) return kStatePressed;
    if (hover) return kStateHover;
    return kStateNormal;
}

// Integer division: a picture 98 wide gives images 24 wide, and its last two columns are unused.
Size StateImageSize(int pictureWidth, int pictureHeight) { return {pictureWidth / 4, pictureHeight}; }

}  // namespace looks
