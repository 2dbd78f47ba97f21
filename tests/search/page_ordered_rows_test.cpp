#include "search/page_ordered_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "search/keyword_search.h"
#include "testlib/contents_fixture.h"

namespace {

using testlib::LoadContents;

// The page number a row is ordered by: its volume's, 0 without one.
std::uint32_t OrderNumber(const ResultRow& row) {
    return row.place.volume ? static_cast<std::uint32_t>(PageNumberIn(row.page, *row.place.volume)) : 0u;
}

// The oracle: the rows as found, sorted whole by a plain stable comparison
// sort on (page number unsigned, page index signed).
ResultRows FullSort(const std::vector<std::uint32_t>& pages, const std::vector<std::uint32_t>& counts,
                    const CContents& contents, const ContentsNodeTag* range) {
    ResultRows rows;
    CollectResults(pages, counts, &contents, range, RowOrder::kAsFound, rows);
    std::stable_sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
        const std::uint32_t aNo = OrderNumber(a), bNo = OrderNumber(b);
        if (aNo != bNo) return aNo < bNo;
        return static_cast<std::int32_t>(a.page) < static_cast<std::int32_t>(b.page);
    });
    return rows;
}

std::string Describe(const ResultRow& row) {
    return std::to_string(row.page) + "/" + std::to_string(row.hits) + "/" +
           std::to_string(reinterpret_cast<std::uintptr_t>(row.place.category)) + "," +
           std::to_string(reinterpret_cast<std::uintptr_t>(row.place.book)) + "," +
           std::to_string(reinterpret_cast<std::uintptr_t>(row.place.volume));
}

template <class Rows>
std::vector<std::string> Describe(const Rows& rows) {
    std::vector<std::string> out;
    for (const ResultRow& row : rows) out.push_back(Describe(row));
    return out;
}

std::vector<std::uint32_t> Iota(std::uint32_t from, std::uint32_t count) {
    std::vector<std::uint32_t> pages(count);
    std::iota(pages.begin(), pages.end(), from);
    return pages;
}

std::vector<std::uint32_t> Join(std::vector<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> pages;
    for (const auto& part : parts) pages.insert(pages.end(), part.begin(), part.end());
    return pages;
}

// Five volumes of 60 pages, every one numbered from 1 (pages 0-299); a book
// without volumes (300-339); a second category whose one volume is numbered
// from 65,000 (340-399). Pages from 400 on lie outside the contents.
CContents ManyVolumes() {
    return LoadContents({{u"集部", 1, 1, 340, 1},
                         {u"詩", 2, 1, 300, 1},
                         {u"一", 3, 1, 60, 1},
                         {u"二", 3, 61, 60, 1},
                         {u"三", 3, 121, 60, 1},
                         {u"四", 3, 181, 60, 1},
                         {u"五", 3, 241, 60, 1},
                         {u"詞", 2, 301, 40, 1},
                         {u"史部", 1, 341, 60, 1},
                         {u"記", 2, 341, 60, 1},
                         {u"卷", 3, 341, 60, 65000}});
}

// One volume as long as page indexes allow, numbered from 65,000: its last
// pages have numbers past 2^31 (negative as the rows store them).
constexpr std::uint32_t kLongVolumePages = 0x7FFFFFFF;
CContents LongVolume() {
    return LoadContents({{u"C", 1, 1, 0x7FFFFFFF, 1}, {u"B", 2, 1, 0x7FFFFFFF, 1}, {u"V", 3, 1, 0x7FFFFFFF, 65000}});
}

// Every slice asked for as the list asks (each list page of 100, the last
// one partial), a few that straddle list pages, and every row, first rows
// of each volume included, against the full sort.
TEST(PageOrderedRows, AgreesWithAFullSort) {
    const CContents many = ManyVolumes();
    const CContents longVolume = LongVolume();
    std::vector<std::uint32_t> shuffled = Iota(0, 420);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    const std::uint32_t lastPage = kLongVolumePages - 1;
    struct Case {
        const char* what;
        const CContents* contents;
        std::vector<std::u16string> range;  // a path; empty: the whole collection
        std::vector<std::uint32_t> pages;
    } cases[] = {
        // Each number 1-60 five times over: list pages end inside runs of
        // equal numbers.
        {"equal numbers across volumes", &many, {u"集部", u"詩"}, Iota(0, 300)},
        {"equal numbers, every other page", &many, {u"集部"}, Join({Iota(0, 300), Iota(310, 5)})},
        // 45 pages numbered 0 (a book without volumes, outside the contents).
        {"pages outside every volume", &many, {}, Join({Iota(250, 100), Iota(400, 25)})},
        {"only pages outside every volume", &many, {}, Join({Iota(300, 40), Iota(500, 70)})},
        {"numbers far apart, whole collection", &many, {}, Iota(0, 420)},
        {"last list page partial", &many, {}, Iota(0, 251)},
        {"a hundred rows", &many, {}, Iota(0, 100)},
        {"one row", &many, {u"史部"}, {345}},
        {"range holds none", &many, {u"史部"}, Iota(0, 50)},
        {"pages outside the range before it", &many, {u"史部"}, Join({Iota(0, 50), {345}})},
        {"numbers past 2^31", &longVolume, {}, Iota(lastPage - 249, 250)},
        {"numbers past 2^31 and small ones", &longVolume, {}, Join({Iota(0, 120), Iota(lastPage - 130, 131)})},
        {"pages repeated", &many, {}, Join({Iota(0, 70), Iota(60, 70), Iota(100, 80)})},
        {"out of index order", &many, {}, shuffled},
        {"past 2^31 as page indexes", &many, {}, Join({Iota(0, 150), {0x80000001u, 0xFFFFFFFEu}})},
    };
    // Rows that took the lists of the cases before: what they held must
    // not show.
    PageOrderedRows reused;
    for (const Case& k : cases) for (const bool taking : {false, true}) {
        const std::string what = std::string(k.what) + (taking ? ", lists taken" : "");
        const ContentsNodeTag* range = k.range.empty() ? nullptr : k.contents->FindPath(k.range);
        ASSERT_TRUE(k.range.empty() || range) << what;
        std::vector<std::uint32_t> counts(k.pages.size());
        std::iota(counts.begin(), counts.end(), 1u);  // tells equal pages apart
        const ResultRows expected = FullSort(k.pages, counts, *k.contents, range);

        PageOrderedRows fresh;
        PageOrderedRows& rows = taking ? reused : fresh;
        std::int64_t total = 0;
        if (taking) {
            platform::LargeVector<std::uint32_t> pages(k.pages.begin(), k.pages.end());
            platform::LargeVector<std::uint32_t> hits(counts.begin(), counts.end());
            total = rows.CollectTaking(pages, hits, k.contents, range);
            EXPECT_TRUE(pages.empty() && hits.empty()) << what;
        } else {
            total = rows.Collect(k.pages, counts, k.contents, range);
        }
        ASSERT_EQ(rows.size(), expected.size()) << what;
        std::int64_t expectedTotal = 0;
        for (const ResultRow& row : expected) expectedTotal += row.hits;
        EXPECT_EQ(total, expectedTotal) << what;
        EXPECT_EQ(rows.TotalHits(), expectedTotal) << what;

        const std::size_t n = expected.size();
        struct Slice {
            std::size_t first, count;
        };
        std::vector<Slice> slices;
        for (int page = 1; page <= ListPageCount(n); ++page)
            slices.push_back({static_cast<std::size_t>(page - 1) * kRowsPerListPage, kRowsPerListPage});
        for (Slice odd : {Slice{0, 1}, Slice{37, 100}, Slice{95, 10}, Slice{n / 2, 3}, Slice{n ? n - 1 : 0, 5},
                          Slice{n, 10}, Slice{n + 50, 10}, Slice{0, n + 1}, Slice{3, 0}})
            slices.push_back(odd);
        for (const Slice& s : slices) {
            const std::size_t from = std::min(s.first, n), to = std::min(n, s.first + std::min(s.count, n));
            const ResultRows want(expected.begin() + from, expected.begin() + std::max(from, to));
            EXPECT_EQ(Describe(rows.Slice(s.first, s.count)), Describe(want))
                << what << ": from " << s.first << ", " << s.count;
        }
        EXPECT_EQ(Describe(rows.AllRows()), Describe(expected)) << what;

        std::vector<const ContentsNodeTag*> volumes{nullptr};
        for (const ContentsNodeTag* node : k.contents->m_nodes)
            if (node) volumes.push_back(node);
        for (const ContentsNodeTag* volume : volumes) {
            auto first = std::find_if(expected.begin(), expected.end(),
                                      [volume](const ResultRow& row) { return row.place.volume == volume; });
            const std::optional<ResultRow> found = rows.FirstRowOfVolume(volume);
            ASSERT_EQ(found.has_value(), first != expected.end()) << what;
            if (found) {
                EXPECT_EQ(Describe(*found), Describe(*first)) << what;
            }
        }
    }
}

// Rows given in order keep it, and collecting again replaces them.
TEST(PageOrderedRows, KeepsGivenRowsAndStartsAfreshOnEachCollect) {
    const CContents many = ManyVolumes();
    const ContentsNodeTag* volume = many.FindPath({u"集部", u"詩", u"二"});
    ASSERT_TRUE(volume);
    ResultRows given;
    for (std::uint32_t i = 0; i < 230; ++i) given.push_back({500 - i, i, {nullptr, nullptr, i % 2 ? volume : nullptr}});
    PageOrderedRows rows;
    rows.Assign(given);
    EXPECT_EQ(rows.TotalHits(), 229 * 230 / 2);
    EXPECT_EQ(Describe(rows.Slice(200, 100)), Describe(ResultRows(given.begin() + 200, given.end())));
    EXPECT_EQ(Describe(rows.AllRows()), Describe(given));
    EXPECT_EQ(rows.FirstRowOfVolume(volume)->page, 499u);

    std::vector<std::uint32_t> pages{61, 0}, counts{4, 5};
    EXPECT_EQ(rows.Collect(pages, counts, &many, nullptr), 9);
    EXPECT_EQ(Describe(rows.AllRows()), Describe(FullSort(pages, counts, many, nullptr)));
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.TotalHits(), 0);
    EXPECT_TRUE(rows.Slice(0, 100).empty());
    EXPECT_FALSE(rows.FirstRowOfVolume(volume).has_value());
}

}  // namespace
