// The tree's shape from the contents: each item under the last item read one
// level up (or at the top), checked against a plain walk that keeps the last
// slot of each level, as the tree was once filled item by item; the paths
// that open an item and the moves of the volume commands.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "reader/contents_outline.h"
#include "search/contents.h"
#include "testlib/contents_fixture.h"
#include "testlib/temp_dir.h"

namespace {

using testlib::ContentsEntry;

// Contents of the given levels, one page each.
CContents ContentsOfLevels(const std::vector<int>& levels) {
    std::vector<ContentsEntry> entries;
    for (std::size_t i = 0; i < levels.size(); ++i)
        entries.push_back({u"x", levels[i], static_cast<int>(i) + 1, 1, 1});
    return testlib::LoadContents(entries);
}

// The children of every slot (0: the top) as a plain walk finds them: the
// parent of an item is the last slot read one level up, the top for level 1
// or when there is none.
std::map<int, std::vector<int>> WalkedChildren(const CContents& contents) {
    std::map<int, std::vector<int>> children;
    std::array<int, CContents::kMaxLevel + 1> last{};
    for (int slot = 1; slot < contents.m_nRecordCount; ++slot) {
        const int level = contents.m_records[static_cast<std::size_t>(slot)].level;
        children[level > 1 ? last[static_cast<std::size_t>(level - 1)] : 0].push_back(slot);
        last[static_cast<std::size_t>(level)] = slot;
    }
    return children;
}

std::vector<int> Children(const ContentsOutline& outline, int slot) {
    const auto span = outline.ChildrenOf(slot);
    return {span.begin(), span.end()};
}

TEST(ContentsOutline, ItemsHangUnderTheLastItemOneLevelUp) {
    struct Case {
        const char* what;
        std::vector<int> levels;
    } cases[] = {
        {"empty", {}},
        {"category, book, volume", {1, 2, 3}},
        {"two categories, the second's book its own", {1, 2, 3, 3, 1, 2, 3}},
        {"a first book at the top, its volumes under it", {2, 3, 3, 1, 2}},
        {"a volume right under a category: at the top", {1, 3, 2, 3}},
        {"a volume after a new category: under the old book", {1, 2, 1, 3}},
        {"deepest nesting, then back up", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 19, 2}},
        {"only categories", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CContents contents = ContentsOfLevels(c.levels);
        const ContentsOutline outline(contents);
        ASSERT_EQ(outline.SlotCount(), contents.m_nRecordCount);
        std::map<int, std::vector<int>> walked = WalkedChildren(contents);
        for (int slot = 0; slot < outline.SlotCount(); ++slot) {
            EXPECT_EQ(Children(outline, slot), walked[slot]) << "slot " << slot;
            EXPECT_EQ(outline.HasChildren(slot), !walked[slot].empty()) << "slot " << slot;
            for (int child : walked[slot]) EXPECT_EQ(outline.ParentOf(child), slot);
        }
    }
    // Slots that do not exist have nothing.
    const ContentsOutline outline(ContentsOfLevels({1, 2}));
    for (int slot : {-1, 3, 1000}) {
        EXPECT_TRUE(outline.ChildrenOf(slot).empty());
        EXPECT_EQ(outline.ParentOf(slot), 0);
        EXPECT_TRUE(outline.PathTo(slot).empty());
        EXPECT_EQ(outline.NeighbourOf(slot, true), 0);
    }
    EXPECT_TRUE(outline.PathTo(0).empty());
    EXPECT_EQ(ContentsOutline().SlotCount(), 0);
    EXPECT_TRUE(ContentsOutline().ChildrenOf(0).empty());
}

// The volume commands move the selection to the next (previous) item, else
// over to the first (last) child of the parent's neighbour, else to the
// first (last) top-level item (a move across categories lands on one).
TEST(ContentsOutline, NeighboursOfTheVolumeCommands) {
    //  1 経部   2 論語   3 巻一  4 巻二
    //           5 孟子   6 巻三
    //  7 史部   8 史記   9 巻四
    //          10 空書 (no volumes)
    const ContentsOutline outline(ContentsOfLevels({1, 2, 3, 3, 2, 3, 1, 2, 3, 2}));
    struct Case {
        int from;
        bool forward;
        int to;  // 0: no move
    } cases[] = {
        {3, true, 4},   {4, false, 3},   // siblings
        {4, true, 6},                    // the next book's first volume
        {3, false, 7},                   // no previous book: the last top-level item
        {6, true, 1},                    // no next book: the first top-level item
        {9, true, 0},                    // the next book has no volumes: no move
        {9, false, 7},                   // no previous book in 史部: the last top-level item
        {2, true, 5},   {5, true, 8},    // books: a sibling, then the next category's first
        {10, true, 1},                   // the last book of the last category
        {1, true, 7},   {7, true, 1},   {1, false, 7},  // categories
    };
    for (const Case& c : cases)
        EXPECT_EQ(outline.NeighbourOf(c.from, c.forward), c.to) << c.from << (c.forward ? " forward" : " back");
    // A lone category has nowhere to go but itself: no move.
    EXPECT_EQ(ContentsOutline(ContentsOfLevels({1, 2})).NeighbourOf(1, true), 0);
}

// Contents of 200,010 entries: the path to a volume past slot 65,535 is
// its category, book and itself; a category holds its 1,000 books.
TEST(ContentsOutline, PathsInLargeContents) {
    const std::vector<int> books(10, 1000);
    testlib::TempDir dir;
    testlib::WriteContentsFile(dir, testlib::GeneratedContents(books, 19));
    CContents contents;
    ASSERT_TRUE(contents.Load(dir.Path() / "dwtk.dir"));
    const ContentsOutline outline(contents);
    ASSERT_EQ(outline.SlotCount(), 200011);
    EXPECT_EQ(outline.ChildrenOf(0).size(), 10u);
    const testlib::GeneratedPlace place = testlib::GeneratedPlaceOf(books, 19, 170000);
    ASSERT_GT(place.volumeSlot, 65535);
    EXPECT_EQ(outline.PathTo(place.volumeSlot), (std::vector<int>{place.categorySlot, place.bookSlot, place.volumeSlot}));
    EXPECT_EQ(outline.ChildrenOf(place.categorySlot).size(), 1000u);
    EXPECT_EQ(outline.ChildrenOf(place.bookSlot).size(), 19u);
    // The last volume of a book moves on to the next book's first.
    const int lastOfBook = outline.ChildrenOf(place.bookSlot).back();
    EXPECT_EQ(outline.NeighbourOf(lastOfBook, true), outline.ChildrenOf(place.bookSlot + 20).front());
}

}  // namespace
