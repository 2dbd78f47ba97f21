// The data set: text store, index files of one text part, variant table and
// the result lists of the last search.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file.h"
#include "platform/large_array.h"
#include "platform/mapped_file.h"
#include "search/posting_cursor.h"
#include "store/file_list.h"
#include "store/open_failure.h"

// A list of page indexes or of hit counts, as the searches build them.
using PageList = platform::LargeVector<std::uint32_t>;

class CIndex {
public:
    // File-set numbers of Open.
    enum FileSet { kFullText = 0, kAnnotations = 1, kMainText = 2 };

    static constexpr const char16_t* kOpenFailedMessage = u"データを開けませんでした。";

    CIndex() = default;
    virtual ~CIndex();
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    // Opens the index files of `fileSet` (<folder>/<baseName>[_desc|_content]
    // -idx.h and -idx.m) and the text store <folder>/<baseName>-fl.*.
    // Clears the result pages first. On failure the user is told
    // kOpenFailedMessage and, on a second line, which file failed and why
    // (NotifyUser); everything is released and the data set stays closed.
    // An empty postings file opens only when the header names no list.
    bool Open(const std::u16string& folder, const std::u16string& baseName, int fileSet);
    // Which file the last Open could not use, and why; empty after a success.
    const OpenFailure& GetOpenFailure() const { return m_failure; }
    // Releases everything Open acquired; safe on a closed data set.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // The text store's page count (0 when closed).
    std::uint32_t GetPageCount() const { return m_fileList.m_nPageCount; }

    // Pass-throughs to the text store.
    bool FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record) {
        return m_fileList.FindPage(start, pageNumber, record);
    }
    bool FindPage(std::int32_t start, std::int32_t pageNumber, std::int32_t* record,
                  CFileList::FindOutcome* outcome) {
        return m_fileList.FindPage(start, pageNumber, record, outcome);
    }
    bool GetPageLength(std::int32_t record, std::uint32_t* length) {
        return m_fileList.GetPageLength(record, length);
    }
    bool ReadPage(std::int32_t record, std::uint8_t* buffer) {
        return m_fileList.ReadPage(record, buffer);
    }
    bool ReadPage(std::int32_t record, std::vector<std::uint8_t>& page) {
        return m_fileList.ReadPage(record, page);
    }

    std::span<const std::uint32_t> GetResultPages() const { return m_arrPages; }
    std::span<const std::uint32_t> GetResultCounts() const { return m_arrCounts; }

    // --- Variant characters (search/variants.cpp) ---
    // Open empties the tables and opens <folder>/yitizi.txt (whether or not
    // the rest of the data set opens) without reading it: the first lookup
    // below, or search with variants, reads that file as LoadVariants does.
    // A data set searched without variants never pays for the table. A
    // variant file that Open cannot open gives no groups, and nothing is
    // said about it, as before.
    //
    // LoadVariants reads <folder>/yitizi.txt at once into m_variantGroups
    // (emptied first; stays empty when the file cannot be read) and builds
    // the code-point lookup; what Open left unread is dropped.
    // Lines end at LF, empty ones take no group number; fields are split at
    // ",", empty ones skipped, and read as strtoul(field, 0, 16) reads them
    // with a 32-bit unsigned long (a CR or other junk after the digits is
    // ignored, no digits give 0). Any bytes are accepted.
    void LoadVariants(const std::u16string& folder);
    // If a group holds `codePoint`, sets *id to the first such group's ID
    // (kVariantGroupBase + group) and returns true; else leaves *id alone.
    // A first group past the last ID (kMaxVariantGroups on) counts as none.
    bool FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const;
    // The members of the first group holding `unit`, in group order; or the
    // unit alone (always so for a surrogate half).
    std::vector<std::uint32_t> GetVariants(char16_t unit) const;
    // Replaces `spellings` by every spelling of `keyword`, one alternative
    // per unit, depth first with the last unit changing fastest; the keyword
    // itself is among them. Members above U+FFFF are written as surrogate
    // pairs, 0 and members above U+10FFFF not at all (search/variant_spelling.h).
    // Their number is the product of the alternatives' counts, unbounded:
    // GetHitPage does not go through this.
    void ExpandVariants(std::u16string_view keyword, std::vector<std::u16string>& spellings) const;

    // --- Result pages (search/hit_page.cpp) ---
    // The page of `record` with every occurrence of the keywords marked in
    // text part `scope` (0 full text, 1 main text, 2 annotations); with
    // `variants`, the keyword's variant spellings too: the page of the
    // joined ExpandVariants spellings, but only the first kMaxHitSpellings
    // of them (and the keyword itself) are highlighted (search/hit_page.h).
    // Returns the number of hit anchors placed; 0 with `page` untouched when
    // closed, the record cannot be read or the keyword holds no keyword.
    int GetHitPage(std::int32_t record, std::vector<std::uint8_t>& page,
                   const std::u16string& keyword, int scope, bool variants);

    // --- Query matching (search/query_matcher.cpp) ---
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

    // Where the posting list of `id` starts; false when the data set is
    // closed, the ID is out of range or it has no list in this file set.
    bool StartPostingList(std::uint32_t id, PostingCursor* cursor) const;

    CFileList m_fileList;
    platform::MappedFile m_postingFile;  // mapped view of the whole postings file
    platform::MappedFile m_headerFile;   // mapped view of the whole header file
    // The header's tables, used where they lie in m_headerFile (or, on a host
    // that cannot, in m_convertedTables). Their sizes are fixed by Open:
    // every index into them is checked against them. Empty while closed.
    std::span<const std::uint32_t> m_pNextBlock;   // m_nBlockCount entries
    std::span<const std::uint32_t> m_pFirstBlock;  // kIdCount entries while open
    std::span<const std::uint32_t> m_pLastPage;    // kIdCount entries while open
    std::uint32_t m_nBlockCount = 0;

    // Result lists can hold every page of a collection: large arrays.
    PageList m_arrPages;
    PageList m_arrCounts;
    int m_nResultCount = 0;

    // Filled by LoadVariants, or by the first lookup after Open (hence
    // mutable: the lookups are const; one thread at a time, as everywhere).
    mutable std::vector<std::vector<std::uint32_t>> m_variantGroups;
    // Code point -> index of the first group that holds it.
    mutable std::unordered_map<std::uint32_t, std::uint32_t> m_variantIndex;

private:
    // The searches: the first word merged with `firstMode`, the rest with
    // `laterMode`.
    int SearchWords(std::u16string& keyword, bool variants, int firstMode, int laterMode);
    // Merges the word's hit pages (m_wordPages, increasing) and counts into
    // the result lists.
    void MergeResults(int mode);
    bool OpenIndexFiles(const std::u16string& folder, const std::u16string& indexBase);
    // Reads the variant file Open opened into the tables, once.
    void LoadPendingVariants() const;

    PostingSource m_source;
    // The header tables in host order, for a big-endian host (or a mapping
    // not aligned for 32-bit reads); empty otherwise.
    std::vector<std::uint32_t> m_convertedTables;
    // Scratch space of the searches, kept for its capacity.
    PageList m_wordPages, m_wordCounts, m_mergePages;
    PageList m_pageSlot;  // page -> place in the results, or 0xFFFFFFFF
    bool m_bOpen = false;
    OpenFailure m_failure;
    // yitizi.txt as Open found it (closed when it could not be opened), and
    // whether the tables are still to be read from it. It is read, not
    // mapped: a text file edited in place must not fault the reader.
    mutable platform::ReadOnlyFile m_variantFile;
    mutable bool m_bVariantsPending = false;
};
