// Forward reader of one posting list in the mapped postings file.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes a posting list is read from: the mapped postings file and the
// next-block table. Both must outlive every cursor that uses them.
struct PostingSource {
    const std::uint8_t* postings = nullptr;  // the whole postings file
    std::size_t postingSize = 0;             // its size in bytes
    const std::uint32_t* nextBlock = nullptr;
    std::uint32_t blockCount = 0;  // entries of the next-block table
    std::uint32_t pageCount = 0;   // pages of the text store; every page index is below it
};

// Reads one posting list: page entries in increasing page order, each with
// its position list. A list is a byte stream over a chain of 4,096-byte
// blocks; numbers and entries may straddle block boundaries.
//
// Every read is bounded. On damage (a block outside the postings file or the
// next-block table, a chain that visits more blocks than the file holds, a
// page that does not increase, passes the list's last page or the store's
// page count, a number that overruns its position list) the cursor ends: the call returns
// false and so does every later call. The caller treats that like the end of
// the list. Damage is reported once through ReportPostingDamage.
class PostingCursor {
public:
    PostingCursor() = default;

    // Starts at byte 0 of `firstBlock`; the list ends with the entry of
    // `lastPage`. No entry is read yet: the current page index is 0.
    void Start(const PostingSource* source, std::uint32_t firstBlock, std::uint32_t lastPage);

    // Reads the next page entry's header (page delta, position length).
    // False at damage, or when the list already delivered its last page.
    bool ReadPageEntry();

    // Reads the next number of the current page's position list (a position
    // or a difference) and counts its bytes off the position length. False if
    // no position bytes are left or the number overruns them (damage).
    bool ReadPosition(std::uint32_t* value) {
        // Fast path, inline: a one- or two-byte number inside the current
        // block and inside the entry's position bytes.
        if (m_offset + 2 <= m_limit && m_bytesLeft >= 2) {
            const std::uint8_t* p = m_data + m_offset;
            std::uint32_t b0 = p[0];
            if (b0 < 0x80) {
                *value = b0;
                m_offset += 1;
                m_bytesLeft -= 1;
                return true;
            }
            if (b0 < 0xC0) {
                *value = ((b0 - 0x80) << 8) | p[1];
                m_offset += 2;
                m_bytesLeft -= 2;
                return true;
            }
        }
        return ReadPositionSlow(value);
    }

    // Skips what is left of the current page's position list.
    bool SkipPositions();

    std::uint32_t Page() const { return m_page; }
    std::uint32_t LastPage() const { return m_lastPage; }
    std::uint32_t PositionBytesLeft() const { return m_bytesLeft; }
    bool AtLastPage() const { return m_started && m_page == m_lastPage; }
    bool Ended() const { return m_ended; }
    // Why the list ended early (a fixed text); null while it is sound or
    // when it ended at its last page.
    const char* DamageReason() const { return m_damage; }
    // Bytes of the list passed so far (read or skipped), block ends included.
    std::uint64_t BytesPassed() const {
        return (m_blocksAllowed - m_blocksLeft) * 4096 + m_offset;
    }

private:
    bool NextByte(std::uint8_t* byte);
    bool NextBlock();
    void EnterBlock();
    bool ReadNumber(std::uint32_t* value);
    bool Fail(const char* what);
    bool ReadPositionSlow(std::uint32_t* value);

    const PostingSource* m_source = nullptr;
    const std::uint8_t* m_data = nullptr;  // start of the current block
    std::uint32_t m_limit = 0;             // readable bytes of the current block (4,096 but at the file's end)
    std::uint32_t m_block = 0;
    std::uint32_t m_offset = 0;  // 0..4,096 within m_block
    std::uint32_t m_page = 0;
    std::uint32_t m_lastPage = 0;
    std::uint32_t m_bytesLeft = 0;
    std::uint64_t m_blocksLeft = 0;  // chain steps allowed before the chain must have looped
    std::uint64_t m_blocksAllowed = 0;
    bool m_started = false;  // an entry has been read
    bool m_ended = true;
    const char* m_damage = nullptr;
};

// The one place damaged index data is reported (a breakpoint goes here),
// with the reason (a fixed text). Writes nothing to the user; counts and
// keeps the last reason for tests and traces.
void ReportPostingDamage(const char* what);
unsigned long PostingDamageCount();
// The reason of the last damage reported anywhere; null before any.
const char* LastPostingDamage();
