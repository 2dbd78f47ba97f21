// One search as the reader asks for it: the keyword as typed, the match
// mode, the variant switch and a range of the contents, run on a data set
// opened for one text part, giving the result rows, their hit total and
// their list pages. The desktop panel and vellumine-search both search
// through here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/contents.h"
#include "search/index.h"
#include "search/page_ordered_rows.h"
#include "search/result_rows.h"
#include "store/text_part.h"

enum class MatchMode : int { kAnd = 0, kOr = 1 };

// The order of the result rows.
enum class RowOrder {
    kAsFound,       // the order of the engine's result list
    kByPageNumber,  // the result list's order: page number within the volume
                    // ascending (unsigned), equal numbers by page index
};

inline constexpr int kRowsPerListPage = 100;

// One search as asked for: the keyword as typed, read once where the
// search starts (every U+3000 made a U+0020, every full-width ＊ a "*",
// every CJK compatibility ideograph the unified ideograph it stands for,
// store/compatibility_ideographs.h; the words the engine takes counted),
// the match mode and the variant switch. Everything below, the search, the
// result pages and the hits in context, takes the keyword as it is read
// here.
class SearchRequest {
public:
    SearchRequest(std::u16string_view typed = {}, MatchMode mode = MatchMode::kAnd, bool variants = true);

    // The keyword with U+0020 between its words, folded as above.
    const std::u16string& Keyword() const { return m_keyword; }
    MatchMode Mode() const { return m_mode; }
    bool Variants() const { return m_variants; }
    // The words the engine takes (CIndex::CountWords): 0 when it refuses the
    // keyword (no word, or a character other than *, ? and those from
    // U+0100 on).
    int Words() const { return m_words; }
    bool Searchable() const { return m_words > 0; }

private:
    std::u16string m_keyword;
    MatchMode m_mode;
    bool m_variants;
    int m_words;
};

struct SearchResults {
    // False when the engine rejected the keyword: nothing was searched and
    // the rows are those of the result lists the data set still holds from
    // its last accepted search.
    bool accepted = false;
    // The keyword as the engine left it: with U+3000 between the words when
    // accepted (the form result pages are highlighted with), else as the
    // request read it.
    std::u16string keyword;
    ResultRows rows;  // named when shown: NameRow, NameRows
    std::int64_t totalHits = 0;  // sum of the rows' hit counts
};

// A search as the desktop lists it: its rows in page-number order, ordered
// and placed only as far as they are shown.
struct OrderedSearchResults {
    bool accepted = false;   // as in SearchResults
    std::u16string keyword;  // as in SearchResults
    PageOrderedRows rows;    // their hit total: rows.TotalHits()
};

// Opens `index` on the files of `part` in `folder` (base name "Index"). A
// failure shows the data set's own message (NotifyUser) and leaves it closed.
bool OpenTextPart(CIndex& index, const std::u16string& folder, TextPart part);

// Builds `rows` from the result lists `pages` and `counts` (equal lengths;
// a longer one is cut to the shorter): one row per page inside the range,
// with the place MakeResultRow names and numbers it by, then ordered by
// `order`. Returns
// the hit total of the rows.
//  - `range` given: only pages that it holds (HoldsPage).
//  - `range` null: every page; each is named within the top-level entry of
//    `contents` that holds it (empty names and page number 0 where none
//    does, or when `contents` is null).
std::int64_t CollectResults(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                            const CContents* contents, const ContentsNodeTag* range, RowOrder order,
                            ResultRows& rows);

// Runs SearchAnd or SearchOr on `index` and collects
// the result lists it then holds (CollectResults). A closed data set yields
// no rows (accepted as far as the keyword goes).
SearchResults RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                               const ContentsNodeTag* range, RowOrder order);
// The same into `results`, whose rows' memory is used again: a program that
// searches again and again does not take (and fault in) megabytes of fresh
// memory for every large result.
void RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                      const ContentsNodeTag* range, RowOrder order, SearchResults& results);

// The same, the rows collected by PageOrderedRows::CollectTaking into
// `results.rows` (its memory used again), which then orders them by page
// number as RowOrder::kByPageNumber does, as far as they are asked for.
// The index's result lists go to the rows: the index holds none after.
void RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                      const ContentsNodeTag* range, OrderedSearchResults& results);

// The number of list pages for `rows` rows: rows / 100 rounded up.
int ListPageCount(std::size_t rows);
// The rows of list page `listPage` (1-based); empty outside 1..ListPageCount.
template <class Rows>
std::span<const typename Rows::value_type> ListPageRows(const Rows& rows, int listPage) {
    if (listPage < 1 || listPage > ListPageCount(rows.size())) return {};
    const std::size_t first = static_cast<std::size_t>(listPage - 1) * kRowsPerListPage;
    const std::size_t count = std::min<std::size_t>(kRowsPerListPage, rows.size() - first);
    return std::span<const typename Rows::value_type>(rows).subspan(first, count);
}
