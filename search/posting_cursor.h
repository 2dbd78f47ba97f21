// Forward reader of one posting list in the mapped postings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coding.h"

// The bytes a posting list is read from: the mapped postings file and the
// next-block table. Both must outlive every cursor that uses them.
struct PostingSource {
    const std::uint8_t* postings = nullptr;  // the whole postings file
    std::size_t postingSize = 0;             // its size in bytes
    const std::uint32_t* nextBlock = nullptr;
    std::uint32_t blockCount = 0;  // entries of the next-block table
    std::uint32_t pageCount = 0;   // pages of the text store; every page index is below it
};

// The damage reason of a number that runs past its entry's position bytes.
inline constexpr const char* kOverrunDamage = "number overruns its position list";

// One page entry of a list, whole: its page and its position bytes (a
// position and then differences, in the variable-length number form).
// `positions` points into the mapped file, or into the cursor's own buffer
// when the entry straddles blocks; either way it stays valid until the
// cursor reads its next entry.
struct PostingEntry {
    const std::uint8_t* positions = nullptr;
    std::uint32_t page = 0;
    std::uint32_t length = 0;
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

    // Reads the next page entry with its position bytes, which are passed
    // over: the entry-at-a-time form for matching, where most entries are
    // skipped and the rest decoded whole (see position_list.h). False at
    // damage and at the end of the list, as ReadPageEntry. The inline path
    // takes an entry with a one-byte page delta lying wholly inside the
    // current block: nearly every entry of a real list.
    bool NextEntry(PostingEntry* entry) {
        std::uint32_t offset = m_offset;
        std::uint32_t page = m_page;
        if (m_bytesLeft == 0 && StepInBlock(&offset, &page, entry, m_started)) {
            m_offset = offset;
            m_page = page;
            m_started = true;
            return true;
        }
        return NextEntrySlow(entry);
    }

    // Reads up to `capacity` entries into `out`, in a loop that keeps its
    // state in registers and leaves it only to cross a block,
    // and returns how many: 0 at damage and at the end of the list. Stops
    // early after an entry that straddles blocks, so that every entry
    // returned keeps its position bytes valid until the next call.
    std::size_t ReadEntries(PostingEntry* out, std::size_t capacity) {
        std::uint32_t offset = m_offset;
        std::uint32_t page = m_page;
        bool started = m_started;
        std::size_t n = 0;
        while (n < capacity) {
            if (m_bytesLeft == 0 && StepInBlock(&offset, &page, &out[n], started)) {
                started = true;
                ++n;
                continue;
            }
            m_offset = offset;
            m_page = page;
            m_started = started;
            return NextEntrySlow(&out[n]) ? n + 1 : n;
        }
        m_offset = offset;
        m_page = page;
        m_started = started;
        return n;
    }

    // Calls `visit(entry)` for every entry still to come, while it returns
    // true, in the same tight loop. False at damage; true at the
    // end of the list or when `visit` stops.
    template <class Visit>
    bool ForEachEntry(Visit&& visit) {
        PostingEntry entry;
        for (;;) {
            std::uint32_t offset = m_offset;
            std::uint32_t page = m_page;
            bool started = m_started;
            while (m_bytesLeft == 0 && StepInBlock(&offset, &page, &entry, started)) {
                started = true;
                if (!visit(entry)) {
                    m_offset = offset;
                    m_page = page;
                    m_started = true;
                    return true;
                }
            }
            m_offset = offset;
            m_page = page;
            m_started = started;
            if (!NextEntrySlow(&entry)) return m_damage == nullptr;
            if (!visit(entry)) return true;
        }
    }

    // Ends the list as damaged for a fault its reader found in an entry's
    // position bytes (a number that overruns them); reported like any
    // other damage. Always false.
    bool EndDamaged(const char* what) { return Fail(what); }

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
                *value = coding::NumberFromBytes(b0, p[1], 0);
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
    bool NextEntrySlow(PostingEntry* entry);

    // One entry read from the current block at `*offset` after the page
    // `*page`, when it has a one-byte page delta (< 0x80) that moves on (or
    // starts the list: `started` false), stays within the list (a page
    // never passes m_lastPage) and has its position bytes inside the block:
    // nearly every entry of a real list. False, with nothing changed, for
    // any other entry, which the slow path then reads with every check.
    // After damage m_limit is 0, so this never reads on.
    bool StepInBlock(std::uint32_t* offset, std::uint32_t* page, PostingEntry* entry, bool started) const {
        const std::uint32_t at = *offset;
        if (at + 5 > m_limit) return false;
        const std::uint8_t* p = m_data + at;
        const std::uint32_t delta = p[0];
        const std::uint32_t length = coding::GetLE16(p + 1);
        if (delta >= 0x80 || (delta == 0 && started) || delta > m_lastPage - *page || at + 3 + length > m_limit)
            return false;
        *page += delta;
        *offset = at + 3 + length;
        entry->page = *page;
        entry->positions = p + 3;
        entry->length = length;
        return true;
    }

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
    std::vector<std::uint8_t> m_straddle;  // an entry's position bytes gathered across blocks
};

// The one place damaged index data is reported (a breakpoint goes here),
// with the reason (a fixed text). Writes nothing to the user; counts and
// keeps the last reason for tests and traces.
void ReportPostingDamage(const char* what);
unsigned long PostingDamageCount();
// The reason of the last damage reported anywhere; null before any.
const char* LastPostingDamage();
