// The small classes under the windows: copy limit, control layout, split
// window profile text, contents listing line, private temporary folder.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "app/copy_limit.h"
#include "controls/splitter_profile.h"
#include "panel/contents_listing.h"
#include "panel/panel_layout.h"
#include "panel/temp_folder.h"
#include "res/command_ids.h"
#include "testlib/temp_dir.h"

using namespace res;

namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }
std::u16string Repeat(std::u16string_view s, std::size_t n) {
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(CopyLimit, CutsAtWholeCharactersMeasuredAsADoubleByteCodePage) {
    const std::u16string kanji = u"經";
    const std::u16string pair = u"\U00020000";  // one character, two UTF-16 units
    struct Case {
        const char* what;
        std::u16string text;
        std::optional<std::u16string> expected;
    } cases[] = {
        {"300 CJK fit", Repeat(kanji, 300), std::nullopt},
        {"301 CJK keep 300", Repeat(kanji, 301), Repeat(kanji, 300)},
        {"600 ASCII fit", Repeat(u'a', 600), std::nullopt},
        {"601 ASCII keep 600", Repeat(u'a', 601), Repeat(u'a', 600)},
        {"a CJK never split at unit 600", u"a" + Repeat(kanji, 300), u"a" + Repeat(kanji, 299)},
        {"surrogate pairs never split", Repeat(pair, 301), Repeat(pair, 300)},
        {"ASCII around pairs fit", u"a" + Repeat(pair, 299) + u"b", std::nullopt},
        {"ASCII after the limit goes", u"ab" + Repeat(pair, 299) + u"c", u"ab" + Repeat(pair, 299)},
        {"empty", u"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CutToCopyLimit(c.text), c.expected) << c.what;
    EXPECT_EQ(CodePageUnits(u"a經\U00020000\r\n"), 1u + 2 + 2 + 2);
}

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
    for (int id : {kIdPrevListPage, kIdNextListPage, kIdListPageBox, kIdListPageCount}) {
        EXPECT_FALSE(FindPlace(places, id)->shown);
        EXPECT_FALSE(FindPlace(places, id)->placed);
    }
    const ControlPlace* tab = FindPlace(places, kIdTab);
    EXPECT_EQ(std::tie(tab->x, tab->y, tab->width, tab->height), std::make_tuple(0, 0, 399, 699));
}

TEST(PanelLayout, PagingRowSitsUnderTheListWhileThereAreResultPages) {
    auto places = ComputePanelLayout(Input(300, 600, 1, 3, 1));
    EXPECT_EQ(FindPlace(places, kIdListPageBox)->x, 117);
    EXPECT_EQ(FindPlace(places, kIdListPageCount)->x, 154);
    const int y = 600 - 28 - 5;
    EXPECT_EQ(FindPlace(places, kIdPrevListPage)->y, y);
    EXPECT_EQ(FindPlace(places, kIdListPageBox)->y, y + 6);
    EXPECT_EQ(FindPlace(places, kIdNextListPage)->x, 300 - 30 - 5);
    EXPECT_EQ(FindPlace(places, kIdResultList)->height, 600 - 254 - 30);
    // Only disabling: on page 1 of 3 "<" is disabled, ">" is left alone.
    EXPECT_TRUE(FindPlace(places, kIdPrevListPage)->disable);
    EXPECT_FALSE(FindPlace(places, kIdNextListPage)->disable);
    auto last = ComputePanelLayout(Input(300, 600, 1, 3, 3));
    EXPECT_FALSE(FindPlace(last, kIdPrevListPage)->disable);
    EXPECT_TRUE(FindPlace(last, kIdNextListPage)->disable);
    // (-1 - 139) / 2 rounds toward zero.
    EXPECT_EQ(FindPlace(ComputePanelLayout(Input(138, 600, 1, 1, 1)), kIdListPageBox)->x, 0 + 37);
}

TEST(PanelLayout, ContentsTabShowsOnlyTheTree) {
    auto places = ComputePanelLayout(Input(260, 800, 0, 2, 1));
    for (const ControlPlace& p : places) {
        if (p.id == kIdTab || p.id == kIdContentsTree)
            EXPECT_TRUE(p.shown) << p.id;
        else
            EXPECT_FALSE(p.shown) << p.id;  // the paging row too
    }
    const ControlPlace* tree = FindPlace(places, kIdContentsTree);
    EXPECT_EQ(std::tie(tree->x, tree->y, tree->width, tree->height), std::make_tuple(5, 26, 250, 770));
}

TEST(SplitterProfile, FormatsAndParsesTheFourNumbers) {
    EXPECT_EQ((SplitterProfile{-1, 260, -1, 1660}.Format()), "-1 260 -1 1660");
    EXPECT_EQ((SplitterProfile{0, 260, -1, 1660}.Format()), "0 260 -1 1660");
    EXPECT_EQ((SplitterProfile{-1, -1, -1, -1}.Format()), "-1 100 -1 100");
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
    EXPECT_EQ(SplitterProfileKey(0), "Panes_0");
}

TEST(ContentsListing, LineOfEachLevel) {
    EXPECT_EQ(ContentsListingLine({u"巻一", 3, 11, 25, 1}),
              "\t\tname=巻一\tdocID=11\tdocNo=25\tcurFileName=1\n");
    EXPECT_EQ(ContentsListingLine({u"書", 2, 1, 2, 3}), "\tname=書\tdocID=1\tdocNo=2\tcurFileName=3\n");
    EXPECT_EQ(ContentsListingLine({u"部", 1, 1, 2, 3}), "name=部\tdocID=1\tdocNo=2\tcurFileName=3\n");
    EXPECT_EQ(ContentsListingLine({u"x", 7, 0, 0, 0}), "name=x\tdocID=0\tdocNo=0\tcurFileName=0\n");
}

TEST(TempFolder, PrivateUniqueAndRemovedWithItsFiles) {
    testlib::TempDir parent;
    std::filesystem::path first;
    {
        CTempFolder a, b;
        ASSERT_TRUE(a.Create(parent.Path()));
        ASSERT_TRUE(b.Create(parent.Path()));
        first = a.Path();
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_EQ(a.Path().parent_path(), parent.Path());
        struct stat st {};
        ASSERT_EQ(::lstat(a.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::ofstream(a.Path() / "windows.html") << "x";
        b.Remove();
        EXPECT_TRUE(b.Path().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::is_empty(parent.Path()));
    CTempFolder missing;
    EXPECT_FALSE(missing.Create(parent.Path() / "no-such-folder"));
    EXPECT_TRUE(missing.Path().empty());
    EXPECT_NE(missing.FailureMessage().find(u"no-such-folder"), std::u16string::npos);
    ASSERT_TRUE(missing.Create(parent.Path()));
    EXPECT_TRUE(missing.FailureMessage().empty());
}

}  // namespace
