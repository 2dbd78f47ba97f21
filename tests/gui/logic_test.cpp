// The small classes under the windows: control layout and split window
// profile text.
#include <gtest/gtest.h>

#include "controls/splitter_profile.h"
#include "panel/panel_layout.h"
#include "res/command_ids.h"

using namespace res;

namespace {

// Paging buttons are 30 by 28 pixels, and the expected positions below are worked from these
// sizes. Tab 1 is the search tab and tab 0 the contents tab.
PanelLayoutInput Input(int w, int h, int tab, int pages = 0, int cur = 0) {
    PanelLayoutInput in;
    in.width = w;
    in.height = h;
    in.selectedTab = tab;
    in.resultPageCount = pages;
    in.curResultPage = cur;
    in.pagingButtonWidth = 30;
    in.pagingButtonHeight = 28;
    return in;
}

TEST(PanelLayout, SearchTabFollowsTheWidth) {
    auto places = ComputePanelLayout(Input(400, 700, 1));
    EXPECT_EQ(FindPlace(places, kIdOrRadio)->x, 330);
    EXPECT_EQ(FindPlace(places, kIdSearchButton)->x, 350);
    EXPECT_EQ(FindPlace(places, kIdKeywordBox)->width, 340);
    const ControlPlace* list = FindPlace(places, kIdResultList);
    EXPECT_EQ(list->height, 700 - 254);  // no paging row
    EXPECT_FALSE(FindPlace(places, kIdContentsTree)->shown);
    EXPECT_FALSE(FindPlace(places, kIdHiddenKeyword)->shown);
    // With no result pages, the paging controls are neither shown nor given a place.
    for (int id : {kIdPrevListPage, kIdNextListPage, kIdListPageBox, kIdListPageCount}) {
        EXPECT_FALSE(FindPlace(places, id)->shown);
        EXPECT_FALSE(FindPlace(places, id)->placed);
    }
    const ControlPlace* tab = FindPlace(places, kIdTab);
    // The tab control fills the panel less one pixel each way: 400 by 700 gives 399 by 699.
    EXPECT_EQ(std::tie(tab->x, tab->y, tab->width, tab->height), std::make_tuple(0, 0, 399, 699));
}

TEST(PanelLayout, PagingRowSitsUnderTheListWhileThereAreResultPages) {
    // A panel 300 wide and 600 high on the search tab, at result page 1 of 3.
    auto places = ComputePanelLayout(Input(300, 600, 1, 3, 1));
    EXPECT_EQ(FindPlace(places, kIdListPageBox)->x, 117);
    EXPECT_EQ(FindPlace(places, kIdListPageCount)->x, 154);
    // The count reaches to 2 pixels before ">", room for "/65561"; never
    // narrower than 30.
    EXPECT_EQ(FindPlace(places, kIdListPageCount)->width, 300 - 30 - 5 - 2 - 154);
    // At 140 wide the worked width would fall below 30, so the minimum applies; at 300 wide it is
    // 300 - 30 - 5 - 2 - 154 = 109.
    EXPECT_EQ(FindPlace(ComputePanelLayout(Input(140, 600, 1, 3, 1)), kIdListPageCount)->width, 30);
    // The paging row's top is the height less the button height and a 5-pixel margin: 600 - 28 - 5
    // = 567.
    const int y = 600 - 28 - 5;
    EXPECT_EQ(FindPlace(places, kIdPrevListPage)->y, y);
    EXPECT_EQ(FindPlace(places, kIdListPageBox)->y, y + 6);
    // The next button keeps a 5-pixel right margin: 300 - 30 - 5 = 265.
    EXPECT_EQ(FindPlace(places, kIdNextListPage)->x, 300 - 30 - 5);
    // The list gives up 30 pixels to the paging row: 600 - 254 - 30 = 316.
    EXPECT_EQ(FindPlace(places, kIdResultList)->height, 600 - 254 - 30);
    // Only disabling: on page 1 of 3 "<" is disabled, ">" is left alone.
    EXPECT_TRUE(FindPlace(places, kIdPrevListPage)->disable);
    EXPECT_FALSE(FindPlace(places, kIdNextListPage)->disable);
    // On the last page the enabling flips: "<" is left alone and ">" is disabled.
    auto last = ComputePanelLayout(Input(300, 600, 1, 3, 3));
    EXPECT_FALSE(FindPlace(last, kIdPrevListPage)->disable);
    EXPECT_TRUE(FindPlace(last, kIdNextListPage)->disable);
    // (-1 - 139) / 2 rounds toward zero.
    EXPECT_EQ(FindPlace(ComputePanelLayout(Input(138, 600, 1, 1, 1)), kIdListPageBox)->x, 0 + 37);
}

TEST(PanelLayout, ContentsTabShowsOnlyTheTree) {
    auto places = ComputePanelLayout(Input(260, 800, 0, 2, 1));
    // Two result pages are given, so the hidden paging row is caused by the tab and not by a lack
    // of pages.
    for (const ControlPlace& p : places) {
        if (p.id == kIdTab || p.id == kIdContentsTree)
            EXPECT_TRUE(p.shown) << p.id;
        else
            EXPECT_FALSE(p.shown) << p.id;  // the paging row too
    }
    const ControlPlace* tree = FindPlace(places, kIdContentsTree);
    // The tree sits 5 pixels in at each side, 26 from the top and 4 from the bottom: 260 - 10 =
    // 250 wide, 800 - 26 - 4 = 770 high.
    EXPECT_EQ(std::tie(tree->x, tree->y, tree->width, tree->height), std::make_tuple(5, 26, 250, 770));
}

TEST(SplitterProfile, FormatsAndParsesTheFourNumbers) {
    // The order is hidden column, first size, hidden row, second size, separated by spaces; a size
    // of -1 is written as 100.
    EXPECT_EQ((SplitterProfile{-1, 260, -1, 1660}.Format()), "-1 260 -1 1660");
    EXPECT_EQ((SplitterProfile{0, 260, -1, 1660}.Format()), "0 260 -1 1660");
    EXPECT_EQ((SplitterProfile{-1, -1, -1, -1}.Format()), "-1 100 -1 100");
    // When parsing, each size that cannot be read becomes 150 and each hidden index -1. A
    // non-number at the start gives the defaults for all four.
    struct Case {
        const char* text;
        SplitterProfile expected;
    } cases[] = {
        {"-1 150 -1 150", {-1, 150, -1, 150}},
        {"0 300 -1 900", {0, 300, -1, 900}},
        {"1 250", {1, 250, -1, 150}},
        {"x 1 2 3", {-1, 150, -1, 150}},
        {"", {-1, 150, -1, 150}},
    };
    for (const Case& c : cases) {
        SplitterProfile p = SplitterProfile::Parse(c.text);
        EXPECT_EQ(std::tie(p.hiddenCol, p.size0, p.hiddenRow, p.size1),
                  std::tie(c.expected.hiddenCol, c.expected.size0, c.expected.hiddenRow, c.expected.size1))
            << c.text;
    }
    // Split window 0 keeps its layout under this key, which the main window test reads back.
    EXPECT_EQ(SplitterProfileKey(0), "Panes_0");
}

}  // namespace
