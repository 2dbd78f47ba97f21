/*
 * Builds the postings file one page at a time, then writes the header. AddPage counting-sorts the
 * page's positions by character ID and by variant group, decides which groups still alias a single
 * member, and hands each remaining ID to AppendEntry. AppendEntry encodes into the list's current
 * block; AppendBytes and FlushBlock write full blocks through WriteBlock and chain them in
 * m_nextBlock. CopyList reads flushed blocks back, which moves the shared file position that
 * m_atEnd tracks. The calls must come in this order: Open, then AddPage with increasing page
 * numbers, then Finish.
 */
#include "tools/build/posting_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "search/code_converter.h"
#include "search/posting_format.h"

using postings::kBlockSize;
using postings::kIdCount;
using postings::kMaxNumber;
using postings::kMaxPositionBytes;
using postings::kNoList;
using postings::kVariantGroupBase;

std::string CodePointName(std::uint32_t codePoint) {
    char text[16];
    // "%04X" pads to at least four hex digits and prints wider values in full; for example,
    // 0x20000 gives "U+20000". The 16-byte buffer holds the longest result, 11 characters with the
    // terminator.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// Each ID gets one list and one stamp. Stamps start at 0 and m_stamp is incremented before its
// first use, so on the first page no ID looks already seen.
CPostingWriter::CPostingWriter(const std::vector<std::int32_t>& groupOfId)
    : m_groupOfId(groupOfId),
      m_lists(kIdCount),
      m_groups(postings::kMaxVariantGroups),
      m_slotOfId(kIdCount),
      m_stampOfId(kIdCount, 0) {}

bool CPostingWriter::Open(const std::filesystem::path& postingsPath, std::string* error) {
    m_postingsPath = postingsPath;
    // in|out lets CopyList read blocks back. trunc empties an existing file and, combined with
    // in|out, allows a missing file to be created.
    m_postings.open(postingsPath, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_postings) {
        *error = postingsPath.string() + ": cannot be created";
        return false;
    }
    return true;
}

bool CPostingWriter::WriteBlock(std::uint32_t number, const std::uint8_t* bytes,
                                std::string* error) {
    // Blocks are appended in number order; a seek is needed only after a
    // list was read back.
    if (!m_atEnd) {
        // Block b lives at byte b * kBlockSize. An fstream keeps one position for both reading and
        // writing, so after CopyList's reads the write must seek back to the end explicitly.
        m_postings.seekp(static_cast<std::streamoff>(number) * kBlockSize);
        m_atEnd = true;
    }
    m_postings.write(reinterpret_cast<const char*>(bytes), kBlockSize);
    if (!m_postings) {
        *error = m_postingsPath.string() + ": write failed";
        return false;
    }
    return true;
}

bool CPostingWriter::FlushBlock(List& list, std::string* error) {
    // Block numbers must stay below kNoList, because that value marks the end of a chain; the
    // check runs before the new number is taken.
    if (m_nextBlock.size() >= kNoList) {
        *error = "the postings file would exceed 4,294,967,295 blocks";
        return false;
    }
    const auto number = static_cast<std::uint32_t>(m_nextBlock.size());
    // Only a partly filled block, as flushed by Finish, is zero-padded here. This keeps every
    // block exactly kBlockSize bytes, so offsets remain number * kBlockSize.
    list.block.resize(kBlockSize, 0);
    if (!WriteBlock(number, list.block.data(), error)) return false;
    // The new block ends the chain for now and is linked from the list's previous last block, or
    // becomes firstBlock if the list had none. For example, a list with blocks 3 and 9 that writes
    // block 12 sets m_nextBlock[9] = 12.
    m_nextBlock.push_back(kNoList);
    if (list.lastBlock == kNoList) list.firstBlock = number;
    else m_nextBlock[list.lastBlock] = number;
    list.lastBlock = number;
    // clear keeps the vector's capacity, so the reservation in AppendBytes and AppendEntry is made
    // only once per list.
    list.block.clear();
    return true;
}

bool CPostingWriter::AppendBytes(List& list, const std::uint8_t* bytes, std::size_t count,
                                 std::string* error) {
    if (list.block.capacity() < kBlockSize) list.block.reserve(kBlockSize);
    while (count > 0) {
        // n is at most the room left in the block. For example, with 100 bytes of room and 300 to
        // add, 100 bytes fill the block, which is flushed, and the other 200 start the next one.
        const std::size_t n = std::min<std::size_t>(count, kBlockSize - list.block.size());
        list.block.insert(list.block.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
        if (list.block.size() == kBlockSize && !FlushBlock(list, error)) return false;
    }
    return true;
}

bool CPostingWriter::CopyList(const List& from, List& to, std::string* error) {
    std::vector<std::uint8_t> block(kBlockSize);
    // The copy walks the source's flushed chain and then its unflushed block, so `to` receives the
    // same byte stream. It is cut into blocks again from to's own position.
    for (std::uint32_t b = from.firstBlock; b != kNoList; b = m_nextBlock[b]) {
        // Flushing first makes bytes still held in the write buffer visible to the read.
        m_postings.flush();
        m_postings.seekg(static_cast<std::streamoff>(b) * kBlockSize);
        m_postings.read(reinterpret_cast<char*>(block.data()), kBlockSize);
        // After a read, WriteBlock must seek again. AppendBytes may write blocks between reads,
        // which is why each read seeks anew.
        m_atEnd = false;
        if (!m_postings) {
            *error = m_postingsPath.string() + ": read back failed";
            return false;
        }
        if (!AppendBytes(to, block.data(), block.size(), error)) return false;
    }
    if (!AppendBytes(to, from.block.data(), from.block.size(), error)) return false;
    // The copied lastPage lets the next delta in `to` continue from the member's last page.
    to.lastPage = from.lastPage;
    to.hasEntries = from.hasEntries;
    return true;
}

bool CPostingWriter::AppendEntry(std::uint32_t id, std::uint32_t page,
                                 const std::uint32_t* positions, std::size_t count,
                                 std::uint32_t codePoint, std::string* error) {
    List& list = m_lists[id];
    // The first entry stores the page itself and later ones store the gap; for example, pages 5
    // then 12 are written as 5 and 7.
    const std::uint32_t delta = list.hasEntries ? page - list.lastPage : page;
    auto what = [&] {
        return id >= kVariantGroupBase
                   ? "variant group " + std::to_string(id - kVariantGroupBase) + " (with " +
                         CodePointName(codePoint) + ")"
                   : "character " + CodePointName(codePoint);
    };
    if (delta > kMaxNumber) {
        *error = what() + " is missing from more than 4,194,303 pages in a row before this one; "
                          "a posting list cannot skip that many";
        return false;
    }
    std::size_t bytes = 0;
    // Positions are delta-coded: the first is absolute and each later one is the difference from
    // the previous. For example, 3, 10, 11 become 3, 7, 1. bytes sums their encoded lengths.
    for (std::size_t i = 0; i < count; ++i)
        bytes += postings::NumberLength(positions[i] - (i ? positions[i - 1] : 0));
    if (bytes > kMaxPositionBytes) {
        *error = what() + " occurs " + std::to_string(count) + " times, taking " +
                 std::to_string(bytes) + " position bytes; one page may take at most 65,535";
        return false;
    }
    auto encode = [&](std::vector<std::uint8_t>& out) {
        postings::PutNumber(out, delta);
        // The byte count is stored in two bytes, low byte first, which is why the check above caps
        // it.
        out.push_back(static_cast<std::uint8_t>(bytes));
        out.push_back(static_cast<std::uint8_t>(bytes >> 8));
        for (std::size_t i = 0; i < count; ++i)
            postings::PutNumber(out, positions[i] - (i ? positions[i - 1] : 0));
    };
    // Most entries fit in the current block and are encoded in place; one
    // that straddles a block boundary goes through the scratch buffer.
    if (list.block.capacity() < kBlockSize) list.block.reserve(kBlockSize);
    // The strict < takes the direct path only when the entry cannot fill the block. An entry that
    // exactly fills or crosses a block boundary goes through AppendBytes, which can flush.
    if (list.block.size() + postings::NumberLength(delta) + 2 + bytes < kBlockSize) {
        encode(list.block);
    } else {
        m_entry.clear();
        encode(m_entry);
        if (!AppendBytes(list, m_entry.data(), m_entry.size(), error)) return false;
    }
    list.lastPage = page;
    list.hasEntries = true;
    return true;
}

bool CPostingWriter::AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                             std::string* error) {
    // An empty page leaves every list unchanged, so the next delta simply spans it.
    if (characters.empty()) return true;
    // Positions run from 0 to size - 1, so the last one must fit in kMaxNumber.
    if (characters.size() - 1 > kMaxNumber) {
        *error = "the text holds " + std::to_string(characters.size()) +
                 " indexed characters; positions stop at 4,194,303";
        return false;
    }
    // Counting sort of the page's occurrences by ID: slots in order of first
    // occurrence, positions in increasing order within each slot.
    if (++m_stamp == 0) {
        std::fill(m_stampOfId.begin(), m_stampOfId.end(), 0);
        m_stamp = 1;
    }
    m_pageIds.clear();
    m_slotFill.clear();
    auto count = [&](std::uint32_t id) {
        if (m_stampOfId[id] != m_stamp) {
            m_stampOfId[id] = m_stamp;
            m_slotOfId[id] = static_cast<std::uint32_t>(m_pageIds.size());
            m_pageIds.push_back(id);
            m_slotFill.push_back(0);
        }
        ++m_slotFill[m_slotOfId[id]];
    };
    for (std::uint32_t cp : characters) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(cp));
        count(id);
        // A character in a variant group is counted under both its own ID and the group's ID, so
        // the group's slot gathers the positions of every member.
        if (std::int32_t g = m_groupOfId[id]; g >= 0)
            count(kVariantGroupBase + static_cast<std::uint32_t>(g));
    }
    const std::size_t slots = m_pageIds.size();
    m_slotStart.resize(slots + 1);
    m_slotStart[0] = 0;
    // Counts become start offsets, and m_slotFill becomes each slot's write cursor. For example,
    // counts 2, 1, 3 give starts 0, 2, 3, 6.
    for (std::size_t s = 0; s < slots; ++s) {
        m_slotStart[s + 1] = m_slotStart[s] + m_slotFill[s];
        m_slotFill[s] = m_slotStart[s];
    }
    m_slotPositions.resize(m_slotStart[slots]);
    for (std::uint32_t pos = 0; pos < characters.size(); ++pos) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(characters[pos]));
        // pos increases through the loop, so positions within each slot stay in increasing order.
        m_slotPositions[m_slotFill[m_slotOfId[id]]++] = pos;
        if (std::int32_t g = m_groupOfId[id]; g >= 0)
            m_slotPositions[m_slotFill[m_slotOfId[kVariantGroupBase + static_cast<std::uint32_t>(g)]]++] = pos;
    }

    // Groups first: a group that stops being an alias copies its member's
    // list as it stood before this page. A group still an alias writes
    // nothing (marked by an empty slot).
    for (std::size_t s = 0; s < slots; ++s) {
        const std::uint32_t id = m_pageIds[s];
        if (id < kVariantGroupBase) continue;
        Group& group = m_groups[id - kVariantGroupBase];
        if (group.ownList) continue;
        const std::uint32_t* begin = &m_slotPositions[m_slotStart[s]];
        // end is formed from the base pointer because the last slot ends at the vector's size,
        // which cannot be indexed.
        const std::uint32_t* end = &m_slotPositions[0] + m_slotStart[s + 1];
        const std::uint32_t first = characters[*begin];
        bool single = true;
        // single stays true only if every position in the slot holds the same code point as the
        // first. A group slot always has at least one position.
        for (const std::uint32_t* p = begin; p != end && single; ++p) single = characters[*p] == first;
        const auto firstId = CCodeConverter::GetCharId(first);
        // For example, take a group with members A and B. On page 1 only A occurs, so the group
        // aliases A and writes nothing. On page 2 both occur, so the group takes its own list,
        // copies A's list, then receives page 2's entry.
        if (single && (group.aliasOf == -1 || group.aliasOf == firstId)) {
            group.aliasOf = firstId;
            // kNoList in m_pageIds makes the append loop skip this slot.
            m_pageIds[s] = kNoList;
            continue;
        }
        group.ownList = true;
        // aliasOf is still -1 when the group first appears with two members on the same page; its
        // list then starts empty.
        if (group.aliasOf != -1 && !CopyList(m_lists[group.aliasOf], m_lists[id], error))
            return false;
    }
    // Entries are appended only after every copy is done, so a copied member list ends before this
    // page. The page is then added to both the member and the group.
    for (std::size_t s = 0; s < slots; ++s) {
        if (m_pageIds[s] == kNoList) continue;
        const std::uint32_t* begin = &m_slotPositions[m_slotStart[s]];
        if (!AppendEntry(m_pageIds[s], page, begin, m_slotStart[s + 1] - m_slotStart[s],
                         characters[*begin], error))
            return false;
    }
    return true;
}

bool CPostingWriter::Finish(const std::filesystem::path& headerPath, std::string* error) {
    // After this, every list's last block is written and zero-padded.
    for (List& list : m_lists)
        if (!list.block.empty() && !FlushBlock(list, error)) return false;
    m_postings.close();
    if (m_postings.fail()) {
        *error = m_postingsPath.string() + ": write failed";
        return false;
    }

    // The header holds a fixed part up to kNextBlockOffset, followed by 4 bytes for each block.
    std::vector<std::uint8_t> header(postings::kNextBlockOffset + 4 * m_nextBlock.size(), 0);
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        const List* list = &m_lists[id];
        if (id >= kVariantGroupBase) {
            const Group& group = m_groups[id - kVariantGroupBase];
            // A group that is still an alias takes its member's first block and last page in the
            // header. A group that never occurred keeps its own empty list.
            if (!group.ownList && group.aliasOf != -1) list = &m_lists[group.aliasOf];
        }
        postings::PutLE32(&header[postings::kFirstBlockOffset + 4 * id],
                          list->hasEntries ? list->firstBlock : kNoList);
        postings::PutLE32(&header[postings::kLastPageOffset + 4 * id], list->lastPage);
    }
    for (std::size_t b = 0; b < m_nextBlock.size(); ++b)
        postings::PutLE32(&header[postings::kNextBlockOffset + 4 * b], m_nextBlock[b]);
    std::ofstream out(headerPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out.close();
    if (!out) {
        *error = headerPath.string() + ": cannot be written";
        return false;
    }
    return true;
}
