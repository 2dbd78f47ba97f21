// The data set: text store, index files of one text part, variant table
// (search/variants.h) and the searches with the result lists of the last
// one (search/query_matcher.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/mapped_file.h"
#include "search/index_files.h"
#include "search/posting_cursor.h"
#include "search/query_matcher.h"
#include "search/variants.h"
#include "store/data_set_files.h"
#include "store/file_list.h"
#include "store/open_failure.h"

class CIndex : public VariantTable, public QueryMatcher {
public:
    static constexpr const char16_t* kOpenFailedMessage = u"データを開けませんでした。";
    static constexpr const char* kVariantFileName = "yitizi.txt";
    static constexpr const char* kContentsFileName = "dwtk.dir";

    CIndex() = default;
    virtual ~CIndex();
    CIndex(const CIndex&) = delete;
    CIndex& operator=(const CIndex&) = delete;

    // Opens the index files of `fileSet` (<folder>/<baseName>[_desc|_content]
    // -idx.h and -idx.m), the text store <folder>/<baseName>-fl.*, the
    // variant file and the contents file, all of one build: under the
    // folder's lock, from where a replacement the builder did not finish
    // left the new set (store/data_set_files.h). Each file is checked
    // against the set's manifest (its size; small files their checksum too);
    // a set without one, against what its headers imply (a postings file
    // shorter than its block count, a content file that ends before the
    // last page). Clears the result pages first. On failure the user is told
    // kOpenFailedMessage and, on a second line, which file failed and why
    // (NotifyUser); everything is released and the data set stays closed.
    // An empty postings file opens only when the header names no list.
    bool Open(const std::u16string& folder, const std::u16string& baseName, int fileSet);
    // The manifest's generation of the set the last Open opened (0 for a set
    // built before there were manifests, or after a failure): a caller that
    // reads files of the set itself can tell that the set was replaced.
    std::uint64_t Generation() const { return m_nGeneration; }
    // The contents file (dwtk.dir) of the set Open opened, open for reading
    // (closed when the set has none): read it through this, not by its name,
    // so that its entries are of the same build as the pages.
    const platform::ReadOnlyFile& ContentsFile() const { return m_contentsFile; }
    // Which file the last Open could not use, and why; empty after a success.
    const OpenFailure& GetOpenFailure() const { return m_failure; }
    // Releases everything Open acquired; safe on a closed data set.
    void Close();
    bool IsOpen() const override { return m_bOpen; }

    // The text store's page count (0 when closed).
    std::uint32_t GetPageCount() const override { return m_fileList.m_nPageCount; }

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

    // --- Variant characters: LoadVariants, GetVariants, ExpandVariants and
    // m_variantGroups are the VariantTable's (search/variants.h) ---
    bool FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const override {
        return VariantTable::FindVariantGroup(codePoint, id);
    }

    // --- Result pages (search/hit_page.cpp) ---
    // The page of `record` with every hit of the keywords anchored and
    // marked in text part `scope` (0 full text, 1 main text, 2 annotations),
    // found as the search finds them: with `variants`, characters of one
    // variant group are the same (search/hit_page.h). Returns the number of
    // hit anchors placed, one per hit; 0 with `page` untouched when closed,
    // the record cannot be read or the keyword holds no keyword.
    int GetHitPage(std::int32_t record, std::vector<std::uint8_t>& page,
                   const std::u16string& keyword, int scope, bool variants);

    // --- Query matching: SearchAnd, SearchOr, MatchWord, CountWords and the
    // result lists m_arrPages, m_arrCounts and m_nResultCount are the
    // QueryMatcher's (search/query_matcher.h) ---

    // Where the posting list of `id` starts; false when the data set is
    // closed, the ID is out of range or it has no list in this file set.
    bool StartPostingList(std::uint32_t id, PostingCursor* cursor) const override;

    // The pair lists' list for `first` then `second` (search keys) side by
    // side; false when the set has none for them (QueryMatcher).
    bool StartPairList(std::uint32_t first, std::uint32_t second, PostingCursor* cursor) const override;

    // The blocks of the index's postings file (0 when closed).
    std::uint32_t BlockCount() const { return m_index.BlockCount(); }
    // The pairs the open set has lists of (0 for a set built without them).
    std::uint32_t PairCount() const { return m_nPairs; }

    CFileList m_fileList;

private:
    bool OpenFiles(const CDataSetFiles& files, const std::u16string& baseName, const std::u16string& indexBase);
    bool OpenPairFiles(const CDataSetFiles& files, const std::u16string& indexBase);

    IndexFiles m_index;
    IndexFiles m_pairs;  // open only for a set whose manifest lists them
    const std::uint8_t* m_pPairTable = nullptr;  // in m_pairs' header: m_nPairs (first, second) keys
    std::uint32_t m_nPairs = 0;
    platform::ReadOnlyFile m_contentsFile;
    std::uint64_t m_nGeneration = 0;
    bool m_bOpen = false;
    OpenFailure m_failure;
};
