#include "search/keyword_search.h"

#include <algorithm>
#include <memory>

#include "platform/unicode.h"
#include "store/compatibility_ideographs.h"

namespace {

// Finds the place of each listed page as PlaceOf does, faster where the
// contents allow it. For a category, VolumeNodeOf walks every book and asks
// each for the child holding the page: a result of tens of thousands of
// pages in a category of thousands of books would spend most of its time
// there. When the category's volumes, taken book by book, have sorted and
// non-overlapping ranges, at most one volume holds a page, so the first one
// in that order is found by a binary search over them all.
class PlaceFinder {
public:
    ResultPlace Find(std::uint32_t page, const ContentsNodeTag& range) {
        if (range.level != 1) return PlaceOf(page, range);
        // Pages come in runs of one volume. Where the books and the volumes
        // are ordered and do not overlap, a page that the last place's book
        // and volume hold has that place: no other book or volume holds it.
        if (m_lastPlace.volume && m_lastPlace.category == &range && m_lastPlace.book->HoldsPage(page) &&
            m_lastPlace.volume->HoldsPage(page))
            return m_lastPlace;
        const CategoryVolumes& volumes = VolumesOf(range);
        if (!volumes.ordered) return PlaceOf(page, range);
        const ResultPlace place{&range, range.ChildHolding(page), VolumeHolding(volumes.nodes, page)};
        if (range.childrenOrdered && place.book && place.volume) m_lastPlace = place;
        return place;
    }

private:
    struct CategoryVolumes {
        const ContentsNodeTag* category = nullptr;
        bool ordered = true;
        std::vector<const ContentsNodeTag*> nodes;  // the volumes, book by book
    };

    const CategoryVolumes& VolumesOf(const ContentsNodeTag& category) {
        // Pages of one category usually come together: look at the last
        // one first. A search meets only the few top-level categories.
        if (m_last && m_last->category == &category) return *m_last;
        for (const auto& known : m_categories)
            if (known->category == &category) return *(m_last = known.get());
        auto volumes = std::make_unique<CategoryVolumes>();
        volumes->category = &category;
        std::int64_t end = 0;  // one past the last page (1-based) of the previous volume
        for (const auto& book : category.children) {
            for (const auto& volume : book->children) {
                if (volume->docID < 1 || volume->docNo < 0 || volume->docID < end) volumes->ordered = false;
                end = static_cast<std::int64_t>(volume->docID) + volume->docNo;
                volumes->nodes.push_back(volume.get());
            }
        }
        if (!volumes->ordered) volumes->nodes.clear();
        m_categories.push_back(std::move(volumes));
        return *(m_last = m_categories.back().get());
    }

    // The volume of `sorted` (ordered, non-overlapping) holding `page`.
    static const ContentsNodeTag* VolumeHolding(const std::vector<const ContentsNodeTag*>& sorted,
                                                std::uint32_t page) {
        auto after = std::upper_bound(sorted.begin(), sorted.end(), page,
                                      [](std::uint32_t p, const ContentsNodeTag* v) {
                                          return p + 1 < static_cast<std::uint32_t>(v->docID);
                                      });
        if (after == sorted.begin()) return nullptr;
        const ContentsNodeTag* candidate = *std::prev(after);
        return candidate->HoldsPage(page) ? candidate : nullptr;
    }

    std::vector<std::unique_ptr<CategoryVolumes>> m_categories;
    CategoryVolumes* m_last = nullptr;
    ResultPlace m_lastPlace;  // set only in an ordered category
};

// A listed page waiting for its row in page-number order.
struct ListedPage {
    std::uint32_t page;
    std::uint32_t hits;
    std::uint32_t number;  // the page number it is ordered by (OrderNumber)
    ResultPlace place;
};

// A listed page's place in the order: its key and where it was listed.
struct OrderKey {
    std::uint64_t key;
    std::uint32_t listed;
};

// The page number a listed page is ordered by: its volume's, 0 without one.
std::uint32_t OrderNumber(std::uint32_t page, const ResultPlace& place) {
    return place.volume ? static_cast<std::uint32_t>(PageNumberIn(page, *place.volume)) : 0u;
}

// Page numbers compare unsigned, page indexes as the rows store them
// (signed; flipping the sign bit keeps that order in an unsigned key).
std::uint64_t PageNumberKey(std::uint32_t page, std::uint32_t number) {
    return (std::uint64_t{number} << 32) | (page ^ 0x80000000u);
}

// Sorts `keys` by key, a byte at a time from the lowest (stable), skipping
// the bytes that are the same in every key. A comparison sort of a large
// result took longer than finding all its names; page numbers and page
// indexes leave only about five bytes that differ.
void SortByKey(platform::LargeVector<OrderKey>& keys) {
    std::uint64_t all = ~std::uint64_t{0}, any = 0;
    for (const OrderKey& k : keys) {
        all &= k.key;
        any |= k.key;
    }
    const std::uint64_t varying = all ^ any;
    static thread_local platform::LargeVector<OrderKey> sortScratch;
    platform::LargeVector<OrderKey>& scratch = sortScratch;
    scratch.resize(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0) continue;
        std::size_t start[257] = {};
        for (const OrderKey& k : keys) ++start[((k.key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        for (const OrderKey& k : keys) scratch[start[(k.key >> shift) & 0xFF]++] = k;
        keys.swap(scratch);
    }
}

// The pages of a result list in list order, with what ordering them by page
// number needs to know.
struct ListedPages {
    platform::LargeVector<ListedPage> pages;
    std::uint32_t least = 0xFFFFFFFF, most = 0;  // their numbers' range
    // The pages come in page index order (signed, as the rows store them),
    // as the engine lists them.
    bool byIndex = true;

    void Clear() {
        pages.clear();
        least = 0xFFFFFFFF;
        most = 0;
        byIndex = true;
    }
    void Add(std::uint32_t page, std::uint32_t hits, const ResultPlace& place) {
        const std::uint32_t number = OrderNumber(page, place);
        if (!pages.empty() && static_cast<std::int32_t>(page) < static_cast<std::int32_t>(pages.back().page))
            byIndex = false;
        least = std::min(least, number);
        most = std::max(most, number);
        pages.push_back({page, hits, number, place});
    }
};

// Writes to `order` the places in `listed` of its pages in page number order,
// equal numbers in page index order and equal pages in list order.
//
// The engine lists pages by index, and the numbers of a collection's pages
// span no more than its longest volume: one counting pass over the numbers
// (stable) then gives the order in linear time. A list out of index order,
// or numbers spread much wider than the list is long (damaged contents), is
// sorted by the whole key instead.
void OrderByPageNumber(const ListedPages& listed, platform::LargeVector<std::uint32_t>& order) {
    const platform::LargeVector<ListedPage>& pages = listed.pages;
    const std::size_t n = pages.size();
    order.resize(n);
    if (n == 0) return;
    const std::uint64_t span = std::uint64_t{listed.most} - listed.least + 1;
    if (listed.byIndex && span <= n + 65536) {
        static thread_local platform::LargeVector<std::uint32_t> startScratch;
        platform::LargeVector<std::uint32_t>& start = startScratch;
        start.assign(static_cast<std::size_t>(span) + 1, 0);
        for (const ListedPage& p : pages) ++start[p.number - listed.least + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (std::size_t i = 0; i < n; ++i)
            order[start[pages[i].number - listed.least]++] = static_cast<std::uint32_t>(i);
        return;
    }
    static thread_local platform::LargeVector<OrderKey> keysScratch;
    platform::LargeVector<OrderKey>& keys = keysScratch;
    keys.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = {PageNumberKey(pages[i].page, pages[i].number), static_cast<std::uint32_t>(i)};
    SortByKey(keys);
    for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].listed;
}

// Calls visit(page, hits, place) for every page of the lists that the range
// holds, in list order; returns their hit total.
template <class Visit>
std::int64_t ForEachListedPage(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                               const CContents* contents, const ContentsNodeTag* range, Visit visit) {
    const std::size_t n = std::min(pages.size(), counts.size());
    PlaceFinder finder;
    const ContentsNodeTag* lastTop = nullptr;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t page = pages[i];
        const ContentsNodeTag* node = range;
        if (range) {
            if (!range->HoldsPage(page)) continue;
        } else if (contents) {
            // Top-level entries ordered and apart: the last one found holds
            // the next page too, mostly.
            if (!lastTop || !contents->m_pRoot->childrenOrdered || !lastTop->HoldsPage(page))
                lastTop = TopEntryOf(*contents, page);
            node = lastTop;
        }
        visit(page, counts[i], node ? finder.Find(page, *node) : ResultPlace{});
        total += counts[i];
    }
    return total;
}

// The keyword as the search takes it. What a reader types with an input
// method in full-width mode means what its ASCII or unified form means: the
// ideographic space separates words, ＊ is the wildcard *, and a
// compatibility ideograph is the unified ideograph it stands for, in which
// the texts are nearly always written and which the variant groups hold. A
// compatibility ideograph that a text does hold is indexed as itself, so no
// keyword finds it (the builder would have to index it as its unified
// ideograph for the keyword's to). ？ needs nothing here: the
// word itself reads it as "?" (store/hit_pattern.h). A lone surrogate is
// kept, for the word to drop as it drops every character that is not text.
std::u16string ReadKeyword(std::u16string_view typed) {
    std::u16string keyword;
    keyword.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t units = 1;
        std::uint32_t c = unicode::CodePointAt(typed, i, &units);
        i += units;
        if (c == u'\u3000') c = u' ';
        else if (c == u'\uFF0A') c = u'*';
        else c = UnifiedIdeographOf(c);
        unicode::AppendUtf16(keyword, c);
    }
    return keyword;
}

}  // namespace

SearchRequest::SearchRequest(std::u16string_view typed, MatchMode mode, bool variants)
    : m_keyword(ReadKeyword(typed)), m_mode(mode), m_variants(variants), m_words(CIndex::CountWords(m_keyword)) {}

bool OpenTextPart(CIndex& index, const std::u16string& folder, TextPart part) {
    return index.Open(folder, u"Index", FileSetOf(part));
}

std::int64_t CollectResults(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                            const CContents* contents, const ContentsNodeTag* range, RowOrder order,
                            ResultRows& rows) {
    const std::size_t listed = std::min(pages.size(), counts.size());
    rows.clear();
    rows.reserve(listed);
    if (order == RowOrder::kAsFound) {
        return ForEachListedPage(pages, counts, contents, range,
                                 [&rows](std::uint32_t page, std::uint32_t hits, const ResultPlace& place) {
                                     rows.push_back({page, hits, place});
                                 });
    }
    // Scratch kept from one call to the next (the engine runs on one thread
    // at a time): a large result would otherwise fault in fresh memory.
    static thread_local ListedPages foundScratch;
    static thread_local platform::LargeVector<std::uint32_t> orderScratch;
    // Plain references: the loops below then do not look the thread's
    // variables up again at every step.
    ListedPages& found = foundScratch;
    platform::LargeVector<std::uint32_t>& sorted = orderScratch;
    found.Clear();
    found.pages.reserve(listed);
    const std::int64_t total = ForEachListedPage(
        pages, counts, contents, range,
        [&found](std::uint32_t page, std::uint32_t hits, const ResultPlace& place) { found.Add(page, hits, place); });
    OrderByPageNumber(found, sorted);
    for (std::uint32_t at : sorted) {
        const ListedPage& p = found.pages[at];
        rows.push_back({p.page, p.hits, p.place});
    }
    return total;
}

SearchResults RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                               const ContentsNodeTag* range, RowOrder order) {
    SearchResults results;
    RunKeywordSearch(index, request, contents, range, order, results);
    return results;
}

void RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                      const ContentsNodeTag* range, RowOrder order, SearchResults& results) {
    results.keyword = request.Keyword();
    results.accepted = request.Searchable();
    results.rows.clear();
    results.totalHits = 0;
    if (request.Mode() == MatchMode::kOr) index.SearchOr(results.keyword, request.Variants());
    else index.SearchAnd(results.keyword, request.Variants());
    // A rejected keyword leaves the lists of the last accepted search, and
    // they are listed again; a closed data set may still hold lists from
    // before it was closed, which belong to no data set.
    if (index.IsOpen())
        results.totalHits =
            CollectResults(index.GetResultPages(), index.GetResultCounts(), contents, range, order, results.rows);
}

int ListPageCount(std::size_t rows) {
    return static_cast<int>((rows + kRowsPerListPage - 1) / kRowsPerListPage);
}

