// The query matcher: keyword checking, word matching over the posting lists
// and the merging of the words' pages into the result lists.
//
// A keyword is words separated by spaces; a word is characters, "?" (any one
// character) and "*" (any stretch of up to 300 characters). Each word is
// matched by reading the posting lists of its characters forward in step,
// and its pages are merged into the results by the search's mode.
//
// The matcher reads a data set through the four members at the end, which
// the data set (CIndex) provides; it owns the result lists and its scratch.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_array.h"
#include "search/posting_cursor.h"

// A list of page indexes or of hit counts, as the searches build them.
// Result lists can hold every page of a collection: large arrays.
using PageList = platform::LargeVector<std::uint32_t>;

class QueryMatcher {
public:
    virtual ~QueryMatcher() = default;

    // The searches. `keyword` is the caller's text; every U+0020 in it is
    // rewritten to U+3000. They leave the results in m_arrPages and
    // m_arrCounts and return the sum of the MatchWord results, or 0 with the
    // previous results kept when the keyword is rejected.
    int SearchAnd(std::u16string& keyword, bool variants);
    int SearchOr(std::u16string& keyword, bool variants);
    // Merge modes of MatchWord.
    enum MergeMode { kReplace = 0, kMergeOr = 1, kMergeAnd = 2 };
    // Matches one word and merges its pages into the results; returns the
    // number of result pages after the merge.
    int MatchWord(std::u16string_view word, int mode, bool variants);
    // The number of words of `keyword`, or 0 when it is rejected.
    static int CountWords(std::u16string_view keyword);

    std::span<const std::uint32_t> GetResultPages() const { return m_arrPages; }
    std::span<const std::uint32_t> GetResultCounts() const { return m_arrCounts; }

    PageList m_arrPages;
    PageList m_arrCounts;
    int m_nResultCount = 0;

    // --- What the matcher reads of the data set ---
    // Whether a data set is open; a closed one matches nothing.
    virtual bool IsOpen() const = 0;
    // Pages of the text store; every page index of a list is below it.
    virtual std::uint32_t GetPageCount() const = 0;
    // Where the posting list of `id` starts; false when there is none.
    virtual bool StartPostingList(std::uint32_t id, PostingCursor* cursor) const = 0;
    // The variant group of `codePoint` (VariantTable::FindVariantGroup).
    virtual bool FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const = 0;

    // The key a search compares `codePoint` by, the ID of its posting list:
    // with `variants`, its variant group's ID (a group beyond the ID range
    // has no list of its own: its characters are searched alone), else its
    // character ID. The result page compares by the same keys.
    std::uint32_t SearchKeyOf(std::uint32_t codePoint, bool variants) const;

private:
    // The searches: the first word merged with `firstMode`, the rest with
    // `laterMode`.
    int SearchWords(std::u16string& keyword, bool variants, int firstMode, int laterMode);
    // Merges the word's hit pages (m_wordPages, increasing) and counts into
    // the result lists.
    void MergeResults(int mode);
    // Empties the result lists.
    void ClearResults();

    // Scratch space of the searches, kept for its capacity.
    PageList m_wordPages, m_wordCounts, m_mergePages;
    PageList m_pageSlot;  // page -> place in the results, or 0xFFFFFFFF
};
