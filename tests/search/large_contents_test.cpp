// Contents of hundreds of thousands of entries, far past what 16 bits count:
// every record is read, every page is named by the right entries whatever
// the range, the report links every volume by its slot, and a damaged file
// of that size loads what can be read and says what could not.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "search/contents.h"
#include "search/hit_distribution.h"
#include "search/keyword_search.h"
#include "search/result_links.h"
#include "search/result_rows.h"
#include "testlib/contents_fixture.h"
#include "testlib/temp_dir.h"

namespace {

// Ten categories of 1,000 books of 19 one-page volumes: 200,010 entries,
// 190,000 pages.
const std::vector<int> kBooks(10, 1000);
constexpr int kVolumes = 19;
constexpr std::uint32_t kPages = 190000;

std::u16string Numbered(char16_t what, int n) {
    const std::string digits = std::to_string(n);
    return what + std::u16string(digits.begin(), digits.end());
}

std::vector<std::uint8_t> Encode(const std::vector<ContentsRecord>& records) {
    std::vector<std::uint8_t> bytes(records.size() * kContentsRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        EncodeContentsRecord(records[i], bytes.data() + i * kContentsRecordSize);
    return bytes;
}

class LargeContents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        records = new std::vector<ContentsRecord>(testlib::GeneratedContents(kBooks, kVolumes));
        testlib::TempDir dir;
        testlib::WriteContentsFile(dir, *records);
        contents = new CContents;
        ASSERT_TRUE(contents->Load(dir.Path() / "dwtk.dir", kPages));
    }
    static void TearDownTestSuite() {
        delete contents;
        delete records;
    }

    // Pages spread over the whole collection, with those around 16 bits of
    // slots and pages and the ends.
    static std::vector<std::uint32_t> SamplePages() {
        std::vector<std::uint32_t> pages;
        for (std::uint32_t p = 0; p < kPages; p += 997) pages.push_back(p);
        for (std::uint32_t p : {9998u, 9999u, 62000u, 65535u, 65536u, 68000u, kPages - 1}) pages.push_back(p);
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        return pages;
    }

    static std::vector<ContentsRecord>* records;
    static CContents* contents;
};

std::vector<ContentsRecord>* LargeContents::records = nullptr;
CContents* LargeContents::contents = nullptr;

TEST_F(LargeContents, EveryRecordIsReadInItsSlot) {
    const CContents& c = *contents;
    ASSERT_EQ(records->size(), 200010u);
    ASSERT_EQ(c.m_nRecordCount, 200011);
    EXPECT_FALSE(c.Damage().Any());
    for (int slot = 1; slot < c.m_nRecordCount; ++slot) {
        const ContentsRecord& want = (*records)[static_cast<std::size_t>(slot - 1)];
        const ContentsRecord& got = c.m_records[static_cast<std::size_t>(slot)];
        ASSERT_EQ(got.name, want.name) << slot;
        ASSERT_EQ(got.level, want.level) << slot;
        ASSERT_EQ(got.docID, want.docID) << slot;
        ASSERT_EQ(got.docNo, want.docNo) << slot;
        ASSERT_EQ(c.SlotOf(c.m_nodes[static_cast<std::size_t>(slot)]), slot);
    }
    EXPECT_EQ(c.SlotOf(c.m_pRoot.get()), 0);
    EXPECT_EQ(c.SlotOf(nullptr), 0);
    ASSERT_EQ(c.m_pRoot->children.size(), 10u);
    for (const auto& category : c.m_pRoot->children) {
        ASSERT_EQ(category->children.size(), 1000u);
        EXPECT_TRUE(category->childrenOrdered);
    }
}

// A page is named by the same entries whatever range holds it, among them
// the ones past slot 65,535, where a 16-bit slot would have wrapped onto
// another entry.
TEST_F(LargeContents, PagesAreNamedByTheirOwnEntries) {
    const CContents& c = *contents;
    for (const std::uint32_t page : SamplePages()) {
        SCOPED_TRACE(page);
        const testlib::GeneratedPlace want = testlib::GeneratedPlaceOf(kBooks, kVolumes, page);
        ASSERT_NE(want.volumeSlot, 0);
        const ContentsNodeTag* volume = c.m_nodes[static_cast<std::size_t>(want.volumeSlot)];
        const ContentsNodeTag* book = c.m_nodes[static_cast<std::size_t>(want.bookSlot)];
        const ContentsNodeTag* category = c.m_nodes[static_cast<std::size_t>(want.categorySlot)];
        EXPECT_EQ(c.FindPath({Numbered(u'部', want.category), Numbered(u'書', want.book), Numbered(u'巻', want.volume)}),
                  volume);
        EXPECT_EQ(FindNodeByRecord(c.m_pRoot.get(), c.m_records[static_cast<std::size_t>(want.volumeSlot)]), volume);
        const std::uint32_t pages[] = {page};
        const std::uint32_t counts[] = {3};
        // No range: the top-level entry holding it; then each of its entries
        // as the range.
        for (const ContentsNodeTag* range : {static_cast<const ContentsNodeTag*>(nullptr), category, book, volume}) {
            ResultRows rows;
            EXPECT_EQ(CollectResults(pages, counts, &c, range, RowOrder::kByPageNumber, rows), 3);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].place.volume, volume);
            const SearchNodeTag named = NameRow(rows[0]);
            EXPECT_EQ(named.category, Numbered(u'部', want.category));
            EXPECT_EQ(named.bookName, Numbered(u'書', want.book));
            EXPECT_EQ(named.volumeName, Numbered(u'巻', want.volume));
            EXPECT_EQ(named.pageNo, 1);
        }
        // Another book's range does not list it.
        ResultRows rows;
        const ContentsNodeTag* other = c.m_nodes[static_cast<std::size_t>(want.bookSlot == 2 ? 22 : 2)];
        CollectResults(pages, counts, &c, other, RowOrder::kByPageNumber, rows);
        EXPECT_TRUE(rows.empty());
    }
}

// The distribution report's volume links carry the volumes' slots, and they
// read back as the same slots.
TEST_F(LargeContents, ReportLinksNameVolumesPastTheOldCeiling) {
    const CContents& c = *contents;
    const std::vector<std::uint32_t> pages = SamplePages();
    const std::vector<std::uint32_t> counts(pages.size(), 1);
    ResultRows rows;
    CollectResults(pages, counts, &c, nullptr, RowOrder::kAsFound, rows);
    ASSERT_EQ(rows.size(), pages.size());
    const std::vector<HitGroup> volumes =
        GroupResultRows(std::span<const ResultRow>(rows.data(), rows.size()), c, HitGrouping::kVolume, GroupOrder::kContents);
    ASSERT_EQ(volumes.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int slot = testlib::GeneratedPlaceOf(kBooks, kVolumes, pages[i]).volumeSlot;
        EXPECT_EQ(volumes[i].slot, slot) << pages[i];
        const std::string link = VolumeLink(slot);
        const std::optional<ResultLink> read = ParseResultLink(std::u16string(link.begin(), link.end()));
        ASSERT_TRUE(read.has_value()) << link;
        EXPECT_EQ(read->slot, slot);
    }
    EXPECT_GT(volumes.back().slot, 65535);
}

// A file of that size, damaged: what can be read is read, each kind of
// damage is counted, and every page still gets a place (or none) without a
// fault. Each row changes the generated file; the checks after it hold for
// any of them.
TEST(LargeContentsDamage, LoadsWhatCanBeReadAndSaysTheRest) {
    using Records = std::vector<ContentsRecord>;
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* what;
        void (*changeRecords)(Records& records);  // before they are encoded, or null
        void (*changeBytes)(Bytes& bytes);        // after, or null
        std::size_t records;                      // records read
        ContentsDamage damage;
    } cases[] = {
        {"cut inside its last record", nullptr, [](Bytes& bytes) { bytes.resize(bytes.size() - 116); }, 200009,
         {.tailBytes = 100}},
        {"absurd levels every 1,000th record",
         [](Records& records) {
             const std::int32_t levels[] = {INT32_MIN, -1, 0, 20, 1000000, INT32_MAX};
             for (std::size_t i = 500, k = 0; i < records.size(); i += 1000, ++k) records[i].level = levels[k % 6];
         },
         nullptr, 200010 - 200, {.badLevels = 200}},
        {"ranges no page index can hold, and past the store",
         [](Records& records) {
             for (std::size_t i = 7; i + 2 < records.size(); i += 5000) {
                 records[i].docID = INT32_MIN + static_cast<std::int32_t>(i);
                 records[i + 1].docNo = 1000000;
                 records[i + 2].docNo = INT32_MAX;
             }
         },
         nullptr, 200010, {.emptiedRanges = 82, .cutRanges = 41}},
        {"levels 1 to 19 over and over: the deepest nesting",
         [](Records& records) {
             for (std::size_t i = 0; i < records.size(); ++i) records[i].level = static_cast<std::int32_t>(i % 19) + 1;
         },
         nullptr, 200010, {}},
        {"every record a category",
         [](Records& records) {
             for (ContentsRecord& r : records) r.level = 1;
         },
         nullptr, 200010, {}},
        {"only zeros", nullptr, [](Bytes& bytes) { std::fill(bytes.begin(), bytes.end(), 0); }, 0,
         {.badLevels = 200010}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Records records = testlib::GeneratedContents(kBooks, kVolumes);
        if (k.changeRecords) k.changeRecords(records);
        Bytes bytes = Encode(records);
        if (k.changeBytes) k.changeBytes(bytes);
        testlib::TempDir dir;
        dir.Write("dwtk.dir", bytes);
        CContents c;
        ASSERT_TRUE(c.Load(dir.Path() / "dwtk.dir", kPages));
        EXPECT_EQ(static_cast<std::size_t>(c.m_nRecordCount - 1), k.records);
        EXPECT_EQ(c.Damage().badLevels, k.damage.badLevels);
        EXPECT_EQ(c.Damage().emptiedRanges, k.damage.emptiedRanges);
        EXPECT_EQ(c.Damage().cutRanges, k.damage.cutRanges);
        EXPECT_EQ(c.Damage().tailBytes, k.damage.tailBytes);
        EXPECT_EQ(c.Damage().surplusRecords, 0u);
        EXPECT_EQ(DescribeContentsDamage(c.Damage()).empty(), !c.Damage().Any());
        // Every slot has its node, in its place.
        for (int slot = 1; slot < c.m_nRecordCount; ++slot) {
            const ContentsNodeTag* node = c.m_nodes[static_cast<std::size_t>(slot)];
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(c.SlotOf(node), slot);
            ASSERT_TRUE(!node->parent || node->parent->level == node->level - 1);
        }
        // Every page placed, without a range and within the first entry.
        std::vector<std::uint32_t> pages;
        for (std::uint32_t p = 0; p < kPages; p += 37) pages.push_back(p);
        const std::vector<std::uint32_t> counts(pages.size(), 1);
        ResultRows rows;
        CollectResults(pages, counts, &c, nullptr, RowOrder::kByPageNumber, rows);
        EXPECT_EQ(rows.size(), pages.size());
        NameRows(std::span<const ResultRow>(rows.data(), rows.size()));
        if (c.m_nRecordCount > 1) {
            CollectResults(pages, counts, &c, c.m_nodes[1], RowOrder::kAsFound, rows);
            NameRows(std::span<const ResultRow>(rows.data(), rows.size()));
            DistributeHits(std::span<const ResultRow>(rows.data(), rows.size()), c, GroupOrder::kContents);
        }
    }
}

}  // namespace
