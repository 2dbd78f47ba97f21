// The rows of a result in page-number order (RowOrder::kByPageNumber: page
// number within the volume ascending, compared unsigned, equal numbers by
// page index, equal pages in list order), without ordering or placing them
// all. A search may list hundreds of thousands of pages and a reader sees a
// hundred at a time: collecting reads each listed page once and keeps three
// numbers for it; the rows of one list page are picked out, ordered and
// placed when they are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/large_array.h"

#include "search/contents.h"
#include "search/result_rows.h"

class PageOrderedRows {
public:
    // Takes the pages of the result lists `pages` and `counts` (equal
    // lengths; a longer one is cut to the shorter) that the range holds, as
    // CollectResults does, replacing the rows held before (their memory is
    // used again). Returns their hit total.
    //  - `range` given: only pages that it holds (HoldsPage).
    //  - `range` null: every page; each is placed within the top-level entry
    //    of `contents` that holds it (an empty place and page number 0 where
    //    none does, or when `contents` is null).
    // The rows' places point into `contents` (or `range`'s contents), which
    // must outlive the rows.
    std::int64_t Collect(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                         const CContents* contents, const ContentsNodeTag* range);
    // The same, the lists themselves becoming the rows' columns instead of
    // being copied (a result of a million pages is megabytes): `pages` and
    // `counts` leave holding the memory of the rows held before, empty.
    std::int64_t CollectTaking(platform::LargeVector<std::uint32_t>& pages,
                               platform::LargeVector<std::uint32_t>& counts, const CContents* contents,
                               const ContentsNodeTag* range);
    // Takes `rows` as they are, in their order.
    void Assign(std::span<const ResultRow> rows);
    // No rows (the memory is kept).
    void clear();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The sum of the rows' hit counts.
    std::int64_t TotalHits() const { return m_totalHits; }

    // The rows from position `first` (0-based) in the order, at most `count`
    // of them (fewer at the end, none from size() on). Work: one pass over
    // the rows at most, and ordering the rows returned.
    std::vector<ResultRow> Slice(std::size_t first, std::size_t count) const;
    // Every row, in order, into `rows` (its memory used again).
    void AllRows(ResultRows& rows) const;
    ResultRows AllRows() const;
    // The first row in the order whose place's volume is `volume`; none when
    // no row's is (a null `volume` finds rows without one).
    std::optional<ResultRow> FirstRowOfVolume(const ContentsNodeTag* volume) const;

private:
    // Rows of equal place, from row `first` (in list order) up to the next
    // run's first.
    struct Run {
        std::size_t first;
        ResultPlace place;
    };

    // Room for `rows` rows in the columns, holding none.
    void Reserve(std::size_t rows);
    // Collect, on the first `listed` pages and counts in m_pages and m_hits:
    // the rows the range holds are kept there, in order.
    std::int64_t Place(std::size_t listed, const CContents* contents, const ContentsNodeTag* range);
    std::uint32_t PageOf(std::size_t row) const { return m_pages[row]; }
    std::uint32_t HitsOf(std::size_t row) const { return m_hits[row]; }
    std::uint32_t KeyOf(std::size_t row) const { return m_keys[row]; }
    std::uint32_t* Keys() { return m_keys.data(); }
    // Adds a row in list order (after Reserve).
    void Add(std::uint32_t page, std::uint32_t hits, std::uint32_t key) {
        m_pages[m_size] = page;
        m_hits[m_size] = hits;
        m_keys[m_size] = key;
        ++m_size;
    }
    void AddRun(std::size_t first, const ResultPlace& place);
    ResultPlace PlaceAt(std::size_t row) const;
    // Sets m_least and m_start from the keys (they span no more than
    // size() + kMaxKeyGap values).
    void CountKeys(std::uint32_t least, std::uint32_t most);
    // Makes each row's key its position in the order of (page number
    // unsigned, page index signed, list position): for lists whose page
    // numbers cannot be counted out directly.
    void RankByFullKey();
    // The position in the order of each row, as list positions.
    void FullOrder(platform::LargeVector<std::uint32_t>& order) const;

    // The rows in list order, in three columns of at least m_size entries
    // (their sizes are kept, so that memory used once is not cleared
    // again): their pages, their hit counts and their keys. A row's place
    // in the order is given by its key, then by its list position.
    platform::LargeVector<std::uint32_t> m_pages, m_hits, m_keys;
    std::size_t m_size = 0;
    platform::LargeVector<Run> m_runs;
    // The smallest key, and for each key from it the number of rows with a
    // smaller key (the last entry: every row).
    std::uint32_t m_least = 0;
    platform::LargeVector<std::uint32_t> m_start;
    std::int64_t m_totalHits = 0;
};
