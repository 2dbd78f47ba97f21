// Writer of one index file set (<base>-idx.m and <base>-idx.h), fed one page
// at a time in page order.
//
// Memory stays bounded as the collection grows: each ID that occurs keeps
// only its current, partly filled 4,096-byte block; a full block is appended
// to the postings file at once and chained in the next-block table, which
// is the one structure that grows with the collection (4 bytes a block).
//
// A variant group's list starts as an alias: while only one member of the
// group has occurred, the group's list is that member's list and the header
// points the group's ID at the member's blocks. When a second member first
// occurs, the member's list so far is copied (reading back its flushed
// blocks) and the group's list goes on as the union of its members.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class CPostingWriter {
public:
    // `groupOfId`: for each character ID, the index of its variant group or
    // -1; it must outlive the writer.
    explicit CPostingWriter(const std::vector<std::int32_t>& groupOfId);
    CPostingWriter(const CPostingWriter&) = delete;
    CPostingWriter& operator=(const CPostingWriter&) = delete;

    // Creates the postings file. False with *error set when it cannot.
    bool Open(const std::filesystem::path& postingsPath, std::string* error);

    // Adds page `page` (greater than every page added before) whose text is
    // `characters`: code points with a character ID, the i-th at position i.
    // False with *error set (naming the character) when the page does not
    // fit the format: a position beyond 4,194,303, more than 65,535 position
    // bytes for one ID, or a page gap beyond 4,194,303 within one list. The
    // writer is then unusable.
    bool AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                 std::string* error);

    // Flushes the partly filled blocks, closes the postings file and writes
    // the header file.
    bool Finish(const std::filesystem::path& headerPath, std::string* error);

    std::uint32_t BlockCount() const { return static_cast<std::uint32_t>(m_nextBlock.size()); }

private:
    struct List {
        // The current block, not yet written; room for a whole block is
        // reserved on first use, so entries are encoded straight into it.
        std::vector<std::uint8_t> block;
        std::uint32_t firstBlock = 0xFFFFFFFF;
        std::uint32_t lastBlock = 0xFFFFFFFF;
        std::uint32_t lastPage = 0;
        bool hasEntries = false;
    };
    struct Group {
        std::int32_t aliasOf = -1;  // the one member seen so far
        bool ownList = false;
    };

    bool AppendEntry(std::uint32_t id, std::uint32_t page, const std::uint32_t* positions,
                     std::size_t count, std::uint32_t codePoint, std::string* error);
    bool AppendBytes(List& list, const std::uint8_t* bytes, std::size_t count, std::string* error);
    bool WriteBlock(std::uint32_t number, const std::uint8_t* bytes, std::string* error);
    bool FlushBlock(List& list, std::string* error);
    bool CopyList(const List& from, List& to, std::string* error);

    const std::vector<std::int32_t>& m_groupOfId;
    std::vector<List> m_lists;
    std::vector<Group> m_groups;
    std::vector<std::uint32_t> m_nextBlock;
    std::fstream m_postings;
    std::filesystem::path m_postingsPath;
    bool m_atEnd = true;  // the file position is at the end of the written blocks
    // Per-page scratch, kept to avoid reallocating for every page: the IDs
    // of the page in order of first occurrence, each ID's slot, and the
    // positions of all IDs grouped by slot (a counting sort).
    std::vector<std::uint32_t> m_pageIds;
    std::vector<std::uint32_t> m_slotOfId;   // valid where m_stampOfId is this page's stamp
    std::vector<std::uint32_t> m_stampOfId;
    std::uint32_t m_stamp = 0;
    std::vector<std::uint32_t> m_slotStart;
    std::vector<std::uint32_t> m_slotFill;
    std::vector<std::uint32_t> m_slotPositions;
    std::vector<std::uint8_t> m_entry;
};

// "U+4E00" for messages.
std::string CodePointName(std::uint32_t codePoint);
