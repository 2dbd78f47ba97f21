// The query matcher: keyword checking, word matching over the posting lists
// and the merging of the words' pages into the result lists.
//
// A keyword is words separated by spaces; a word is characters, "?" (any one
// character) and "*" (any stretch of up to 300 characters). Each word is
// matched by reading the posting lists of its characters (or of two of
// them side by side, where the data set keeps that pair's list) forward in
// step,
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
    // m_arrCounts: under AND the pages every word matches, increasing, each
    // with the sum of the words' hits; under OR the first word's pages,
    // then each further word's pages not listed before, each word's in
    // increasing order, with the hits of every word that matches there.
    // A word that finds what an earlier one finds is left out. They return
    // 0, with the previous results kept, when the keyword is rejected;
    // otherwise SearchAnd the number of result pages and SearchOr the sum
    // of the MatchWord results.
    //
    // SearchAnd matches the word with the shortest posting list first, and
    // each further word only on the pages the words before it left: a page
    // of a longer list is passed over by its length unless the other lists
    // meet there.
    int SearchAnd(std::u16string& keyword, bool variants);
    int SearchOr(std::u16string& keyword, bool variants);
    // Merge modes of MatchWord.
    enum MergeMode { kReplace = 0, kMergeOr = 1, kMergeAnd = 2 };
    // Matches one word and merges its pages into the results (kMergeAnd
    // keeps the word's pages that the results hold, in increasing order;
    // kMergeOr is as SearchOr); returns the number of result pages after
    // the merge.
    int MatchWord(std::u16string_view word, int mode, bool variants);
    // The number of words of `keyword`, or 0 when it is rejected.
    static int CountWords(std::u16string_view keyword);

    // How the searches read the posting lists: where they lie in the
    // mapped file, or each piece of a list copied with one read into a
    // window of the matcher's own (PostingCursor::SetWindow; the first
    // kPostingWindows lists of a search, the rest in the mapping).
    //
    // A list read through the mapping costs a page fault for every 64 KB
    // or so the first time (on the development machine, a virtual one, a
    // fault costs as much as copying 100 KB), and nothing afterwards; a
    // read copies it every time, without a fault. So the default reads
    // with windows in the first search after the data set is opened (in a
    // search process, the only one) and in the mapping from then on.
    enum class ListReading { kMapping, kWindows, kWindowsFirstSearch };
    static constexpr std::size_t kPostingWindows = 8;
    static constexpr std::uint32_t kPostingWindowBytes = 256 * 1024;
    void SetListReading(ListReading reading, std::uint32_t windowBytes = kPostingWindowBytes);

    // Gives the result lists away in exchange for `pages` and `counts`
    // (their memory, emptied): the matcher then holds no results.
    void SwapResults(PageList& pages, PageList& counts);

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
    // Where the list of the places where key `first` stands right before
    // key `second` starts (keys as SearchKeyOf gives them); false when the
    // data set keeps no such list, and the pair is matched by the two keys'
    // own lists.
    virtual bool StartPairList(std::uint32_t /*first*/, std::uint32_t /*second*/, PostingCursor* /*cursor*/) const {
        return false;
    }
    // The variant group of `codePoint` (VariantTable::FindVariantGroup).
    virtual bool FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const = 0;

    // Window k of the search running now, or null: its lists are read in
    // the mapping (see SetListReading).
    ::PostingWindow* PostingWindow(std::size_t k);

    // The key a search compares `codePoint` by, the ID of its posting list:
    // with `variants`, its variant group's ID (a group beyond the ID range
    // has no list of its own: its characters are searched alone), else its
    // character ID. The result page compares by the same keys.
    std::uint32_t SearchKeyOf(std::uint32_t codePoint, bool variants) const;

protected:
    // The data set calls this when it opens: the next search is the first.
    void BeginDataSet() { m_bFirstSearch = true; }

private:
    // Sets whether the search starting now reads with windows, and ends
    // that at the end of the search (releasing windows used only once).
    class WindowScope;

    // The words of `keyword` to match, in order, each once (see SearchAnd);
    // rewrites its spaces. False when CountWords rejects the keyword.
    bool SplitKeyword(std::u16string& keyword, bool variants, std::vector<std::u16string_view>* words);
    // Merges the word's hit pages (m_wordPages, increasing) and counts into
    // the result lists. The merge reads both lists forward (the results as
    // the increasing runs they are made of), in memory that grows with the
    // results, not with the collection.
    void MergeResults(int mode);
    // Empties the result lists.
    void ClearResults();

    // Scratch space of the searches, kept for its capacity.
    PageList m_wordPages, m_wordCounts, m_mergePages;
    PageList m_mergeOrder;  // result places in page order, for results of several runs

    ListReading m_reading = ListReading::kWindowsFirstSearch;
    bool m_bFirstSearch = true;
    bool m_bWindowsNow = false;  // the search running now reads with windows
    // One window for each of the first kPostingWindows lists of a search;
    // each takes memory as its pieces need it, up to m_windowBytes.
    std::uint32_t m_windowBytes = kPostingWindowBytes;
    ::PostingWindow m_windows[kPostingWindows];
    void ReleaseWindows();
};
