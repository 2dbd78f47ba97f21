// Forward reader of one posting list in the mapped postings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/coding.h"
#include "platform/file.h"
#include "search/position_list.h"

// The bytes a posting list is read from: the mapped postings file and the
// next-block table. Both must outlive every cursor that uses them.
struct PostingSource {
    const std::uint8_t* postings = nullptr;  // the whole postings file
    std::size_t postingSize = 0;             // its size in bytes
    const std::uint32_t* nextBlock = nullptr;
    std::uint32_t blockCount = 0;  // entries of the next-block table
    std::uint32_t pageCount = 0;   // pages of the text store; every page index is below it
    // The same file open for reading, for cursors that read their pieces
    // into a window of their own (PostingCursor::SetWindow); may be null.
    const platform::ReadOnlyFile* file = nullptr;
};

// Memory a cursor reads the pieces of its list into (PostingCursor::
// SetWindow). It grows to the largest piece read into it, in steps of
// 4,096 bytes and never past its limit: a short list touches a few
// kilobytes of fresh memory, not the whole limit (a fresh page costs a
// fault, and on large pages a fault clears 2 MB).
class PostingWindow {
public:
    // `limit`: the most bytes a piece may take, a multiple of 4,096 (at
    // least 4,096).
    explicit PostingWindow(std::uint32_t limit = 4096) : m_limit(limit) {}
    ~PostingWindow() { Release(); }
    PostingWindow(const PostingWindow&) = delete;
    PostingWindow& operator=(const PostingWindow&) = delete;

    std::uint32_t Limit() const { return m_limit; }
    // Frees the memory when the limit changes.
    void SetLimit(std::uint32_t limit);
    // At least `bytes` (at most the limit) bytes, or null when the memory
    // cannot be had. What an earlier call returned is gone.
    std::uint8_t* Reserve(std::uint32_t bytes);
    std::uint32_t Capacity() const { return m_capacity; }
    void Release();

private:
    std::uint8_t* m_bytes = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_limit;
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
// Where the chain runs through consecutive blocks of the file (the builder
// lays every list out so), the cursor reads the run as one piece of memory:
// the chain's steps inside it are checked once, when the cursor enters it,
// and an entry straddles pieces only where the chain jumps. A list whose
// blocks are scattered is read a block at a time, as the same stream. A
// piece lies in the mapped file, or, with a window (SetWindow), is copied
// into the window with one read of the file: a run longer than the window
// is read a window at a time.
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

    // Reads the pieces of the lists started after this call into `window`
    // with one read of the source's file each, where the source has one;
    // null: reads them where they lie in the mapping (so does a piece the
    // window finds no memory for). The window must outlive the cursor's
    // reads; entries read from it stay valid as the cursor's contract says,
    // and no longer. A read that fails ends the list as damaged.
    void SetWindow(PostingWindow* window) { m_window = window; }

    // Starts at byte 0 of `firstBlock`; the list ends with the entry of
    // `lastPage`. No entry is read yet: the current page index is 0.
    void Start(const PostingSource* source, std::uint32_t firstBlock, std::uint32_t lastPage);

    // Reads the next page entry's header (page delta, position length).
    // False at damage, or when the list already delivered its last page.
    bool ReadPageEntry();

    // The blocks of the list's chain from its first block: how long the
    // list is, for reading the rarest lists first. Walks the next-block
    // table only (4 bytes a block), as far as the chain goes in it, and at
    // most as many steps as the cursor may take; 0 when the first block
    // lies outside the file. Does not move the cursor.
    std::uint64_t ChainBlocks() const;

    // Moves on to the first entry whose page is `target` or later and
    // reads it whole into `entry`, passing over the entries before it by
    // their lengths (their positions undecoded). False at damage and at the
    // end of the list, as NextEntry. The cursor must stand before such an
    // entry: a caller keeps the entry it stands on and asks only for a
    // later page.
    bool SkipTo(std::uint32_t target, PostingEntry* entry) {
        std::uint32_t offset = m_offset;
        std::uint32_t page = m_page;
        bool started = m_started;
        for (;;) {
            // The piece's bounds in locals, as in ReadEntries.
            const std::uint8_t* const data = m_data;
            const std::uint32_t limit = m_limit;
            const std::uint32_t lastPage = m_lastPage;
            while (m_bytesLeft == 0 && StepIn(data, limit, lastPage, &offset, &page, entry, started)) {
                started = true;
                if (page >= target) {
                    m_offset = offset;
                    m_page = page;
                    m_started = true;
                    return true;
                }
            }
            m_offset = offset;
            m_page = page;
            m_started = started;
            if (!NextEntrySlow(entry)) return false;
            if (entry->page >= target) return true;
            offset = m_offset;
            page = m_page;
            started = true;
        }
    }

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
    // state in registers and leaves it only to cross a piece,
    // and returns how many: 0 at damage and at the end of the list. Stops
    // early after an entry read by the careful path (one that straddles
    // pieces, say), and with a window before it, so that every entry
    // returned keeps its position bytes valid until the next call.
    std::size_t ReadEntries(PostingEntry* out, std::size_t capacity) { return ReadEntries(out, nullptr, capacity); }
    // The same, also writing each entry's page densely into `pages` (when
    // not null), for a merge that compares pages only.
    std::size_t ReadEntries(PostingEntry* out, std::uint32_t* pages, std::size_t capacity) {
        std::uint32_t offset = m_offset;
        std::uint32_t page = m_page;
        bool started = m_started;
        std::size_t n = 0;
        if (m_bytesLeft == 0) {
            // The piece's bounds in locals: the stores into `out` could
            // otherwise be taken to change them, and reloaded at every entry.
            const std::uint8_t* const data = m_data;
            const std::uint32_t limit = m_limit;
            const std::uint32_t lastPage = m_lastPage;
            // The list's first entry may stand on page 0 (a delta of 0).
            if (!started && n < capacity && StepIn(data, limit, lastPage, &offset, &page, &out[n], false)) {
                started = true;
                if (pages) pages[n] = page;
                ++n;
            }
            // Then StepIn's tests in fewer steps: a delta of 0 wraps round
            // to the largest number, so one comparison refuses both a page
            // that does not move on and one past the list's last page.
            while (started && n < capacity) {
                const std::uint32_t at = offset;
                if (at + 6 > limit) break;
                const std::uint8_t* p = data + at;
                const std::uint32_t b0 = p[0];
                if (b0 >= 0xC0) break;
                const std::uint32_t wide = b0 >> 7;  // 1 for a two-byte delta
                const std::uint32_t delta = wide ? ((b0 - 0x80) << 8) | p[1] : b0;
                const std::uint32_t length = coding::GetLE16(p + 1 + wide);
                const std::uint32_t positions = at + 3 + wide;
                if (delta - 1 >= lastPage - page || positions + length > limit) break;
                page += delta;
                offset = positions + length;
                out[n].positions = p + 3 + wide;
                out[n].page = page;
                out[n].length = length;
                if (pages) pages[n] = page;
                ++n;
            }
        }
        if (n < capacity && !(n > 0 && m_window && m_source->file)) {
            // The next entry needs the careful path; with a window the
            // next piece would overwrite these entries' bytes, so it waits
            // for the next call.
            m_offset = offset;
            m_page = page;
            m_started = started;
            if (!NextEntrySlow(&out[n])) return n;
            if (pages) pages[n] = out[n].page;
            return n + 1;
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
        return ForEachEntryWithRoom([&](const PostingEntry& entry, std::uint32_t) { return visit(entry); });
    }

    // Calls `visit(page, count)` for every entry still to come, with the
    // number of its positions (positions::Count), while it returns true. A
    // position list whose last number overruns it is counted without that
    // number, and then ends the list as damaged. False at damage; true at
    // the end of the list or when `visit` stops. The entries of one- and
    // two-byte numbers that nearly every list holds are counted by
    // positions::CountShort, without a branch on their bytes.
    template <class Visit>
    bool CountEachEntry(Visit&& visit) {
        return ForEachEntryWithRoom([&](const PostingEntry& entry, std::uint32_t room) {
            std::uint32_t count = room >= 8 ? positions::CountShort(entry.positions, entry.length)
                                            : positions::kNotShort;
            positions::ListEnd end = positions::ListEnd::kIntact;
            if (count == positions::kNotShort) count = positions::Count(entry.positions, entry.length, &end);
            if (!visit(entry.page, count)) return false;
            if (end == positions::ListEnd::kOverrun) return EndDamaged(kOverrunDamage);
            return true;
        });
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
    std::uint64_t BytesPassed() const { return m_bytesBefore + m_offset; }

private:
    bool NextByte(std::uint8_t* byte);
    bool NextBlock();
    void EnterPiece();
    bool ReadNumber(std::uint32_t* value);
    bool Fail(const char* what);
    bool ReadPositionSlow(std::uint32_t* value);
    bool NextEntrySlow(PostingEntry* entry);

    // One entry read from the current piece at `*offset` after the page
    // `*page`, when it has a page delta of one or two bytes (< 16,384) that
    // moves on (or starts the list: `started` false), stays within the list
    // (a page never passes m_lastPage) and lies wholly inside the piece,
    // with a byte to spare: nearly every entry of a real list. False, with
    // nothing changed, for any other entry, which the slow path then reads
    // with every check. After damage m_limit is 0, so this never reads on.
    bool StepInBlock(std::uint32_t* offset, std::uint32_t* page, PostingEntry* entry, bool started) const {
        return StepIn(m_data, m_limit, m_lastPage, offset, page, entry, started);
    }
    // StepInBlock on a piece of `limit` bytes at `data` in a list ending at
    // `lastPage`.
    static bool StepIn(const std::uint8_t* data, std::uint32_t limit, std::uint32_t lastPage, std::uint32_t* offset,
                       std::uint32_t* page, PostingEntry* entry, bool started) {
        const std::uint32_t at = *offset;
        if (at + 6 > limit) return false;
        const std::uint8_t* p = data + at;
        const std::uint32_t b0 = p[0];
        if (b0 >= 0xC0) return false;
        const std::uint32_t wide = b0 >> 7;  // 1 for a two-byte delta
        const std::uint32_t delta = wide ? coding::NumberFromBytes(b0, p[1], 0) : b0;
        const std::uint32_t length = coding::GetLE16(p + 1 + wide);
        const std::uint32_t positions = at + 3 + wide;
        if ((delta == 0 && started) || delta > lastPage - *page || positions + length > limit) return false;
        *page += delta;
        *offset = positions + length;
        entry->page = *page;
        entry->positions = p + 3 + wide;
        entry->length = length;
        return true;
    }

    // ForEachEntry, with the bytes readable from each entry's positions
    // on (its own, at least) as the second argument of `visit`.
    template <class Visit>
    bool ForEachEntryWithRoom(Visit&& visit) {
        PostingEntry entry;
        for (;;) {
            std::uint32_t offset = m_offset;
            std::uint32_t page = m_page;
            bool started = m_started;
            // The piece's bounds in locals, as in ReadEntries: `visit` may
            // store anywhere, and the members would be read again after it.
            const std::uint8_t* const data = m_data;
            const std::uint32_t limit = m_limit;
            const std::uint32_t lastPage = m_lastPage;
            const bool atEntry = m_bytesLeft == 0;  // no entry's positions half read
            while (atEntry && StepIn(data, limit, lastPage, &offset, &page, &entry, started)) {
                started = true;
                if (!visit(entry, limit - offset + entry.length)) {
                    m_offset = offset;
                    m_page = page;
                    m_started = true;
                    return m_damage == nullptr;
                }
            }
            m_offset = offset;
            m_page = page;
            m_started = started;
            if (!NextEntrySlow(&entry)) return m_damage == nullptr;
            if (!visit(entry, entry.length)) return m_damage == nullptr;
        }
    }

    const PostingSource* m_source = nullptr;
    // The current piece: consecutive blocks of the chain, from the block
    // the chain last stepped to up to m_block.
    const std::uint8_t* m_data = nullptr;  // its first byte
    std::uint32_t m_limit = 0;             // its readable bytes (m_pieceEnd but at the file's end)
    std::uint32_t m_pieceEnd = 0;          // its blocks times 4,096: where the chain steps on
    std::uint32_t m_block = 0;             // its last block
    std::uint32_t m_firstBlock = 0;        // the list's
    std::uint32_t m_offset = 0;            // 0..m_pieceEnd within it
    std::uint64_t m_bytesBefore = 0;       // bytes of the pieces before it
    std::uint32_t m_page = 0;
    std::uint32_t m_lastPage = 0;
    std::uint32_t m_bytesLeft = 0;
    std::uint64_t m_blocksLeft = 0;  // chain steps allowed before the chain must have looped
    std::uint64_t m_blocksAllowed = 0;
    bool m_started = false;  // an entry has been read
    bool m_ended = true;
    const char* m_damage = nullptr;
    std::vector<std::uint8_t> m_straddle;  // an entry's position bytes gathered across pieces
    PostingWindow* m_window = nullptr;     // see SetWindow
};

// The one place damaged index data is reported (a breakpoint goes here),
// with the reason (a fixed text). Writes nothing to the user; counts and
// keeps the last reason for tests and traces.
void ReportPostingDamage(const char* what);
unsigned long PostingDamageCount();
// The reason of the last damage reported anywhere; null before any.
const char* LastPostingDamage();
