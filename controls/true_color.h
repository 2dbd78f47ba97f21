// The pixel work behind the painted toolbar and the picture buttons, on
// the plain 24-bit pictures of res/pixels.h: where the bar's items sit, its
// background shown through the mask colour, its greyed strip, and which
// state image a picture button shows.
#pragma once

#include <span>
#include <vector>

#include "res/pixels.h"

namespace looks {

// Where the toolbar places its items. `items` lists the bar's command ids
// in order, 0 for a separator. A bar starts 3 pixels in; a separator takes
// 6, a button its image width and 7. At `scale` 2 every length doubles (the
// images are then twice as wide too). Returns each item's left edge.
struct BarGeometry {
    static constexpr int kStart = 3;
    static constexpr int kSeparator = 6;
    static constexpr int kButtonExtra = 7;
    static constexpr int kImageRowOffset = 4;  // image rows sit this far above the bar's bottom
};
std::vector<int> ItemOffsets(std::span<const int> items, int imageWidth, int scale = 1);

// Shows the bar's background through the strip's mask colour: walks the
// items as ItemOffsets does, and for button n (while n is below the strip's
// image count) replaces every pixel of image n that has exactly the mask
// colour by the background pixel behind it — column x + j, row k + 4 (both
// from the bottom, scaled) — or by `fallback` where that lies outside the
// background. Without a background the strip is left as it is. The strip
// holds images of `imageWidth` side by side.
void ReplaceMaskColor(Bitmap24& strip, int imageWidth, std::span<const int> items, const Bitmap24* background,
                      Colour mask, Colour fallback, int scale = 1);

// Every pixel turned grey: (117 blue + 601 green + 306 red) / 1024, rounded
// down, in all three bytes.
void MakeGrayImage(Bitmap24& strip);

// The state picture of a picture button holds four images side by side:
// normal, pressed, hover, disabled. Which one to show: disabled wins over
// everything, then pressed, then hover.
enum StateImage { kStateNormal = 0, kStatePressed = 1, kStateHover = 2, kStateDisabled = 3 };
StateImage StateImageIndex(bool enabled, bool pressed, bool hover);
// The size of one state image in a state picture of the given size.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
Size StateImageSize(int pictureWidth, int pictureHeight);

}  // namespace looks
