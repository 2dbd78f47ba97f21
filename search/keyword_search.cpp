#include "search/keyword_search.h"

#include <algorithm>
#include <memory>

#include "platform/unicode.h"
#include "search/place_finder.h"
#include "store/compatibility_ideographs.h"

namespace {

// Calls visit(page, hits, place) for every page of the lists that the range
// holds, in list order; returns their hit total.
template <class Visit>
std::int64_t ForEachListedPage(std::span<const std::uint32_t> pages, std::span<const std::uint32_t> counts,
                               const CContents* contents, const ContentsNodeTag* range, Visit visit) {
    const std::size_t n = std::min(pages.size(), counts.size());
    ResultPlaceFinder finder(contents, range);
    ResultPlace place;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!finder.Find(pages[i], place)) continue;
        visit(pages[i], counts[i], place);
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

// Runs SearchAnd or SearchOr for `request`, leaving in `keyword` the keyword
// as the engine left it and in `accepted` whether the engine took it. True
// when the result lists it then holds are to be listed: a rejected keyword
// leaves the lists of the last accepted search, and they are listed again;
// a closed data set may still hold lists from before it was closed, which
// belong to no data set.
bool Search(CIndex& index, const SearchRequest& request, std::u16string& keyword, bool& accepted) {
    keyword = request.Keyword();
    accepted = request.Searchable();
    if (request.Mode() == MatchMode::kOr) index.SearchOr(keyword, request.Variants());
    else index.SearchAnd(keyword, request.Variants());
    return index.IsOpen();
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
    // Kept from one call to the next (the engine runs on one thread at a
    // time): a large result would otherwise fault in fresh memory.
    static thread_local PageOrderedRows ordered;
    const std::int64_t total = ordered.Collect(pages, counts, contents, range);
    ordered.AllRows(rows);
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
    results.rows.clear();
    results.totalHits = 0;
    if (Search(index, request, results.keyword, results.accepted))
        results.totalHits =
            CollectResults(index.GetResultPages(), index.GetResultCounts(), contents, range, order, results.rows);
}

void RunKeywordSearch(CIndex& index, const SearchRequest& request, const CContents* contents,
                      const ContentsNodeTag* range, OrderedSearchResults& results) {
    results.rows.clear();
    if (!Search(index, request, results.keyword, results.accepted)) return;
    // The result lists become the rows' columns, and the rows' old memory
    // the engine's next result lists: nothing is copied, nothing fresh is
    // faulted in.
    PageList pages, counts;
    index.SwapResults(pages, counts);
    results.rows.CollectTaking(pages, counts, contents, range);
    index.SwapResults(pages, counts);
}

int ListPageCount(std::size_t rows) {
    return static_cast<int>((rows + kRowsPerListPage - 1) / kRowsPerListPage);
}

