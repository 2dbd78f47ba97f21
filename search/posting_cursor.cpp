#include "search/posting_cursor.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/large_array.h"
#include "search/posting_format.h"

namespace {
std::atomic<unsigned long> g_damageCount{0};
std::atomic<const char*> g_lastDamage{nullptr};
}  // namespace

void ReportPostingDamage(const char* what) {
    g_lastDamage = what;
    ++g_damageCount;
}
unsigned long PostingDamageCount() { return g_damageCount.load(); }
const char* LastPostingDamage() { return g_lastDamage.load(); }

void PostingCursor::Start(const PostingSource* source, std::uint32_t firstBlock,
                          std::uint32_t lastPage) {
    m_source = source;
    m_firstBlock = firstBlock;
    m_block = firstBlock;
    m_offset = 0;
    m_bytesBefore = 0;
    m_pieceEnd = 0;
    m_page = 0;
    m_lastPage = lastPage;
    m_bytesLeft = 0;
    m_blocksLeft = 0;
    m_blocksAllowed = 0;
    m_started = false;
    m_ended = false;
    m_damage = nullptr;
    if (!source || static_cast<std::uint64_t>(firstBlock) * postings::kBlockSize >=
                       source->postingSize) {
        Fail("first block outside the postings file");
        return;
    }
    // A list never visits a block twice, so a chain longer than the file has
    // blocks is a loop.
    m_blocksLeft = (source->postingSize + postings::kBlockSize - 1) / postings::kBlockSize - 1;
    m_blocksAllowed = m_blocksLeft;
    EnterPiece();
    if (!m_ended && lastPage >= source->pageCount) Fail("last page beyond the text store");
}

bool PostingCursor::Fail(const char* what) {
    if (!m_ended) {
        m_damage = what;
        ReportPostingDamage(what);
    }
    m_ended = true;
    m_bytesLeft = 0;
    m_limit = 0;  // no inline read takes another byte
    return false;
}

namespace {
// The most blocks one piece spans (1 GiB): offsets within a piece, plus an
// entry's length, stay far inside 32 bits.
constexpr std::uint32_t kMaxPieceBlocks = std::uint32_t{1} << 18;
}  // namespace

// Makes the piece that starts at m_block current, taking in every following
// block the chain steps to next in the file: m_block ends as the piece's
// last block. Each block taken in is one chain step, made with the checks
// NextBlock makes, so the piece holds exactly the bytes the chain would
// deliver block by block, and the chain goes on from its last block as it
// would have; a step NextBlock would refuse, or one to a block with no byte
// in the file, ends the piece and is left to NextBlock. m_limit is how many
// of the piece's bytes exist (0 for a block outside the file, so that every
// read of it fails). With a window the piece is no longer than the window
// and is read into it; a failed read ends the list.
void PostingCursor::EnterPiece() {
    const PostingSource& source = *m_source;
    const std::uint64_t start = static_cast<std::uint64_t>(m_block) * postings::kBlockSize;
    if (start >= source.postingSize) {
        m_data = nullptr;
        m_limit = 0;
        m_pieceEnd = postings::kBlockSize;
        return;
    }
    const bool reading = m_window && source.file;
    const std::uint32_t maxBlocks = reading ? std::max(m_window->Limit() / postings::kBlockSize, 1u) : kMaxPieceBlocks;
    std::uint32_t blocks = 1;
    while (blocks < maxBlocks && m_blocksLeft > 0 && m_block < source.blockCount &&
           source.nextBlock[m_block] == m_block + 1 &&
           (static_cast<std::uint64_t>(m_block) + 1) * postings::kBlockSize < source.postingSize) {
        --m_blocksLeft;
        ++m_block;
        ++blocks;
    }
    m_pieceEnd = blocks * postings::kBlockSize;
    const std::uint64_t available = source.postingSize - start;
    m_limit = available < m_pieceEnd ? static_cast<std::uint32_t>(available) : m_pieceEnd;
    m_data = source.postings + start;
    if (!reading) return;
    if (std::uint8_t* into = m_window->Reserve(m_limit)) {
        m_data = into;
        if (!source.file->ReadAt(start, into, m_limit)) Fail("postings file cannot be read");
    }
}

void PostingWindow::SetLimit(std::uint32_t limit) {
    if (limit != m_limit) Release();
    m_limit = limit;
}

std::uint8_t* PostingWindow::Reserve(std::uint32_t bytes) {
    if (bytes <= m_capacity) return m_bytes;
    // The first piece gets what it needs; a window asked for more a second
    // time is a long list's, read a limit at a time from then on.
    const std::uint32_t blocks = (bytes + postings::kBlockSize - 1) / postings::kBlockSize;
    const std::uint32_t capacity =
        m_capacity == 0 ? blocks * postings::kBlockSize : std::max(blocks * postings::kBlockSize, m_limit);
    Release();
    try {
        m_bytes = static_cast<std::uint8_t*>(platform::AllocateLarge(capacity));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_capacity = capacity;
    return m_bytes;
}

void PostingWindow::Release() {
    if (m_bytes) platform::FreeLarge(m_bytes, m_capacity);
    m_bytes = nullptr;
    m_capacity = 0;
}

bool PostingCursor::NextBlock() {
    if (m_block >= m_source->blockCount) return Fail("block outside the next-block table");
    if (m_blocksLeft == 0) return Fail("block chain loops");
    --m_blocksLeft;
    m_bytesBefore += m_pieceEnd;
    m_block = m_source->nextBlock[m_block];
    EnterPiece();
    return !m_ended;
}

std::uint64_t PostingCursor::ChainBlocks() const {
    if (!m_source) return 0;
    const PostingSource& source = *m_source;
    // The same bounds as the reads: no more steps than the file has blocks,
    // none from a block outside the table.
    if (static_cast<std::uint64_t>(m_firstBlock) * postings::kBlockSize >= source.postingSize) return 0;
    std::uint64_t blocks = 1;
    std::uint32_t block = m_firstBlock;
    for (std::uint64_t steps = m_blocksAllowed; steps > 0 && block < source.blockCount; --steps) {
        block = source.nextBlock[block];
        if (block == postings::kNoList) break;
        ++blocks;
    }
    return blocks;
}

bool PostingCursor::NextByte(std::uint8_t* byte) {
    if (m_offset == m_pieceEnd) {
        if (!NextBlock()) return false;
        m_offset = 0;
    }
    if (m_offset >= m_limit) return Fail("read past the postings file");
    *byte = m_data[m_offset++];
    return true;
}

bool PostingCursor::ReadNumber(std::uint32_t* value) {
    std::uint8_t b0 = 0, b1 = 0, b2 = 0;
    if (!NextByte(&b0)) return false;
    const std::size_t length = postings::NumberLengthFromFirstByte(b0);
    if (length > 1 && !NextByte(&b1)) return false;
    if (length > 2 && !NextByte(&b2)) return false;
    *value = coding::NumberFromBytes(b0, b1, b2);
    return true;
}

bool PostingCursor::ReadPageEntry() {
    if (m_ended) return false;
    if (m_started && m_page == m_lastPage) {
        // A well-formed list is not read past its last entry; a caller that
        // asks anyway simply finds the end.
        m_ended = true;
        m_bytesLeft = 0;
        return false;
    }
    // Whatever the previous entry left unread is skipped first, so that the
    // stream stays aligned on entry boundaries.
    if (m_bytesLeft > 0 && !SkipPositions()) return false;
    std::uint32_t delta = 0;
    std::uint8_t lo = 0, hi = 0;
    if (m_offset + 5 <= m_limit) {
        // Fast path: delta and position length inside the current block.
        const std::uint8_t* p = m_data + m_offset;
        std::uint32_t b0 = p[0];
        const std::size_t length = postings::NumberLengthFromFirstByte(static_cast<std::uint8_t>(b0));
        delta = coding::NumberFromBytes(b0, p[1], p[2]);
        lo = p[length];
        hi = p[length + 1];
        m_offset += length + 2;
    } else if (!ReadNumber(&delta) || !NextByte(&lo) || !NextByte(&hi)) {
        return false;
    }
    if (m_started && delta == 0) return Fail("page index does not increase");
    std::uint64_t page = static_cast<std::uint64_t>(m_started ? m_page : 0) + delta;
    if (page > m_lastPage) return Fail("page entry beyond the last page");
    m_page = static_cast<std::uint32_t>(page);
    m_bytesLeft = static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 8);
    m_started = true;
    return true;
}

bool PostingCursor::NextEntrySlow(PostingEntry* entry) {
    if (!ReadPageEntry()) return false;
    entry->page = m_page;
    entry->length = m_bytesLeft;
    if (static_cast<std::uint64_t>(m_offset) + m_bytesLeft <= m_limit) {
        entry->positions = m_data + m_offset;
        m_offset += m_bytesLeft;
        m_bytesLeft = 0;
        return true;
    }
    // The position bytes run on into later blocks: gather them, one block's
    // part at a time, through the same bounded chain steps as every read.
    m_straddle.resize(m_bytesLeft);
    std::size_t got = 0;
    while (m_bytesLeft > 0) {
        if (m_offset == m_pieceEnd) {
            if (!NextBlock()) return false;
            m_offset = 0;
        }
        if (m_offset >= m_limit) return Fail("read past the postings file");
        const std::uint32_t n = std::min(m_bytesLeft, m_limit - m_offset);
        std::copy_n(m_data + m_offset, n, m_straddle.data() + got);
        got += n;
        m_offset += n;
        m_bytesLeft -= n;
    }
    entry->positions = m_straddle.data();
    return true;
}

bool PostingCursor::ReadPositionSlow(std::uint32_t* value) {
    if (m_ended || m_bytesLeft == 0) return false;
    // The first byte tells the number's length; check it against the bytes
    // the entry declared before reading on.
    std::uint8_t b0 = 0;
    if (!NextByte(&b0)) return false;
    std::size_t length = postings::NumberLengthFromFirstByte(b0);
    if (length > m_bytesLeft) return Fail(kOverrunDamage);
    m_bytesLeft -= static_cast<std::uint32_t>(length);
    if (length == 1) {
        *value = b0;
        return true;
    }
    std::uint8_t b1 = 0, b2 = 0;
    if (!NextByte(&b1)) return false;
    if (length > 2 && !NextByte(&b2)) return false;
    *value = coding::NumberFromBytes(b0, b1, b2);
    return true;
}

bool PostingCursor::SkipPositions() {
    if (m_ended) return false;
    // Arithmetic on the offset: whole pieces are passed through the chain
    // without touching their bytes. An offset at the piece's end is left
    // for the next byte to resolve.
    std::uint64_t offset = static_cast<std::uint64_t>(m_offset) + m_bytesLeft;
    m_bytesLeft = 0;
    while (offset > m_pieceEnd) {
        offset -= m_pieceEnd;
        if (!NextBlock()) return false;
    }
    m_offset = static_cast<std::uint32_t>(offset);
    if (m_offset > m_limit) return Fail("skip past the postings file");
    return true;
}
