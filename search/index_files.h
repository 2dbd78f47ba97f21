// One index file set of an open data set: the header's tables (<base>-idx.h
// or a pair file set's -pair.h) and the postings file they point into.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/mapped_file.h"
#include "search/posting_cursor.h"
#include "store/data_set_files.h"
#include "store/open_failure.h"

class IndexFiles {
public:
    // Opens the header `headerName` and the postings `postingsName` of
    // `files` and checks them against the manifest and each other: a header
    // shorter than its fixed tables, more than 2^32 blocks, an empty
    // postings file or one shorter than the blocks the header counts while
    // the header names lists. False with *failure set; the set stays closed.
    bool Open(const CDataSetFiles& files, const std::string& headerName, const std::string& postingsName,
              OpenFailure* failure);
    void Close();
    bool IsOpen() const { return !m_pFirstBlock.empty(); }

    // Every page index of a list is below this (the text store's pages).
    void SetPageCount(std::uint32_t pages) { m_source.pageCount = pages; }
    // Where the list of `id` starts; false when it has none.
    bool StartList(std::uint32_t id, PostingCursor* cursor) const;
    // The header as mapped, for tables of a file set's own in its reserved bytes.
    const std::uint8_t* HeaderData() const { return m_headerFile.Data(); }
    std::uint32_t BlockCount() const { return m_nBlockCount; }

private:
    platform::MappedFile m_postingFile;      // mapped view of the whole postings file
    platform::ReadOnlyFile m_postingReader;  // the same file, read into the matcher's windows
    platform::MappedFile m_headerFile;       // mapped view of the whole header file
    // The header's tables, used where they lie in m_headerFile (or, on a host
    // that cannot, in m_convertedTables). Their sizes are fixed by Open:
    // every index into them is checked against them. Empty while closed.
    std::span<const std::uint32_t> m_pNextBlock;   // m_nBlockCount entries
    std::span<const std::uint32_t> m_pFirstBlock;  // kIdCount entries while open
    std::span<const std::uint32_t> m_pLastPage;    // kIdCount entries while open
    std::uint32_t m_nBlockCount = 0;
    PostingSource m_source;
    // The header tables in host order, for a big-endian host (or a mapping
    // not aligned for 32-bit reads); empty otherwise.
    std::vector<std::uint32_t> m_convertedTables;
};
