#include "search/page_ordered_rows.h"

#include <algorithm>
#include <limits>

#include "search/place_finder.h"

namespace {

// How far the keys may spread beyond the number of rows before they are
// ranked instead of counted (see Collect).
constexpr std::uint64_t kMaxKeyGap = 65536;

bool SamePlace(const ResultPlace& a, const ResultPlace& b) {
    return a.category == b.category && a.book == b.book && a.volume == b.volume;
}

// A row's place in the full order: its key and its list position.
struct OrderKey {
    std::uint64_t key;
    std::uint32_t listed;
};

// Page numbers compare unsigned, page indexes as the rows store them
// (signed; flipping the sign bit keeps that order in an unsigned key).
std::uint64_t PageNumberKey(std::uint32_t page, std::uint32_t number) {
    return (std::uint64_t{number} << 32) | (page ^ 0x80000000u);
}

// Sorts `keys` by key, a byte at a time from the lowest (stable), skipping
// the bytes that are the same in every key. Page numbers and page indexes
// leave only about five bytes that differ.
void SortByKey(platform::LargeVector<OrderKey>& keys) {
    std::uint64_t all = ~std::uint64_t{0}, any = 0;
    for (const OrderKey& k : keys) {
        all &= k.key;
        any |= k.key;
    }
    const std::uint64_t varying = all ^ any;
    platform::LargeVector<OrderKey> scratch(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0) continue;
        std::size_t start[257] = {};
        for (const OrderKey& k : keys) ++start[((k.key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (const OrderKey& k : keys) scratch[start[(k.key >> shift) & 0xFF]++] = k;
        keys.swap(scratch);
    }
}

// Makes `column` at least `rows` entries long. A column of a sixteenth of
// the large array size or more is made a large array
// (platform/large_array.h): one fault then brings it all in, where 4 KB
// pages would cost one each.
void GrowColumn(platform::LargeVector<std::uint32_t>& column, std::size_t rows) {
    std::size_t entries = rows;
    if (entries * sizeof(std::uint32_t) >= platform::kLargeArrayBytes / 16)
        entries = std::max(entries, platform::kLargeArrayBytes / sizeof(std::uint32_t));
    if (column.size() < entries) column.resize(entries);
}

}  // namespace

// Each listed page is placed once per run of pages with one place (a volume,
// mostly: ResultPlaceFinder says how far its place reaches), and keeps its
// page, its hits and its key. The key is its page number wherever the
// numbers alone give the order: the engine lists pages by index, so equal
// numbers are already in page index order, and the numbers of a collection's
// pages span no more than its longest volume, so that a count of the rows
// of each number locates any position in the order (Slice). A list out of
// index order, or numbers spread much wider than the list is long (damaged
// contents), is sorted once by the whole key, and each row's key becomes
// its position.
std::int64_t PageOrderedRows::Collect(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                                      const CContents* contents, const ContentsNodeTag* range) {
    const std::size_t n = std::min(pages.size(), counts.size());
    Reserve(n);
    std::copy_n(pages.begin(), n, m_pages.begin());
    std::copy_n(counts.begin(), n, m_hits.begin());
    return Place(n, contents, range);
}

std::int64_t PageOrderedRows::CollectTaking(platform::LargeVector<std::uint32_t>& pages,
                                            platform::LargeVector<std::uint32_t>& counts, const CContents* contents,
                                            const ContentsNodeTag* range) {
    const std::size_t n = std::min(pages.size(), counts.size());
    clear();
    m_pages.swap(pages);
    m_hits.swap(counts);
    pages.clear();
    counts.clear();
    GrowColumn(m_keys, n);
    m_runs.reserve(n);
    return Place(n, contents, range);
}

std::int64_t PageOrderedRows::Place(std::size_t n, const CContents* contents, const ContentsNodeTag* range) {
    ResultPlaceFinder finder(contents, range);
    ResultPlace place;
    PageSpan same;
    std::uint32_t least = std::numeric_limits<std::uint32_t>::max(), most = 0;
    std::int32_t previous = std::numeric_limits<std::int32_t>::min();
    bool byIndex = true;
    std::int64_t total = 0;
    std::uint32_t* const pages = m_pages.data();
    std::uint32_t* const counts = m_hits.data();
    for (std::size_t i = 0; i < n;) {
        if (!finder.Find(pages[i], place, same)) {
            ++i;
            continue;
        }
        AddRun(m_size, place);
        // The page number, page + 1 + curFileName - docID in 32 bits, is the
        // page plus the same offset all through the volume; 0 without one.
        const std::uint32_t offset =
            place.volume ? 1u + place.volume->curFileName - static_cast<std::uint32_t>(place.volume->docID) : 0;
        const std::uint32_t numbered = place.volume ? ~0u : 0u;
        // The run: the pages that follow inside the span.
        bool backwards = static_cast<std::int32_t>(pages[i]) < previous;
        std::size_t end = i + 1;
        for (; end < n && same.Holds(pages[end]); ++end)
            backwards |= static_cast<std::int32_t>(pages[end]) < static_cast<std::int32_t>(pages[end - 1]);
        if (backwards) byIndex = false;
        previous = static_cast<std::int32_t>(pages[end - 1]);
        // Its rows, in plain loops the compiler can vectorise; moved down
        // over the rows the range left out (never up: m_size <= i).
        const std::size_t count = end - i;
        if (m_size != i) {
            std::copy_n(pages + i, count, pages + m_size);
            std::copy_n(counts + i, count, counts + m_size);
        }
        const std::uint32_t* runPages = pages + m_size;
        const std::uint32_t* runCounts = counts + m_size;
        std::uint32_t* outKeys = m_keys.data() + m_size;
        for (std::size_t k = 0; k < count; ++k) outKeys[k] = (runPages[k] + offset) & numbered;
        for (std::size_t k = 0; k < count; ++k) {
            least = std::min(least, outKeys[k]);
            most = std::max(most, outKeys[k]);
        }
        for (std::size_t k = 0; k < count; ++k) total += runCounts[k];
        m_size += count;
        i = end;
    }
    m_totalHits = total;
    if (empty()) return total;
    if (byIndex && std::uint64_t{most} - least + 1 <= size() + kMaxKeyGap)
        CountKeys(least, most);
    else
        RankByFullKey();
    return total;
}

void PageOrderedRows::Assign(std::span<const ResultRow> rows) {
    Reserve(rows.size());
    for (const ResultRow& row : rows) {
        AddRun(m_size, row.place);
        m_totalHits += row.hits;
        Add(row.page, row.hits, static_cast<std::uint32_t>(m_size));
    }
    if (!empty()) CountKeys(0, static_cast<std::uint32_t>(size() - 1));
}

void PageOrderedRows::clear() {
    m_size = 0;
    m_runs.clear();
    m_least = 0;
    m_start.clear();
    m_totalHits = 0;
}

void PageOrderedRows::Reserve(std::size_t rows) {
    clear();
    for (platform::LargeVector<std::uint32_t>* column : {&m_pages, &m_hits, &m_keys}) GrowColumn(*column, rows);
    // A run per row at most: the runs' memory, taken at once, is not copied
    // as they grow, and a large one is touched only as far as it is used.
    m_runs.reserve(rows);
}

void PageOrderedRows::AddRun(std::size_t first, const ResultPlace& place) {
    if (m_runs.empty() || !SamePlace(m_runs.back().place, place)) m_runs.push_back({first, place});
}

ResultPlace PageOrderedRows::PlaceAt(std::size_t row) const {
    auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                  [](std::size_t r, const Run& run) { return r < run.first; });
    return std::prev(after)->place;
}

void PageOrderedRows::CountKeys(std::uint32_t least, std::uint32_t most) {
    const std::size_t span = static_cast<std::size_t>(most - least) + 1;
    m_least = least;
    m_start.assign(span + 1, 0);
    const std::uint32_t* keys = Keys();
    for (std::size_t i = 0; i < m_size; ++i) ++m_start[keys[i] - least + 1];
    for (std::size_t k = 1; k <= span; ++k) m_start[k] += m_start[k - 1];
}

void PageOrderedRows::RankByFullKey() {
    const std::size_t n = size();
    platform::LargeVector<OrderKey> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = {PageNumberKey(PageOf(i), KeyOf(i)), static_cast<std::uint32_t>(i)};
    SortByKey(keys);
    for (std::size_t rank = 0; rank < n; ++rank) Keys()[keys[rank].listed] = static_cast<std::uint32_t>(rank);
    CountKeys(0, static_cast<std::uint32_t>(n - 1));
}

// The rows at positions first to end - 1 are those whose key's count of
// smaller keys places them there. Their keys lie from the one at `first`
// (low) to the one at `end` - 1 (high); every row of a key between the two
// is wanted, of `low` all but the first few and of `high` the first few (in
// list order, which is their order). One pass in list order picks them out,
// and stops when it has them all.
std::vector<ResultRow> PageOrderedRows::Slice(std::size_t first, std::size_t count) const {
    std::vector<ResultRow> rows;
    if (first >= size() || count == 0) return rows;
    const std::size_t end = first + std::min(count, size() - first);
    auto keyAt = [this](std::size_t position) {
        return static_cast<std::uint32_t>(std::upper_bound(m_start.begin(), m_start.end(), position) -
                                          m_start.begin() - 1);
    };
    const std::uint32_t low = keyAt(first), high = keyAt(end - 1);
    const std::size_t skipLow = first - m_start[low];  // rows of `low` before the slice
    const std::size_t takeHigh = end - m_start[high];  // rows of `high` up to its end
    std::vector<std::uint32_t> picked;
    picked.reserve(end - first);
    std::size_t seenLow = 0, seenHigh = 0;
    for (std::size_t i = 0, n = size(); i < n && picked.size() < end - first; ++i) {
        const std::uint32_t key = KeyOf(i) - m_least;
        if (key < low || key > high) continue;
        if (key == low) {
            const std::size_t seen = seenLow++;
            if (seen < skipLow || (low == high && seen >= takeHigh)) continue;
        } else if (key == high && seenHigh++ >= takeHigh) {
            continue;
        }
        picked.push_back(static_cast<std::uint32_t>(i));
    }
    std::stable_sort(picked.begin(), picked.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return KeyOf(a) - m_least < KeyOf(b) - m_least; });
    rows.reserve(picked.size());
    for (std::uint32_t i : picked) rows.push_back({PageOf(i), HitsOf(i), PlaceAt(i)});
    return rows;
}

void PageOrderedRows::FullOrder(platform::LargeVector<std::uint32_t>& order) const {
    order.resize(size());
    platform::LargeVector<std::uint32_t> next(m_start.begin(), m_start.end());
    for (std::size_t i = 0, n = size(); i < n; ++i) order[next[KeyOf(i) - m_least]++] = static_cast<std::uint32_t>(i);
}

void PageOrderedRows::AllRows(ResultRows& rows) const {
    rows.clear();
    rows.reserve(size());
    platform::LargeVector<std::uint32_t> order;
    FullOrder(order);
    // Places by run: the rows of a run are placed alike.
    platform::LargeVector<std::uint32_t> runOf(size());
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const std::size_t last = r + 1 < m_runs.size() ? m_runs[r + 1].first : size();
        std::fill(runOf.begin() + m_runs[r].first, runOf.begin() + last, static_cast<std::uint32_t>(r));
    }
    for (std::uint32_t i : order) rows.push_back({PageOf(i), HitsOf(i), m_runs[runOf[i]].place});
}

ResultRows PageOrderedRows::AllRows() const {
    ResultRows rows;
    AllRows(rows);
    return rows;
}

std::optional<ResultRow> PageOrderedRows::FirstRowOfVolume(const ContentsNodeTag* volume) const {
    std::optional<std::size_t> best;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        if (m_runs[r].place.volume != volume) continue;
        const std::size_t last = r + 1 < m_runs.size() ? m_runs[r + 1].first : size();
        for (std::size_t i = m_runs[r].first; i < last; ++i)
            if (!best || KeyOf(i) - m_least < KeyOf(*best) - m_least) best = i;
    }
    if (!best) return std::nullopt;
    return ResultRow{PageOf(*best), HitsOf(*best), PlaceAt(*best)};
}
