#include "search/contents.h"
#include "search/result_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <map>
#include <optional>
#include <random>

#include "testlib/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(const std::u16string& name, std::int32_t level, std::int32_t docID, std::int32_t docNo,
             std::uint16_t first) {
    Bytes bytes(kContentsRecordSize);
    EncodeContentsRecord({name, level, docID, docNo, first}, bytes.data());
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> records) {
    Bytes out;
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

CContents LoadBytes(const Bytes& bytes, std::optional<std::uint32_t> pageCount = std::nullopt) {
    testlib::TempDir dir;
    dir.Write("dwtk.dir", bytes);
    CContents contents;
    EXPECT_TRUE(contents.Load(dir.Path() / "dwtk.dir", pageCount));
    return contents;
}

TEST(Contents, RecordCoding) {
    Bytes bytes = Record(u"巻一", 3, 11, 25, 1);
    EXPECT_EQ(bytes[0], 0xFB);  // 巻 = U+5DFB, little-endian
    EXPECT_EQ(bytes[1], 0x5D);
    EXPECT_EQ(bytes[200], 3);
    EXPECT_EQ(bytes[204], 11);
    EXPECT_EQ(bytes[208], 25);
    EXPECT_EQ(bytes[212], 1);
    ContentsRecord r = DecodeContentsRecord(bytes.data());
    EXPECT_EQ(r.name, u"巻一");
    EXPECT_EQ(r.curFileName, 1);

    // Names are cut to 99 units, never inside a surrogate pair; a field
    // without a terminator is cut at its end.
    std::u16string longName(98, u'甲');
    longName += u"\xD840\xDC00";
    EncodeContentsRecord({longName, 1, 1, 1, 1}, bytes.data());
    EXPECT_EQ(DecodeContentsRecord(bytes.data()).name, std::u16string(98, u'甲'));
    std::fill(bytes.begin(), bytes.begin() + 200, 0x42);
    EXPECT_EQ(DecodeContentsRecord(bytes.data()).name.size(), 100u);
}

TEST(Contents, BuildsTheTree) {
    // Category, book, volume; a second category whose book must not join
    // the first.
    CContents c = LoadBytes(Join({Record(u"經部", 1, 1, 30, 1), Record(u"論語", 2, 1, 30, 1),
                                  Record(u"學而", 3, 1, 30, 1), Record(u"集部", 1, 31, 10, 1),
                                  Record(u"楚辭", 2, 31, 10, 1), Record(u"卷一", 3, 31, 10, 101)}));
    ASSERT_EQ(c.m_nRecordCount, 7);
    EXPECT_EQ(c.m_nodes[0], nullptr);
    ASSERT_EQ(c.m_pRoot->children.size(), 2u);
    const ContentsNodeTag& ji = *c.m_pRoot->children[1];
    EXPECT_EQ(ji.name, u"集部");
    ASSERT_EQ(ji.children.size(), 1u);
    EXPECT_EQ(ji.children[0]->name, u"楚辭");
    EXPECT_EQ(c.m_nodes[6]->parent, ji.children[0].get());
    EXPECT_EQ(c.FindPath({u"集部", u"楚辭", u"卷一"}), c.m_nodes[6]);
    EXPECT_EQ(c.FindPath({u"集部", u"論語"}), nullptr);
    EXPECT_EQ(FindNodeByRecord(c.m_pRoot.get(), c.m_records[5]), c.m_nodes[5]);
}

// A second file loaded into the same contents adds its entries after the
// first's, and the first's nodes stay where they were, names and children
// too.
TEST(Contents, SecondLoadAddsToTheTree) {
    testlib::TempDir dir;
    dir.Write("a.dir", Join({Record(u"經部", 1, 1, 30, 1), Record(u"論語", 2, 1, 30, 1),
                             Record(u"學而第一篇之上下左右", 3, 1, 30, 1)}));
    dir.Write("b.dir", Join({Record(u"集部", 1, 31, 10, 1), Record(u"楚辭", 2, 31, 10, 1)}));
    CContents c;
    ASSERT_TRUE(c.Load(dir.Path() / "a.dir"));
    const ContentsNodeTag* jing = c.m_nodes[1];
    const ContentsNodeTag* volume = c.m_nodes[3];
    ASSERT_TRUE(c.Load(dir.Path() / "b.dir"));
    ASSERT_EQ(c.m_nRecordCount, 6);
    EXPECT_EQ(c.m_nodes[1], jing);
    ASSERT_EQ(c.m_pRoot->children.size(), 2u);
    EXPECT_EQ(c.m_pRoot->children[0].get(), jing);
    EXPECT_EQ(c.m_pRoot->children[1]->name, u"集部");
    EXPECT_EQ(c.FindPath({u"經部", u"論語", u"學而第一篇之上下左右"}), volume);
    EXPECT_EQ(c.FindPath({u"集部", u"楚辭"}), c.m_nodes[5]);
    EXPECT_EQ(c.m_nodes[5]->parent, c.m_nodes[4]);
    EXPECT_EQ(volume->parent->parent, jing);
}

TEST(Contents, FirstRecordOfLevelTwoHasNoParent) {
    CContents c = LoadBytes(Join({Record(u"書", 2, 1, 5, 1), Record(u"巻", 3, 1, 5, 1)}));
    ASSERT_EQ(c.m_nRecordCount, 3);
    EXPECT_EQ(c.m_nodes[1]->parent, nullptr);
    EXPECT_TRUE(c.m_pRoot->children.empty());
    // Its volume finds no parent either: the search starts at the root.
    EXPECT_EQ(c.m_nodes[2]->parent, nullptr);
}

TEST(Contents, DamagedFiles) {
    // Levels outside 1..19 and a trailing partial record are ignored.
    Bytes bytes = Join({Record(u"a", 0, 1, 1, 1), Record(u"b", 1, 1, 1, 1), Record(u"c", 20, 1, 1, 1),
                        Record(u"d", -3, 1, 1, 1), Record(u"e", 19, 1, 1, 1)});
    bytes.resize(bytes.size() + 100, 0x11);
    CContents c = LoadBytes(bytes);
    ASSERT_EQ(c.m_nRecordCount, 3);
    EXPECT_EQ(c.m_records[1].name, u"b");
    EXPECT_EQ(c.m_records[2].name, u"e");
    // ...and said: three levels, a 100-byte tail.
    EXPECT_EQ(c.Damage().badLevels, 3u);
    EXPECT_EQ(c.Damage().tailBytes, 100u);
    EXPECT_EQ(DescribeContentsDamage(c.Damage()),
              u"階層が 1 から 19 の外の記録 3 件を読み飛ばしました。末尾の 100 バイトは記録の途中で切れています。");

    EXPECT_FALSE(LoadBytes(Join({Record(u"a", 1, 1, 1, 1)})).Damage().Any());

    CContents missing;
    EXPECT_FALSE(missing.Load("/nonexistent/dwtk.dir"));
    EXPECT_EQ(missing.m_nRecordCount, 1);
    EXPECT_EQ(LoadBytes({}).m_nRecordCount, 1);
}

// A record's page range must fit 32-bit page indexes (docID - 1 and
// docID + docNo - 1 are computed downstream) and, given the text store's
// page count, lie inside the store. A damaged range is emptied in its slot;
// the records around it keep theirs.
TEST(Contents, DamagedRangesAreEmptiedOrCut) {
    struct Case {
        const char* what;
        std::int32_t docID, docNo;
        std::optional<std::uint32_t> pageCount;
        std::int32_t wantID, wantNo;
    } cases[] = {
        {"well formed", 3, 4, std::nullopt, 3, 4},
        {"well formed, inside the store", 3, 4, 10u, 3, 4},
        {"the whole store", 1, 10, 10u, 1, 10},
        {"docID 0x80000001: first page INT32_MIN", INT32_MIN + 1, 5, std::nullopt, 1, 0},
        {"docID 0x80000001, store known", INT32_MIN + 1, 5, 10u, 1, 0},
        {"docID INT32_MIN", INT32_MIN, 1, std::nullopt, 1, 0},
        {"docID 0", 0, 3, std::nullopt, 1, 0},
        {"negative docNo", 5, -1, std::nullopt, 5, 0},
        {"docNo INT32_MIN", 5, INT32_MIN, 10u, 5, 0},
        {"last page INT32_MAX", INT32_MAX, 1, std::nullopt, INT32_MAX, 1},
        {"last page past INT32_MAX", INT32_MAX, 2, std::nullopt, INT32_MAX, 0},
        {"docNo INT32_MAX from page 2", 2, INT32_MAX, std::nullopt, 2, 0},
        {"runs past the store", 8, 5, 10u, 8, 3},
        {"starts past the store", 12, 5, 10u, 12, 0},
        {"empty, after the last page", 11, 0, 10u, 11, 0},
        {"no pages in the store", 1, 5, 0u, 1, 0},
        {"huge docNo cut to the store", 1, INT32_MAX, 10u, 1, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CContents c = LoadBytes(Join({Record(u"C", 1, 1, 2, 1), Record(u"V", 2, k.docID, k.docNo, 7),
                                      Record(u"W", 2, 2, 1, 1)}),
                                k.pageCount);
        ASSERT_EQ(c.m_nRecordCount, 4);
        const ContentsRecord& r = c.m_records[2];
        EXPECT_EQ(r.name, u"V");
        EXPECT_EQ(r.curFileName, 7);
        EXPECT_EQ(r.docID, k.wantID);
        EXPECT_EQ(r.docNo, k.wantNo);
        EXPECT_EQ(c.m_nodes[2]->docID, k.wantID);
        EXPECT_EQ(c.m_nodes[2]->docNo, k.wantNo);
        EXPECT_EQ(FindNodeByRecord(c.m_pRoot.get(), r), c.m_nodes[2]);
        // A correction is counted as damage.
        EXPECT_EQ(c.Damage().Any(), k.wantID != k.docID || k.wantNo != k.docNo);
        // The slot after it is untouched.
        EXPECT_EQ(c.m_records[3].name, u"W");
        EXPECT_EQ(c.m_records[3].docID, 2);
        EXPECT_EQ(c.m_nodes[3]->parent, c.m_nodes[1]);
    }
}

TEST(Contents, NamingOfAResultPage) {
    // Category of pages 0..29 (1-based 1..30): book A with volumes of 10 and
    // 20 pages, then book B.
    CContents c = LoadBytes(Join({Record(u"C", 1, 1, 40, 1), Record(u"A", 2, 1, 30, 1),
                                  Record(u"A1", 3, 1, 10, 1), Record(u"A2", 3, 11, 20, 5),
                                  Record(u"B", 2, 31, 10, 1), Record(u"B1", 3, 31, 10, 1)}));
    const ContentsNodeTag& cat = *c.m_nodes[1];
    const ContentsNodeTag& bookA = *c.m_nodes[2];
    const ContentsNodeTag& volA2 = *c.m_nodes[4];
    struct Case {
        const ContentsNodeTag* range;
        std::uint32_t page;
        std::u16string category, book;
        const ContentsNodeTag* volume;
    } cases[] = {
        {&cat, 0, u"C", u"A", c.m_nodes[3]},
        {&cat, 12, u"C", u"A", c.m_nodes[4]},
        {&cat, 35, u"C", u"B", c.m_nodes[6]},
        {&cat, 45, u"C", u"", nullptr},
        {&bookA, 12, u"C", u"A", c.m_nodes[4]},
        {&bookA, 35, u"C", u"A", nullptr},
        {&volA2, 12, u"C", u"A", c.m_nodes[4]},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(CategoryOf(k.page, *k.range), k.category);
        EXPECT_EQ(BookNameOf(k.page, *k.range), k.book);
        EXPECT_EQ(VolumeNodeOf(k.page, *k.range), k.volume);
    }
    // A row: page 12 is the third page of A2, whose first page is numbered 5.
    SearchNodeTag row = MakeResultRow(12, 3, cat);
    EXPECT_EQ(row.category, u"C");
    EXPECT_EQ(row.bookName, u"A");
    EXPECT_EQ(row.volumeName, u"A2");
    EXPECT_EQ(row.pageNo, 7);
    EXPECT_EQ(row.pageIndex, 12);
    EXPECT_EQ(row.hitCount, 3);
    EXPECT_TRUE(row.hasVolume);
    EXPECT_EQ(MakeResultRow(45, 1, cat).pageNo, 0);
    EXPECT_FALSE(MakeResultRow(45, 1, cat).hasVolume);
    EXPECT_TRUE(bookA.childrenOrdered);
    EXPECT_TRUE(volA2.HoldsPage(10));
    EXPECT_TRUE(volA2.HoldsPage(29));
    EXPECT_FALSE(volA2.HoldsPage(30));
    EXPECT_FALSE(volA2.HoldsPage(9));
}

}  // namespace

// Overlapping volumes: the first in file order that holds the page wins,
// as a walk over the children finds it.
TEST(Contents, OverlappingRangesKeepFileOrder) {
    CContents c = LoadBytes(Join({Record(u"C", 1, 1, 20, 1), Record(u"B", 2, 1, 20, 1),
                                  Record(u"V1", 3, 1, 10, 1), Record(u"V2", 3, 5, 10, 1),
                                  Record(u"V3", 3, 15, 6, 1)}));
    const ContentsNodeTag& book = *c.m_nodes[2];
    EXPECT_FALSE(book.childrenOrdered);
    EXPECT_EQ(VolumeNodeOf(6, book), c.m_nodes[3]);
    EXPECT_EQ(VolumeNodeOf(12, book), c.m_nodes[4]);
    EXPECT_EQ(VolumeNodeOf(19, *c.m_nodes[1]), c.m_nodes[5]);
    EXPECT_EQ(VolumeNodeOf(20, book), nullptr);
}

// Loading finds each parent without walking the tree; the parents must be
// those the walk (FindParentNode from the root) finds, for any sequence of
// levels, well formed or not.
TEST(Contents, ParentsEqualTheTreeWalk) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<int> levels;
        Bytes bytes;
        for (int i = 0; i < 40; ++i) {
            levels.push_back(1 + static_cast<int>(rng() % 5));
            Bytes r = Record(u"n", levels.back(), i + 1, 1, 1);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        CContents c = LoadBytes(bytes);
        ASSERT_EQ(c.m_nRecordCount, 41);

        // The walk, on a tree of its own: the nodes in a deque (they never
        // move), each parent's links in a vector of its own.
        ContentsNodeTag root;
        std::deque<ContentsNodeTag> nodes;
        std::map<const ContentsNodeTag*, std::vector<ContentsChild>> links;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ContentsNodeTag& node = nodes.emplace_back();
            node.level = levels[i];
            node.docID = static_cast<std::int32_t>(i + 1);
            ContentsNodeTag* parent = FindParentNode(&root, &node);
            node.parent = parent;
            if (parent) {
                std::vector<ContentsChild>& children = links[parent];
                children.emplace_back(&node);
                parent->children = children;
            }
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const ContentsNodeTag* expected = nodes[i].parent;
            const ContentsNodeTag* got = c.m_nodes[i + 1]->parent;
            ASSERT_EQ(got == nullptr, expected == nullptr) << trial << "/" << i;
            if (expected) {
                ASSERT_EQ(got->docID, expected->docID) << trial << "/" << i;
            }
        }
    }
}

// The node a search's range searches in is the one the walk of the tree
// finds from the root, also where records repeat each other's numbers (the
// first in the tree's order wins) and where a record hangs from no node
// (then an equal record that does wins, or none).
TEST(Contents, RangeNodeEqualsTheTreeWalk) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        Bytes bytes;
        for (int i = 0; i < 30; ++i) {
            // Few distinct numbers, so that records repeat; level 2 or 3
            // first now and then, so that some hang from nothing.
            const int level = 1 + static_cast<int>(rng() % 3);
            Bytes r = Record(u"n", level, 1 + static_cast<int>(rng() % 4), static_cast<int>(rng() % 2), 1);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        CContents c = LoadBytes(bytes);
        for (int slot = 0; slot <= c.m_nRecordCount; ++slot) {
            const ContentsNodeTag* walked =
                slot >= 1 && slot < c.m_nRecordCount
                    ? FindNodeByRecord(c.m_pRoot.get(), c.m_records[static_cast<std::size_t>(slot)])
                    : nullptr;
            ASSERT_EQ(c.FindRangeNode(slot), walked) << trial << "/" << slot;
        }
    }
    EXPECT_EQ(CContents().FindRangeNode(1), nullptr);
    EXPECT_EQ(CContents().FindRangeNode(-1), nullptr);
}
