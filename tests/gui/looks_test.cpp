// The pixel rules of the painted toolbar and the picture buttons, and of
// the 24-bit pictures under them, checked pixel by pixel on small pictures
// built here.
#include <gtest/gtest.h>

#include <vector>

#include "controls/true_color.h"
#include "res/pixels.h"

using namespace looks;

namespace {

// A background whose every pixel tells where it is: red = column, green =
// row from the bottom, blue = 7.
Bitmap24 CoordinateBackground(int w, int h) {
    Bitmap24 bg(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bg.Set(x, y, Rgb(x, y, 7));
    return bg;
}

constexpr Colour kFallback = Rgb(1, 2, 3);
constexpr Colour kInk = Rgb(90, 58, 34);

}  // namespace

TEST(ReplaceMaskColor, OnlyExactMaskShowsTheBackgroundBehind) {
    struct Case {
        Colour pixel;
        bool replaced;
    };
    const Case cases[] = {
        {kMagenta, true},          {Rgb(254, 0, 255), false}, {Rgb(255, 1, 255), false},
        {Rgb(255, 0, 254), false}, {kInk, false},
    };
    const std::vector<int> items = {10};
    const Bitmap24 bg = CoordinateBackground(64, 48);
    for (const Case& c : cases) {
        Bitmap24 strip(4, 4, kInk);
        strip.Set(2, 1, c.pixel);
        ReplaceMaskColor(strip, 4, items, &bg, kMagenta, kFallback);
        // Button 0 starts at column 3; row 1 of the image lies on row 1 + 4.
        EXPECT_EQ(strip.Get(2, 1), c.replaced ? Rgb(3 + 2, 1 + 4, 7) : c.pixel) << std::hex << c.pixel;
        EXPECT_EQ(strip.Get(0, 0), kInk);
    }
}

TEST(ReplaceMaskColor, SeparatorsAndButtonsShiftTheSampling) {
    // Button, separator, button, two separators, button: each image samples
    // the background at its own place on the bar.
    const std::vector<int> items = {10, 0, 11, 0, 0, 12};
    EXPECT_EQ(ItemOffsets(items, 40), (std::vector<int>{3, 50, 56, 103, 109, 115}));
    const Bitmap24 bg = CoordinateBackground(200, 48);
    Bitmap24 strip(3 * 40, 40, kMagenta);
    ReplaceMaskColor(strip, 40, items, &bg, kMagenta, kFallback);
    for (auto [image, left] : {std::pair{0, 3}, std::pair{1, 56}, std::pair{2, 115}}) {
        for (auto [j, k] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{17, 35}}) {
            EXPECT_EQ(strip.Get(image * 40 + j, k), Rgb(left + j, k + 4, 7)) << image << " " << j << "," << k;
        }
    }
}

TEST(ReplaceMaskColor, OutsideThePictureTakesTheFallback) {
    const std::vector<int> items = {10, 11};
    const Bitmap24 bg = CoordinateBackground(60, 20);  // ends inside button 1, and below the top rows
    Bitmap24 strip(2 * 40, 40, kMagenta);
    ReplaceMaskColor(strip, 40, items, &bg, kMagenta, kFallback);
    EXPECT_EQ(strip.Get(40 + 9, 0), Rgb(50 + 9, 4, 7));  // column 59: the last one there
    EXPECT_EQ(strip.Get(40 + 10, 0), kFallback);
    EXPECT_EQ(strip.Get(0, 15), Rgb(3, 19, 7));
    EXPECT_EQ(strip.Get(0, 16), kFallback);
}

TEST(ReplaceMaskColor, LeavesTheStripAloneWithoutBackgroundAndStopsAtItsLastImage) {
    Bitmap24 strip(40, 40, kMagenta);
    const std::vector<int> items = {10, 11, 12};
    ReplaceMaskColor(strip, 40, items, nullptr, kMagenta, kFallback);
    EXPECT_EQ(strip.bits, Bitmap24(40, 40, kMagenta).bits);
    // Three buttons, one image: only image 0 is touched, nothing overruns.
    const Bitmap24 bg = CoordinateBackground(200, 48);
    ReplaceMaskColor(strip, 40, items, &bg, kMagenta, kFallback);
    EXPECT_EQ(strip.Get(39, 39), Rgb(42, 43, 7));
}

TEST(ReplaceMaskColor, DoubleScaleDoublesEveryLength) {
    const std::vector<int> items = {0, 10};
    EXPECT_EQ(ItemOffsets(items, 80, 2), (std::vector<int>{6, 18}));
    const Bitmap24 bg = CoordinateBackground(200, 96);
    Bitmap24 strip(80, 80, kMagenta);
    ReplaceMaskColor(strip, 80, items, &bg, kMagenta, kFallback, 2);
    EXPECT_EQ(strip.Get(0, 0), Rgb(18, 8, 7));
    EXPECT_EQ(strip.Get(79, 79), Rgb(97, 87, 7));
}

TEST(MakeGrayImage, WeighsBlueGreenRedAndRoundsDown) {
    struct Case {
        Colour in;
        int grey;
    };
    const Case cases[] = {
        {Rgb(0, 0, 0), 0},     {Rgb(255, 255, 255), 255}, {Rgb(255, 0, 0), 76},  // 306 * 255 / 1024 = 76.2
        {Rgb(0, 255, 0), 149}, {Rgb(0, 0, 255), 29},      {Rgb(90, 58, 34), 64},  // (3978 + 34858 + 27540) / 1024
    };
    for (const Case& c : cases) {
        Bitmap24 picture(1, 1, c.in);
        MakeGrayImage(picture);
        EXPECT_EQ(picture.Get(0, 0), Rgb(c.grey, c.grey, c.grey)) << std::hex << c.in;
    }
}

TEST(FlattenOnMask, ClearPixelsTakeTheMaskAndEdgesTheMatte) {
    // Top-down RGBA, 4 x 1: clear, half, opaque ink, opaque magenta.
    const std::vector<std::uint8_t> rgba = {0, 0, 0, 0, 0, 0, 0, 128, 90, 58, 34, 255, 255, 0, 255, 255};
    const Bitmap24 out = FlattenOnMask(rgba, 4, 1, Rgb(200, 100, 50), kMagenta);
    EXPECT_EQ(out.Get(0, 0), kMagenta);
    EXPECT_EQ(out.Get(1, 0), Rgb(100, 50, 25));  // half over the matte
    EXPECT_EQ(out.Get(2, 0), kInk);
    EXPECT_NE(out.Get(3, 0), kMagenta);  // a drawn pixel never becomes see-through
    // Rows come out bottom-up and go back top-down.
    const std::vector<std::uint8_t> two = {1, 2, 3, 255, 4, 5, 6, 255};
    const Bitmap24 column = FlattenOnMask(two, 1, 2, 0, kMagenta);
    EXPECT_EQ(column.Get(0, 1), Rgb(1, 2, 3));
    EXPECT_EQ(TopDownRgb(column), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FlattenOnMask(two, 2, 2, 0, kMagenta).width, 0);  // too few bytes
}

TEST(StatePicture, FourImagesAndTheOneShown) {
    EXPECT_EQ(StateImageSize(128, 32), (Size{32, 32}));
    struct Case {
        bool enabled, pressed, hover;
        StateImage shown;
    };
    const Case cases[] = {
        {true, false, false, kStateNormal},   {true, true, false, kStatePressed},
        {true, true, true, kStatePressed},    {true, false, true, kStateHover},
        {false, false, true, kStateDisabled}, {false, true, true, kStateDisabled},
    };
    for (const Case& c : cases) EXPECT_EQ(StateImageIndex(c.enabled, c.pressed, c.hover), c.shown);
}
