#include "testlib/contents_fixture.h"
#include "search/keyword_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "search/hit_context.h"
#include "search/mini_data_set.h"
#include "store/text_part.h"

namespace {

using testlib::LoadContents;
using Entry = testlib::ContentsEntry;

// Pages 0-2: 集部/詩/卷一 (numbers 1-3); 3-7: 集部/詩/卷二 (numbers 1-5);
// 8-9: 集部/詞, a book without volumes; 10-11: 史部/記/卷一 (numbers 7, 8);
// page 12 lies outside the contents.
CContents TwoCategories() {
    return LoadContents({{u"集部", 1, 1, 10, 1},
                         {u"詩", 2, 1, 8, 1},
                         {u"卷一", 3, 1, 3, 1},
                         {u"卷二", 3, 4, 5, 1},
                         {u"詞", 2, 9, 2, 1},
                         {u"史部", 1, 11, 2, 1},
                         {u"記", 2, 11, 2, 1},
                         {u"卷一", 3, 11, 2, 7}});
}

// The rows collected and named, as a list shows them.
std::int64_t CollectResults(const std::vector<std::uint32_t>& pages, const std::vector<std::uint32_t>& counts,
                            const CContents* contents, const ContentsNodeTag* range, RowOrder order,
                            std::vector<SearchNodeTag>& rows) {
    ResultRows found;
    const std::int64_t total = ::CollectResults(pages, counts, contents, range, order, found);
    rows = NameRows(found);
    return total;
}

std::vector<std::int32_t> PagesOf(const ResultRows& rows) {
    std::vector<std::int32_t> pages;
    for (const auto& row : rows) pages.push_back(static_cast<std::int32_t>(row.page));
    return pages;
}

std::vector<std::int32_t> PagesOf(const std::vector<SearchNodeTag>& rows) {
    std::vector<std::int32_t> pages;
    for (const auto& row : rows) pages.push_back(row.pageIndex);
    return pages;
}

void ExpectSameRow(const SearchNodeTag& actual, const SearchNodeTag& expected, std::uint32_t page) {
    EXPECT_EQ(actual.category, expected.category) << page;
    EXPECT_EQ(actual.bookName, expected.bookName) << page;
    EXPECT_EQ(actual.volumeName, expected.volumeName) << page;
    EXPECT_EQ(actual.pageIndex, expected.pageIndex) << page;
    EXPECT_EQ(actual.pageNo, expected.pageNo) << page;
    EXPECT_EQ(actual.hitCount, expected.hitCount) << page;
    EXPECT_EQ(actual.hasVolume, expected.hasVolume) << page;
}

TEST(TextPart, MapsPanelNumbersToFileSets) {
    struct Case {
        TextPart part;
        int fileSet, scope;
    } cases[] = {
        {TextPart::kFullText, 0, 0},
        {TextPart::kMainText, 2, 1},
        {TextPart::kAnnotations, 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSetOf(c.part), c.fileSet) << c.scope;
        EXPECT_EQ(ScopeOf(c.part), c.scope);
        EXPECT_EQ(TextPartOfScope(c.scope), c.part);
    }
    EXPECT_EQ(FileSetOf(TextPart::kMainText), 2);
    EXPECT_EQ(FileSetOf(TextPart::kAnnotations), 1);
    for (int scope : {-1, 3, 100}) EXPECT_FALSE(TextPartOfScope(scope).has_value()) << scope;
}

TEST(CollectResults, NamesPagesWithinTheRange) {
    CContents c = TwoCategories();
    const ContentsNodeTag* category = c.FindPath({u"集部"});
    const ContentsNodeTag* book = c.FindPath({u"集部", u"詩"});
    const ContentsNodeTag* volume = c.FindPath({u"集部", u"詩", u"卷二"});
    ASSERT_TRUE(category && book && volume);
    struct Case {
        const ContentsNodeTag* range;
        std::uint32_t page;
        bool listed;
        std::u16string category, book, volume;
        std::int32_t pageNo;
    } cases[] = {
        {category, 1, true, u"集部", u"詩", u"卷一", 2},
        {category, 7, true, u"集部", u"詩", u"卷二", 5},
        {category, 8, true, u"集部", u"詞", u"", 0},
        {category, 10, false, u"", u"", u"", 0},
        {book, 3, true, u"集部", u"詩", u"卷二", 1},
        {book, 8, false, u"", u"", u"", 0},
        {volume, 5, true, u"集部", u"詩", u"卷二", 3},
        {volume, 2, false, u"", u"", u"", 0},
        {volume, 12, false, u"", u"", u"", 0},
    };
    for (const auto& k : cases) {
        std::vector<SearchNodeTag> rows;
        std::int64_t total = CollectResults({k.page}, {4}, &c, k.range, RowOrder::kAsFound, rows);
        if (!k.listed) {
            EXPECT_TRUE(rows.empty()) << k.page;
            EXPECT_EQ(total, 0) << k.page;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << k.page;
        EXPECT_EQ(total, 4);
        const auto page = static_cast<std::int32_t>(k.page);
        ExpectSameRow(rows[0], {k.category, k.book, k.volume, page, k.pageNo, 4, !k.volume.empty()}, k.page);
    }
}

TEST(CollectResults, PageNumberCountsFromTheVolumesFirstPage) {
    // Record index 101 is the second page of a volume starting at record 99
    // (docID 100) whose first page is numbered 5.
    CContents c = LoadContents({{u"C", 1, 100, 5, 5}, {u"B", 2, 100, 5, 5}, {u"V", 3, 100, 5, 5}});
    for (const ContentsNodeTag* range : {c.FindPath({u"C"}), c.FindPath({u"C", u"B"}), c.FindPath({u"C", u"B", u"V"})}) {
        std::vector<SearchNodeTag> rows;
        CollectResults({101}, {1}, &c, range, RowOrder::kAsFound, rows);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].pageNo, 7);
        EXPECT_TRUE(rows[0].hasVolume);
    }
}

TEST(CollectResults, OrdersByPageNumberThenPageIndex) {
    CContents c = TwoCategories();
    const ContentsNodeTag* category = c.FindPath({u"集部"});
    const ContentsNodeTag* book = c.FindPath({u"集部", u"詩"});
    struct Case {
        const char* what;
        const ContentsNodeTag* range;
        std::vector<std::uint32_t> pages;
        std::vector<std::int32_t> expected;
    } cases[] = {
        // Numbers 3 (卷一), 1 (卷二), 2 (卷一).
        {"numbers across volumes", book, {2, 3, 1}, {3, 1, 2}},
        // Pages 0 and 3 are both numbered 1, pages 4 and 1 both 2.
        {"equal numbers by page index", book, {3, 4, 0, 1}, {0, 3, 1, 4}},
        // Page 8 is in no volume: number 0 comes first.
        {"no volume first", category, {7, 8, 0}, {8, 0, 7}},
        {"whole collection", nullptr, {11, 10, 12, 2}, {12, 2, 10, 11}},
    };
    for (const auto& k : cases) {
        std::vector<std::uint32_t> counts(k.pages.size(), 1);
        std::vector<SearchNodeTag> rows;
        CollectResults(k.pages, counts, &c, k.range, RowOrder::kByPageNumber, rows);
        EXPECT_EQ(PagesOf(rows), k.expected) << k.what;
        CollectResults(k.pages, counts, &c, k.range, RowOrder::kAsFound, rows);
        EXPECT_EQ(PagesOf(rows), std::vector<std::int32_t>(k.pages.begin(), k.pages.end())) << k.what;
    }
}

// A plain comparison sort of the rows is the oracle for the order, on page
// numbers and page indexes that differ in several bytes (a volume numbered
// from 65,000, pages outside the contents, page indexes that are negative as
// the rows store them) listed in a shuffled order.
TEST(CollectResults, PageNumberOrderAgreesWithComparisonSort) {
    CContents c = LoadContents({{u"C", 1, 1, 2000, 1},
                                {u"B", 2, 1, 2000, 1},
                                {u"V1", 3, 1, 1000, 65000},
                                {u"V2", 3, 1001, 1000, 1}});
    std::vector<std::uint32_t> pages(2100);
    std::iota(pages.begin(), pages.end(), 0u);
    pages.push_back(0x80000005u);
    pages.push_back(0xFFFFFFF0u);
    std::shuffle(pages.begin(), pages.end(), std::mt19937(7));
    std::vector<std::uint32_t> counts(pages.size(), 1);
    std::vector<SearchNodeTag> rows;
    CollectResults(pages, counts, &c, nullptr, RowOrder::kByPageNumber, rows);
    std::vector<SearchNodeTag> expected;
    CollectResults(pages, counts, &c, nullptr, RowOrder::kAsFound, expected);
    std::sort(expected.begin(), expected.end(), [](const SearchNodeTag& a, const SearchNodeTag& b) {
        const auto aNo = static_cast<std::uint32_t>(a.pageNo), bNo = static_cast<std::uint32_t>(b.pageNo);
        return aNo != bNo ? aNo < bNo : a.pageIndex < b.pageIndex;
    });
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(PagesOf(rows), PagesOf(expected));
    EXPECT_EQ(rows.back().pageNo, 65999);
}

// The order against a stable comparison sort of the rows as found, on
// lists as the engine gives them (by page index, where a counting pass over
// the page numbers orders them) and on lists where that pass may not serve:
// out of index order, past 2^31 (negative as the rows store them), numbers
// spread far wider than the list. Equal pages keep their list order (their
// hit counts tell them apart).
TEST(CollectResults, PageNumberOrderIsStable) {
    // Volumes of 3, 4 and 5 pages numbered from 1, 1 and 65,000; and one of
    // a million pages before one of five.
    CContents c = LoadContents({{u"C", 1, 1, 12, 1},
                                {u"B", 2, 1, 12, 1},
                                {u"V1", 3, 1, 3, 1},
                                {u"V2", 3, 4, 4, 1},
                                {u"V3", 3, 8, 5, 65000}});
    CContents far = LoadContents({{u"C", 1, 1, 1000005, 1},
                                  {u"B", 2, 1, 1000005, 1},
                                  {u"V1", 3, 1, 1000000, 1},
                                  {u"V2", 3, 1000001, 5, 1}});
    struct Case {
        const char* what;
        const CContents* contents;
        std::vector<std::uint32_t> pages;
    } cases[] = {
        {"by index", &c, {0, 1, 2, 3, 4, 5, 6}},
        {"by index, pages repeated", &c, {0, 0, 1, 3, 3, 3, 4, 6, 6}},
        {"by index, outside every volume", &c, {0, 3, 12, 13, 20}},
        {"out of index order", &c, {4, 3, 0, 6, 1, 1}},
        {"past 2^31", &c, {0, 3, 5, 0x80000001u, 0xFFFFFFFEu}},
        {"numbers far apart", &far, {0, 500000, 999999, 1000000, 1000002}},
    };
    for (const auto& k : cases) {
        std::vector<std::uint32_t> counts(k.pages.size());
        std::iota(counts.begin(), counts.end(), 1u);
        std::vector<SearchNodeTag> rows, expected;
        CollectResults(k.pages, counts, k.contents, nullptr, RowOrder::kByPageNumber, rows);
        CollectResults(k.pages, counts, k.contents, nullptr, RowOrder::kAsFound, expected);
        std::stable_sort(expected.begin(), expected.end(), [](const SearchNodeTag& a, const SearchNodeTag& b) {
            const auto aNo = static_cast<std::uint32_t>(a.pageNo), bNo = static_cast<std::uint32_t>(b.pageNo);
            return aNo != bNo ? aNo < bNo : a.pageIndex < b.pageIndex;
        });
        auto hitsOf = [](const std::vector<SearchNodeTag>& r) {
            std::vector<std::int32_t> hits;
            for (const SearchNodeTag& row : r) hits.push_back(row.hitCount);
            return hits;
        };
        EXPECT_EQ(hitsOf(rows), hitsOf(expected)) << k.what;
        EXPECT_EQ(PagesOf(rows), PagesOf(expected)) << k.what;
    }
}

TEST(CollectResults, WithoutRangeNamesEachPageInItsTopEntry) {
    CContents c = TwoCategories();
    std::vector<SearchNodeTag> rows;
    std::int64_t total = CollectResults({12, 9, 11, 4}, {1, 2, 3, 4}, &c, nullptr, RowOrder::kAsFound, rows);
    EXPECT_EQ(total, 10);
    ASSERT_EQ(rows.size(), 4u);
    ExpectSameRow(rows[0], SearchNodeTag{u"", u"", u"", 12, 0, 1, false}, 12);
    ExpectSameRow(rows[1], SearchNodeTag{u"集部", u"詞", u"", 9, 0, 2, false}, 9);
    ExpectSameRow(rows[2], SearchNodeTag{u"史部", u"記", u"卷一", 11, 8, 3, true}, 11);
    ExpectSameRow(rows[3], SearchNodeTag{u"集部", u"詩", u"卷二", 4, 2, 4, true}, 4);

    // Without contents nothing is named; the total goes beyond 32 bits.
    total = CollectResults({3, 5}, {3000000000u, 3000000000u}, nullptr, nullptr, RowOrder::kByPageNumber, rows);
    EXPECT_EQ(total, 6000000000);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_TRUE(row.category.empty() && row.bookName.empty() && row.volumeName.empty());
        EXPECT_EQ(row.pageNo, 0);
        EXPECT_FALSE(row.hasVolume);
    }
    EXPECT_EQ(PagesOf(rows), (std::vector<std::int32_t>{3, 5}));

    // A longer list is cut to the shorter.
    total = CollectResults({0, 1, 2}, {5}, &c, nullptr, RowOrder::kAsFound, rows);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(PagesOf(rows), std::vector<std::int32_t>{0});
}

// The plain naming (MakeResultRow over TopEntryOf) is the oracle for every
// page, on categories whose volumes are in order (with an empty volume and a
// gap) and on one where they overlap across books (the first in file order
// wins).
TEST(CollectResults, AgreesWithPlainNamingOnEveryPage) {
    const CContents contents[] = {
        TwoCategories(),
        LoadContents({{u"C", 1, 1, 30, 1},
                      {u"A", 2, 1, 10, 1},
                      {u"A1", 3, 5, 5, 3},
                      {u"B", 2, 11, 10, 1},
                      {u"B1", 3, 3, 4, 9},
                      {u"B2", 3, 12, 20, 1},
                      {u"D", 1, 31, 10, 1},
                      {u"E", 2, 31, 10, 1},
                      {u"E1", 3, 31, 0, 1},
                      {u"E2", 3, 31, 3, 4},
                      {u"E3", 3, 36, 5, 2}}),
    };
    for (const CContents& c : contents) {
        std::vector<std::uint32_t> pages(40);
        std::iota(pages.begin(), pages.end(), 0u);
        std::vector<std::uint32_t> counts(pages.size(), 1);
        std::vector<SearchNodeTag> rows;
        CollectResults(pages, counts, &c, nullptr, RowOrder::kAsFound, rows);
        ASSERT_EQ(rows.size(), pages.size());
        for (std::uint32_t page : pages) {
            const ContentsNodeTag* top = TopEntryOf(c, page);
            SearchNodeTag expected = top ? MakeResultRow(page, 1, *top) : SearchNodeTag{};
            expected.pageIndex = static_cast<std::int32_t>(page);
            expected.hitCount = 1;
            ExpectSameRow(rows[page], expected, page);
        }
    }
}

TEST(ListPages, SplitsRowsIntoHundreds) {
    struct Case {
        std::size_t rows;
        int pageCount;
        int listPage;
        std::int32_t first;  // page index of the first row shown
        std::size_t shown;
    } cases[] = {
        {250, 3, 1, 0, 100},  {250, 3, 2, 100, 100}, {250, 3, 3, 200, 50},
        {250, 3, 4, 0, 0},    {250, 3, 0, 0, 0},     {250, 3, -1, 0, 0},
        {100, 1, 1, 0, 100},  {100, 1, 2, 0, 0},     {101, 2, 2, 100, 1},
        {0, 0, 1, 0, 0},      {1, 1, 1, 0, 1},
    };
    for (const auto& k : cases) {
        std::vector<SearchNodeTag> rows(k.rows);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].pageIndex = static_cast<std::int32_t>(i);
        EXPECT_EQ(ListPageCount(k.rows), k.pageCount) << k.rows;
        std::span<const SearchNodeTag> shown = ListPageRows(rows, k.listPage);
        ASSERT_EQ(shown.size(), k.shown) << k.rows << " page " << k.listPage;
        if (!shown.empty()) {
            EXPECT_EQ(shown.front().pageIndex, k.first);
            EXPECT_EQ(shown.back().pageIndex, k.first + static_cast<std::int32_t>(k.shown) - 1);
        }
    }
}

TEST(SearchRequest, ReadsTheTypedKeywordOnce) {
    struct Case {
        std::u16string typed, keyword;
        int words;
    } cases[] = {
        {u"明月\u3000故鄉", u"明月 故鄉", 2},
        {u"\u3000\u3000明 月\u3000", u"  明 月 ", 2},
        {u"明*月 ?", u"明*月 ?", 2},
        {u"明a", u"明a", 0},  // refused: ASCII other than * and ?
        {u"", u"", 0},
        // Full-width forms typed in an input method's full-width mode.
        {u"明＊月", u"明*月", 1},
        {u"＊\u3000？", u"* ？", 2},  // ？ is read by the word itself
        {u"明＊＊月＊", u"明**月*", 1},
        // Compatibility ideographs as the unified ideographs they stand for,
        // a supplementary one made one unit.
        {u"\uF9D1經", u"六經", 1},
        {u"\U0002F800\U0002FA1D", u"丽\U0002A600", 1},
        {u"\uFA0E \uFADA", u"\uFA0E \uFADA", 2},  // a unified one and an unassigned one stay
        {u"\uF9D1a", u"六a", 0},
        // A lone surrogate is kept (the word drops it).
        {u"明\xD800月", u"明\xD800月", 1},
    };
    for (const Case& c : cases) {
        const SearchRequest request(c.typed, MatchMode::kOr, false);
        EXPECT_EQ(request.Keyword(), c.keyword);
        EXPECT_EQ(request.Words(), c.words);
        EXPECT_EQ(request.Searchable(), c.words > 0);
        EXPECT_EQ(request.Mode(), MatchMode::kOr);
        EXPECT_FALSE(request.Variants());
    }
}

class KeywordSearch : public ::testing::Test {
protected:
    void SetUp() override {
        testlib::WriteMiniDataSet(dir, {u"明月故鄉", u"春風", u"明月明月", u"故鄉", u"明月"});
        ASSERT_TRUE(OpenTextPart(index, dir.U16(), TextPart::kFullText));
    }
    SearchResults Run(const std::u16string& keyword, MatchMode mode = MatchMode::kAnd) {
        return RunKeywordSearch(index, {keyword, mode, true}, nullptr, nullptr, RowOrder::kAsFound);
    }
    testlib::TempDir dir;
    CIndex index;
};

TEST_F(KeywordSearch, FindsPagesAndHitTotals) {
    struct Case {
        std::u16string keyword;
        MatchMode mode;
        std::u16string keywordAfter;
        std::vector<std::int32_t> pages;
        std::int64_t totalHits;
    } cases[] = {
        {u"明月\u3000故鄉", MatchMode::kAnd, u"明月\u3000故鄉", {0}, 2},
        {u"明月 故鄉", MatchMode::kAnd, u"明月\u3000故鄉", {0}, 2},
        {u"明月", MatchMode::kAnd, u"明月", {0, 2, 4}, 4},
        {u"春風\u3000故鄉", MatchMode::kOr, u"春風\u3000故鄉", {0, 1, 3}, 3},
    };
    for (const auto& k : cases) {
        SearchResults results = Run(k.keyword, k.mode);
        EXPECT_TRUE(results.accepted);
        EXPECT_EQ(results.keyword, k.keywordAfter);
        std::vector<std::int32_t> pages = PagesOf(results.rows);
        std::sort(pages.begin(), pages.end());
        EXPECT_EQ(pages, k.pages);
        EXPECT_EQ(results.totalHits, k.totalHits);
    }
}

TEST_F(KeywordSearch, RejectedKeywordListsThePreviousResultsAgain) {
    SearchResults first = Run(u"明月");
    ASSERT_TRUE(first.accepted);
    SearchResults rejected = Run(u"明a");
    EXPECT_FALSE(rejected.accepted);
    EXPECT_EQ(rejected.keyword, u"明a");
    EXPECT_EQ(PagesOf(rejected.rows), PagesOf(first.rows));
    EXPECT_EQ(rejected.totalHits, first.totalHits);
}

TEST_F(KeywordSearch, ClosedDataSetGivesNoRows) {
    ASSERT_FALSE(Run(u"明月").rows.empty());
    index.Close();
    // The lists of the search before closing are not listed, not even for a
    // rejected keyword.
    for (const std::u16string keyword : {u"明a", u"明月"}) {
        SearchResults results = Run(keyword);
        EXPECT_TRUE(results.rows.empty());
        EXPECT_EQ(results.totalHits, 0);
    }
    CIndex never;
    EXPECT_TRUE(RunKeywordSearch(never, {u"明月"}, nullptr, nullptr, RowOrder::kAsFound).rows.empty());
}

// What an input method's full-width mode types finds what its plain form
// finds: ＊ as "*", a compatibility ideograph as its unified ideograph, with
// or without variants, and every row's hits are those the result page
// marks.
TEST(KeywordSearchForms, FullWidthAndCompatibilityFormsFindWhatThePlainFormsFind) {
    testlib::TempDir dir;
    // 六 and 陸 are variants of each other; page 6 has 六 as its
    // compatibility ideograph.
    testlib::WriteMiniDataSet(dir, {u"明月", u"明日之月", u"六經", u"陸經六", u"丽水", u"春風", u"\uF9D1經"},
                              {{U'六', U'陸'}});
    CIndex index;
    ASSERT_TRUE(OpenTextPart(index, dir.U16(), TextPart::kFullText));
    struct Case {
        std::u16string typed, plain;
        MatchMode mode;
    } cases[] = {
        {u"明＊月", u"明*月", MatchMode::kAnd},
        {u"＊明＊＊月＊", u"*明**月*", MatchMode::kAnd},
        {u"\uF9D1", u"六", MatchMode::kAnd},
        {u"\uF9D1經 明＊月", u"六經 明*月", MatchMode::kOr},
        {u"\uF9D1?", u"六?", MatchMode::kAnd},
        {u"\U0002F800水", u"丽水", MatchMode::kAnd},
    };
    for (const Case& c : cases) {
        for (bool variants : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.typed.size() << " units, variants " << variants);
            const SearchResults typed =
                RunKeywordSearch(index, {c.typed, c.mode, variants}, nullptr, nullptr, RowOrder::kAsFound);
            const SearchResults plain =
                RunKeywordSearch(index, {c.plain, c.mode, variants}, nullptr, nullptr, RowOrder::kAsFound);
            ASSERT_TRUE(typed.accepted);
            EXPECT_EQ(typed.keyword, plain.keyword);
            EXPECT_EQ(PagesOf(typed.rows), PagesOf(plain.rows));
            EXPECT_EQ(typed.totalHits, plain.totalHits);
            EXPECT_GT(typed.totalHits, 0);
            for (const ResultRow& row : typed.rows) {
                const auto snippets = GetHitsInContext(index, static_cast<std::int32_t>(row.page), typed.keyword,
                                                       TextPart::kFullText, variants, 2);
                EXPECT_EQ(snippets.size(), row.hits) << "page " << row.page;
            }
        }
    }
    // With variants, 六 typed as its compatibility ideograph finds 陸 too.
    const SearchResults six =
        RunKeywordSearch(index, {u"\uF9D1經", MatchMode::kAnd, true}, nullptr, nullptr, RowOrder::kAsFound);
    EXPECT_EQ(PagesOf(six.rows), (std::vector<std::int32_t>{2, 3, 6}));
    // In the text too the compatibility ideograph is 六: found by either
    // form and marked on its page, with or without variants.
    for (bool variants : {false, true}) {
        for (const char16_t* keyword : {u"六經", u"\uF9D1經"}) {
            const SearchResults found =
                RunKeywordSearch(index, {keyword, MatchMode::kAnd, variants}, nullptr, nullptr, RowOrder::kAsFound);
            const std::vector<std::int32_t> pages = PagesOf(found.rows);
            EXPECT_NE(std::find(pages.begin(), pages.end(), 6), pages.end()) << variants;
            std::vector<std::uint8_t> page;
            EXPECT_EQ(index.GetHitPage(6, page, found.keyword, ScopeOf(TextPart::kFullText), variants), 1) << variants;
        }
    }
}

TEST(OpenTextPart, SearchesTheFilesOfThePart) {
    // Page 0 has 明月 in its main text and 春風 in an annotation; page 1 has
    // only an annotation, page 2 only main text.
    testlib::TempDir dir;
    testlib::WriteMiniDataSet(dir, {u"明月注春風", u"注春風", u"明月"});
    testlib::WriteMiniIndex(dir, "Index_content", {u"明月", u"", u"明月"});
    testlib::WriteMiniIndex(dir, "Index_desc", {u"注春風", u"注春風", u""});
    struct Case {
        TextPart part;
        std::u16string keyword;
        std::vector<std::int32_t> pages;
    } cases[] = {
        {TextPart::kFullText, u"春風", {0, 1}},   {TextPart::kFullText, u"明月", {0, 2}},
        {TextPart::kMainText, u"明月", {0, 2}},   {TextPart::kMainText, u"春風", {}},
        {TextPart::kAnnotations, u"春風", {0, 1}}, {TextPart::kAnnotations, u"明月", {}},
    };
    for (const auto& k : cases) {
        CIndex index;
        ASSERT_TRUE(OpenTextPart(index, dir.U16(), k.part));
        SearchResults results = RunKeywordSearch(index, {k.keyword}, nullptr, nullptr, RowOrder::kByPageNumber);
        EXPECT_EQ(PagesOf(results.rows), k.pages) << ScopeOf(k.part);
    }
    CIndex index;
    EXPECT_FALSE(OpenTextPart(index, (dir.Path() / "missing").u16string(), TextPart::kMainText));
    EXPECT_FALSE(index.IsOpen());
}

}  // namespace
