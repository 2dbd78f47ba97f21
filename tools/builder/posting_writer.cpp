/*
 * Builds a postings file and its header from pages of text, or from pages of IDs already given.
 * AddPage and AddIdPage check a page against the format's limits and append it to the filling
 * batch; Submit writes the batch at once, or hands it through the one-slot m_queued to ThreadMain,
 * which returns it cleared as m_spare, all under m_mutex and m_changed. WriteBatch counting-sorts
 * a batch's occurrences by ID, encodes each ID's page entries into its current block, and Commit
 * numbers the filled blocks by fill order, appends them to the file and links each list's chain in
 * m_nextBlock. A variant group shares its one member's list until another member appears; then it
 * gets a list of its own, started as a copy of that member's. Finish drains the worker, lays the
 * blocks out list by list in a new file, and writes the header of first blocks, last pages and
 * next links.
 */
#include "tools/builder/posting_writer.h"

#include <cerrno>

#include "tools/builder/file_problem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "search/code_converter.h"
#include "search/posting_format.h"

using postings::kBlockSize;
using postings::kIdCount;
using postings::kMaxNumber;
using postings::kMaxPositionBytes;
using postings::kNoList;
using postings::kVariantGroupBase;

namespace {

// A packed occurrence: page within the batch above, position below.
constexpr unsigned kPositionBits = 22;
// The page's index in the batch sits above bit 22: page 3, position 5 packs to 3 << 22 | 5 =
// 12,582,917. The mask equals the largest position, so every accepted position fits below it.
constexpr std::uint32_t kPositionMask = (1u << kPositionBits) - 1;
static_assert(kMaxNumber == kPositionMask);

// A page of at most this many characters cannot give one ID more than
// 65,535 position bytes (a position takes at most 3).
constexpr std::size_t kPageLengthWithinLimits = kMaxPositionBytes / 3;

// How far ahead the writing of a batch fetches lists and block ends.
constexpr std::size_t kListsAhead = 32;
// The block prefetch reads a List, and that List was prefetched 16 steps earlier by the list
// prefetch (32 ahead).
constexpr std::size_t kBlocksAhead = 16;

// Blocks are allocated 2 MiB at a time, the size of a huge page: they are
// touched in no order, and with 4 KiB pages nearly every touch of a block
// would miss the TLB. Up to kBlocksPerWrite blocks are written with one call.
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
// NewBlock carves each chunk into this many blocks.
constexpr std::size_t kBlocksPerChunk = kChunkBytes / kBlockSize;
// Commit and LayOutLists move at most this many blocks per write or read, staged through m_out.
constexpr std::size_t kBlocksPerWrite = 256;

// Group IDs start at kVariantGroupBase, so a group is named by its offset from there, with the
// character through which it was met.
std::string Describe(std::uint32_t id, std::uint32_t codePoint) {
    return id >= kVariantGroupBase ? "variant group " + std::to_string(id - kVariantGroupBase) +
                                         " (with " + CodePointName(codePoint) + ")"
                                   : "character " + CodePointName(codePoint);
}

// The groups of a writer of given IDs: none.
const std::vector<std::int32_t>& NoGroups() {
    // A function-local static: every writer of given IDs gets the same empty table, and it
    // outlives them all.
    static const std::vector<std::int32_t> none;
    return none;
}

}  // namespace

// At least four upper-case hex digits: 0x41 gives U+0041, 0x1F600 gives U+1F600.
std::string CodePointName(std::uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

void CPostingWriter::Batch::Clear() {
    pages.clear();
    pageEnd.clear();
    ids.clear();
    seconds.clear();
    copies.clear();
    ownFrom.clear();
}

// Per-group and per-ID tables are sized for the whole ID space up front; m_groupOfId maps a
// character ID to its group, negative when it has none.
CPostingWriter::CPostingWriter(const std::vector<std::int32_t>& groupOfId,
                               PostingWriterOptions options)
    : m_groupOfId(groupOfId),
      m_options(options),
      m_groups(postings::kMaxVariantGroups),
      m_groupStamp(postings::kMaxVariantGroups, 0),
      m_groupFirst(postings::kMaxVariantGroups, 0),
      m_groupMixed(postings::kMaxVariantGroups, 0),
      m_filling(std::make_unique<Batch>()),
      m_lists(kIdCount),
      m_ownList(postings::kMaxVariantGroups, 0),
      m_count(kIdCount, 0) {
    // A batchPages of 0 becomes 1, which submits every page on its own.
    m_options.batchPages = std::clamp<std::uint32_t>(m_options.batchPages, 1, kMaxBatchPages);
}

CPostingWriter::CPostingWriter(PostingWriterOptions options)
    : CPostingWriter(NoGroups(), options) {
    // In this mode CountOccurrences and PlaceOccurrences read ids and seconds and ignore groups;
    // pages come through AddIdPage.
    m_idsGiven = true;
}

// Joining here keeps the worker from running on members after they are destroyed.
CPostingWriter::~CPostingWriter() { StopThread(); }

// Freed with the same alignment it was allocated with in NewBlock, as the aligned operator new
// requires.
void CPostingWriter::FreeChunk::operator()(std::uint8_t* chunk) const {
    ::operator delete[](chunk, std::align_val_t{kChunkBytes});
}

bool CPostingWriter::Open(const std::filesystem::path& postingsPath, std::string* error) {
    m_postingsPath = postingsPath;
    // Opened for reading too, since CopyList and LayOutLists read blocks back; trunc starts each
    // build from an empty file.
    m_postings.open(postingsPath, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_postings) {
        *error = FileProblem(postingsPath, "cannot be created", errno);
        return false;
    }
    // The worker starts only once the file is open, because WriteBatch writes to it.
    if (m_options.threaded) m_thread = std::thread(&CPostingWriter::ThreadMain, this);
    return true;
}

// ---- Collecting ----------------------------------------------------------

bool CPostingWriter::CheckPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                               bool checkGaps, std::string* error) {
    // The page's IDs in order of first occurrence (a character, then its
    // group), as the page-at-a-time writer met them, with what each entry
    // would take. A group still an alias is checked too: it has the same
    // positions and gap as its one member, which comes first and fails first.
    struct Slot {
        // count and bytes are the occurrences and position bytes so far; lastPosition feeds the
        // next delta.
        std::uint32_t id, codePoint, count, bytes, lastPosition;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> slotOfId(kIdCount, kNoList);
    auto visit = [&](std::uint32_t id, std::uint32_t codePoint, std::uint32_t position) {
        if (slotOfId[id] == kNoList) {
            slotOfId[id] = static_cast<std::uint32_t>(slots.size());
            slots.push_back({id, codePoint, 0, 0, 0});
        }
        Slot& slot = slots[slotOfId[id]];
        slot.bytes += static_cast<std::uint32_t>(
            postings::NumberLength(position - (slot.count ? slot.lastPosition : 0)));
        ++slot.count;
        slot.lastPosition = position;
    };
    for (std::uint32_t position = 0; position < characters.size(); ++position) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(characters[position]));
        visit(id, characters[position], position);
        if (std::int32_t g = m_groupOfId[id]; g >= 0)
            visit(kVariantGroupBase + static_cast<std::uint32_t>(g), characters[position], position);
    }
    for (const Slot& slot : slots) {
        if (checkGaps) {
            // The writer is drained: the lists hold every page before this one.
            const List* list = &m_lists[slot.id];
            // A group without its own list is written as its alias member's list, or has none yet,
            // in which case the gap is the page number itself.
            if (slot.id >= kVariantGroupBase) {
                const Group& group = m_groups[slot.id - kVariantGroupBase];
                if (!group.ownList)
                    list = group.aliasOf == -1 ? nullptr : &m_lists[group.aliasOf];
            }
            // Unsigned gap from the list's last page; a list with no entries counts from page 0.
            const std::uint32_t delta =
                list && list->hasEntries ? page - list->lastPage : page;
            if (delta > kMaxNumber) {
                *error = Describe(slot.id, slot.codePoint) +
                         " is missing from more than 4,194,303 pages in a row before this one; "
                         "a posting list cannot skip that many";
                return false;
            }
        }
        if (slot.bytes > kMaxPositionBytes) {
            *error = Describe(slot.id, slot.codePoint) + " occurs " + std::to_string(slot.count) +
                     " times, taking " + std::to_string(slot.bytes) +
                     " position bytes; one page may take at most 65,535";
            return false;
        }
    }
    return true;
}

bool CPostingWriter::AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                             std::string* error) {
    // An empty page adds nothing and leaves every list's last page unchanged.
    if (characters.empty()) return true;
    // Positions run 0 to size − 1: 4,194,304 characters fit exactly, one more fails.
    if (characters.size() - 1 > kMaxNumber) {
        *error = "the text holds " + std::to_string(characters.size()) +
                 " indexed characters; positions stop at 4,194,303";
        return false;
    }
    // Limits: only a long page can pass the position bytes, only a page
    // beyond 4,194,303 can follow a gap that long (checked against the
    // lists, so everything before it is written first).
    const bool checkGaps = page > kMaxNumber;
    // Draining waits until every earlier batch is written, so the gap check sees final last pages;
    // each page past kMaxNumber waits for the worker.
    if (checkGaps && !Drain(error)) return false;
    // A page numbered within kMaxNumber and no longer than kPageLengthWithinLimits (65,535 / 3 =
    // 21,845 characters) skips the full check.
    if ((checkGaps || characters.size() > kPageLengthWithinLimits) &&
        !CheckPage(page, characters, checkGaps, error))
        return false;

    // IDs into the batch; the groups met, by first occurrence, with whether
    // more than one member occurs.
    if (++m_stamp == 0) {
        // m_stamp wrapped to 0, so a stale stamp could equal a new one; all are reset and counting
        // restarts at 1.
        std::fill(m_groupStamp.begin(), m_groupStamp.end(), 0);
        m_stamp = 1;
    }
    // m_stamp marks the groups met on this page without clearing m_groupStamp for every page.
    m_pageGroups.clear();
    std::vector<std::uint32_t>& ids = m_filling->ids;
    const std::size_t start = ids.size();
    // The page's IDs go straight onto the filling batch; they are taken back out below if the
    // batch must be submitted without them.
    ids.resize(start + characters.size());
    std::uint32_t* out = ids.data() + start;
    for (std::uint32_t cp : characters) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(cp));
        *out++ = id;
        const std::int32_t g = m_groupOfId[id];
        // Characters with no group, and groups already owning a list, need no decision.
        if (g < 0 || m_groups[g].ownList) continue;
        // The first member met on this page is remembered; a different member later on the same
        // page marks the group mixed.
        if (m_groupStamp[g] != m_stamp) {
            m_groupStamp[g] = m_stamp;
            m_groupFirst[g] = id;
            m_groupMixed[g] = 0;
            m_pageGroups.push_back(static_cast<std::uint32_t>(g));
        } else if (m_groupFirst[g] != id) {
            m_groupMixed[g] = 1;
        }
    }
    // A group with one member so far stays an alias of it; otherwise it
    // gets a list of its own from this page on, starting as a copy of the
    // member's list so far if there was one.
    m_pageOwn.clear();
    m_pageCopies.clear();
    for (std::uint32_t g : m_pageGroups) {
        Group& group = m_groups[g];
        const auto first = static_cast<std::int32_t>(m_groupFirst[g]);
        // Stays an alias only when one member appears on this page and it is the member already
        // followed, or none was. A group aliasing A that meets only B is not mixed, but B ≠ A, so
        // it gets its own list copied from A's.
        if (!m_groupMixed[g] && (group.aliasOf == -1 || group.aliasOf == first)) {
            group.aliasOf = first;
            continue;
        }
        // ownList is the collecting side's view and changes at once; m_ownList changes only when
        // the batch carrying ownFrom is written, so earlier batches still reach the group through
        // its alias.
        group.ownList = true;
        m_pageOwn.push_back(g);
        // A group mixed on its very first page has no member list to copy and starts empty.
        if (group.aliasOf != -1)
            m_pageCopies.emplace_back(kVariantGroupBase + g,
                                      static_cast<std::uint32_t>(group.aliasOf));
    }
    // A copy is the member's list before this page: the batch ends before it.
    if (!m_pageCopies.empty() && !m_filling->pages.empty()) {
        // The copy must be the member's list before this page, and CopyList runs as a batch starts
        // being written, so the batch so far is submitted first and this page opens the next one.
        m_pageIds.assign(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.end());
        ids.resize(start);
        if (!Submit(error)) return false;
        // After Submit, m_filling is a fresh, spare or just-cleared batch, so the saved IDs become
        // its only IDs.
        m_filling->ids.assign(m_pageIds.begin(), m_pageIds.end());
    }
    Batch& batch = *m_filling;
    batch.pages.push_back(page);
    // pageEnd holds the end offset of each page's IDs in ids; a page starts where the previous one
    // ended.
    batch.pageEnd.push_back(static_cast<std::uint32_t>(batch.ids.size()));
    batch.copies.insert(batch.copies.end(), m_pageCopies.begin(), m_pageCopies.end());
    batch.ownFrom.insert(batch.ownFrom.end(), m_pageOwn.begin(), m_pageOwn.end());
    // Reaching either limit submits the batch, this page included.
    if (batch.pages.size() >= m_options.batchPages ||
        batch.ids.size() >= m_options.batchOccurrences)
        return Submit(error);
    return true;
}

bool CPostingWriter::CheckIdPage(std::uint32_t page, const std::vector<std::uint32_t>& ids,
                                 const std::vector<std::uint32_t>& seconds, bool checkGaps,
                                 std::string* error) {
    // kNoList in last marks an ID not yet met on this page.
    std::vector<std::uint32_t> bytes(kIdCount, 0), last(kIdCount, kNoList);
    auto visit = [&](std::uint32_t id, std::uint32_t position) {
        bytes[id] += static_cast<std::uint32_t>(
            postings::NumberLength(position - (last[id] == kNoList ? 0 : last[id])));
        last[id] = position;
    };
    for (std::uint32_t position = 0; position < ids.size(); ++position) {
        if (ids[position] != kNoId) visit(ids[position], position);
        // A place may carry a second ID, which gets the same position as the first.
        if (seconds[position] != kNoId) visit(seconds[position], position);
    }
    // Only IDs met on this page are checked; with no aliases here, each ID's own list gives its
    // gap.
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        if (last[id] == kNoList) continue;
        const List& list = m_lists[id];
        if (checkGaps && (list.hasEntries ? page - list.lastPage : page) > kMaxNumber) {
            *error = "list " + std::to_string(id) +
                     " is missing from more than 4,194,303 pages in a row before this one";
            return false;
        }
        if (bytes[id] > kMaxPositionBytes) {
            *error = "list " + std::to_string(id) + " takes " + std::to_string(bytes[id]) +
                     " position bytes; one page may take at most 65,535";
            return false;
        }
    }
    return true;
}

bool CPostingWriter::AddIdPage(std::uint32_t page, const std::vector<std::uint32_t>& ids,
                               const std::vector<std::uint32_t>& seconds, std::string* error) {
    // seconds is read at the same indices as ids, so it must be at least as long.
    if (ids.empty()) return true;
    if (ids.size() - 1 > kMaxNumber) {
        *error = "the text holds " + std::to_string(ids.size()) + " places; positions stop at 4,194,303";
        return false;
    }
    const bool checkGaps = page > kMaxNumber;
    if (checkGaps && !Drain(error)) return false;
    if ((checkGaps || ids.size() > kPageLengthWithinLimits) && !CheckIdPage(page, ids, seconds, checkGaps, error))
        return false;
    Batch& batch = *m_filling;
    batch.ids.insert(batch.ids.end(), ids.begin(), ids.end());
    batch.seconds.insert(batch.seconds.end(), seconds.begin(), seconds.end());
    batch.pages.push_back(page);
    batch.pageEnd.push_back(static_cast<std::uint32_t>(batch.ids.size()));
    if (batch.pages.size() >= m_options.batchPages || batch.ids.size() >= m_options.batchOccurrences)
        return Submit(error);
    return true;
}

bool CPostingWriter::Submit(std::string* error) {
    // An empty batch is not written, so Drain and the split in AddPage may call this at any time.
    if (m_filling->pages.empty()) return true;
    // Without a worker the batch is written here and cleared for the next pages, even after a
    // failure.
    if (!m_thread.joinable()) {
        const bool ok = WriteBatch(*m_filling, error);
        m_filling->Clear();
        return ok;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // One batch may wait at a time: this blocks until the worker has taken the previous one, or
    // has failed.
    m_changed.wait(lock, [&] { return !m_queued || !m_threadError.empty(); });
    if (!m_threadError.empty()) {
        *error = m_threadError;
        return false;
    }
    m_queued = std::move(m_filling);
    // m_spare is the batch the worker last finished, already cleared, so batches are reused rather
    // than allocated.
    m_filling = m_spare ? std::move(m_spare) : std::make_unique<Batch>();
    m_changed.notify_all();
    return true;
}

bool CPostingWriter::Drain(std::string* error) {
    if (!Submit(error)) return false;
    if (!m_thread.joinable()) return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits until nothing is queued and nothing is in hand, so every submitted page is in the
    // lists and the file.
    m_changed.wait(lock, [&] { return (!m_queued && !m_busy) || !m_threadError.empty(); });
    if (!m_threadError.empty()) {
        *error = m_threadError;
        return false;
    }
    return true;
}

void CPostingWriter::StopThread() {
    // A second call finds the thread already joined and returns.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CPostingWriter::ThreadMain() {
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_queued || m_stop; });
            if (m_stop) return;  // Finish drains first; an abandoned build drops the rest
            batch = std::move(m_queued);
            // m_busy covers the time between taking a batch, when m_queued is already empty, and
            // finishing it; Drain needs both to know the work is done.
            m_busy = true;
            // Wakes a Submit waiting for the slot to free.
            m_changed.notify_all();
        }
        std::string error;
        bool ok = false;
        try {
            // An exception such as bad_alloc becomes the stored error, so the collecting side sees
            // it instead of the thread ending silently.
            ok = WriteBatch(*batch, &error);
        } catch (const std::exception& e) {
            error = m_postingsPath.string() + ": " + e.what();
        }
        batch->Clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        // An empty message falls back to the errno description of a write failure.
        if (!ok) m_threadError = error.empty() ? FileProblem(m_postingsPath, "write failed", errno) : error;
        m_spare = std::move(batch);
        m_busy = false;
        m_changed.notify_all();
        // After a failure the worker ends; every later Submit and Drain returns m_threadError.
        if (!ok) return;
    }
}

// ---- Writing -------------------------------------------------------------

std::uint8_t* CPostingWriter::NewBlock() {
    if (m_freeBlocks.empty()) {
        void* chunk = ::operator new[](kChunkBytes, std::align_val_t{kChunkBytes});
#ifdef __linux__
        madvise(chunk, kChunkBytes, MADV_HUGEPAGE);  // a hint; no matter if refused
#endif
        m_blockChunks.emplace_back(static_cast<std::uint8_t*>(chunk));
        // Blocks are pushed from the chunk's end, so pop_back hands them out in rising address
        // order.
        for (std::size_t i = kBlocksPerChunk; i-- > 0;)
            m_freeBlocks.push_back(m_blockChunks.back().get() + i * kBlockSize);
    }
    std::uint8_t* block = m_freeBlocks.back();
    m_freeBlocks.pop_back();
    return block;
}

void CPostingWriter::AppendBytes(std::uint32_t id, const std::uint8_t* bytes, std::size_t count,
                                 const std::uint64_t* fillOrders) {
    List& list = m_lists[id];
    // A list's first block is taken on its first append; afterwards it always holds one, a full
    // block being swapped for a fresh one at once.
    if (!list.block) list.block = NewBlock();
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, kBlockSize - list.fill);
        std::memcpy(list.block + list.fill, bytes, n);
        list.fill += static_cast<std::uint32_t>(n);
        bytes += n;
        count -= n;
        // Each full block takes the next fill order; the caller supplies one order per block its
        // bytes fill.
        if (list.fill == kBlockSize) {
            m_pending.push_back({*fillOrders++, id, list.block});
            list.block = NewBlock();
            list.fill = 0;
        }
    }
}

bool CPostingWriter::Commit(std::string* error) {
    if (m_pending.empty()) return true;
    // Blocks of one list keep their order (they were filled in it).
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const Pending& a, const Pending& b) { return a.order < b.order; });
    // New blocks take the numbers after every block committed so far; a block's number is its
    // place in the file.
    const auto first = static_cast<std::uint32_t>(m_nextBlock.size());
    for (const Pending& p : m_pending) {
        // Numbers must stay below kNoList, which ends a chain.
        if (m_nextBlock.size() >= kNoList) {
            *error = "the postings file would exceed 4,294,967,295 blocks";
            return false;
        }
        const auto number = static_cast<std::uint32_t>(m_nextBlock.size());
        m_nextBlock.push_back(kNoList);
        List& list = m_lists[p.id];
        // A list's first block starts its chain; later blocks are linked from the previous last
        // block.
        if (list.lastBlock == kNoList) list.firstBlock = number;
        else m_nextBlock[list.lastBlock] = number;
        list.lastBlock = number;
    }
    // Blocks are appended in number order; a seek is needed only after a
    // list was read back.
    if (!m_atEnd) {
        // CopyList's reads moved the stream's shared position; block number first starts at first
        // × kBlockSize bytes.
        m_postings.seekp(static_cast<std::streamoff>(first) * kBlockSize);
        m_atEnd = true;
    }
    for (std::size_t i = 0; i < m_pending.size(); i += kBlocksPerWrite) {
        const std::size_t n = std::min(kBlocksPerWrite, m_pending.size() - i);
        m_out.resize(n * kBlockSize);
        for (std::size_t j = 0; j < n; ++j) {
            std::memcpy(&m_out[j * kBlockSize], m_pending[i + j].block, kBlockSize);
            // The block's bytes are already in m_out, so it can be reused at once.
            m_freeBlocks.push_back(m_pending[i + j].block);
        }
        m_postings.write(reinterpret_cast<const char*>(m_out.data()),
                         static_cast<std::streamsize>(m_out.size()));
        if (!m_postings) break;
    }
    m_pending.clear();
    if (!m_postings) {
        *error = FileProblem(m_postingsPath, "write failed", errno);
        return false;
    }
    return true;
}

bool CPostingWriter::CopyList(std::uint32_t from, std::uint32_t to, std::string* error) {
    // Copies are committed before anything else of their batch; each append
    // fills at most one block (`to` starts empty).
    static constexpr std::uint64_t kCopyOrder[1] = {0};
    std::vector<std::uint8_t> block(kBlockSize);
    // Walks the member's committed chain in the file, then its partly filled block in memory; `to`
    // gets the same bytes, so its blocks fill at the same offsets.
    for (std::uint32_t b = m_lists[from].firstBlock; b != kNoList; b = m_nextBlock[b]) {
        // Flushing puts bytes still buffered from earlier writes into the file before they are
        // read.
        m_postings.flush();
        m_postings.seekg(static_cast<std::streamoff>(b) * kBlockSize);
        m_postings.read(reinterpret_cast<char*>(block.data()), kBlockSize);
        // The read moved the stream's position, so the next Commit seeks back to the end.
        m_atEnd = false;
        if (!m_postings) {
            *error = FileProblem(m_postingsPath, "read back failed", errno);
            return false;
        }
        AppendBytes(to, block.data(), block.size(), kCopyOrder);
    }
    const List& source = m_lists[from];
    AppendBytes(to, source.block, source.fill, kCopyOrder);
    // The copy takes over the member's last page, so the group's next gap counts from there.
    m_lists[to].lastPage = source.lastPage;
    m_lists[to].hasEntries = source.hasEntries;
    return true;
}

bool CPostingWriter::WriteBatch(Batch& batch, std::string* error) {
    if (!StartGroupLists(batch, error)) return false;
    CountOccurrences(batch);
    StartRegions();
    PlaceOccurrences(batch);
    // Each ID's entries for the whole batch, one per page. The lists and
    // their blocks are scattered in memory: each is fetched a few IDs ahead.
    const std::size_t touched = m_touched.size();
    for (std::size_t t = 0; t < touched; ++t) {
        if (t + kListsAhead < touched) __builtin_prefetch(&m_lists[m_touched[t + kListsAhead]], 1);
        if (t + kBlocksAhead < touched) {
            const List& ahead = m_lists[m_touched[t + kBlocksAhead]];
            if (ahead.block) __builtin_prefetch(ahead.block + ahead.fill, 1);
        }
        AppendListEntries(t, batch);
    }
    return Commit(error);
}

bool CPostingWriter::StartGroupLists(const Batch& batch, std::string* error) {
    // Copies come before the first page's entries, in the order of their
    // groups' first occurrence there.
    if (!batch.copies.empty()) {
        for (const auto& [group, member] : batch.copies)
            if (!CopyList(member, group, error)) return false;
        // Committing here numbers the copied blocks before any block this batch's entries fill.
        if (!Commit(error)) return false;
    }
    // From this batch on, the group's occurrences are counted into its own list.
    for (std::uint32_t g : batch.ownFrom) m_ownList[g] = 1;
    return true;
}

void CPostingWriter::CountOccurrences(const Batch& batch) {
    // Occurrences per ID: a character, and its group when the group has a
    // list of its own.
    const std::uint32_t* ids = batch.ids.data();
    const std::size_t idCount = batch.ids.size();
    m_touched.clear();
    if (m_idsGiven) {
        const std::uint32_t* seconds = batch.seconds.data();
        for (std::size_t i = 0; i < idCount; ++i) {
            // m_count is zero for every ID as a batch starts; an ID's first count adds it to
            // m_touched, which thus keeps first-occurrence order.
            if (const std::uint32_t id = ids[i]; id != kNoId && m_count[id]++ == 0) m_touched.push_back(id);
            if (const std::uint32_t id = seconds[i]; id != kNoId && m_count[id]++ == 0) m_touched.push_back(id);
        }
        return;
    }
    for (std::size_t i = 0; i < idCount; ++i) {
        const std::uint32_t id = ids[i];
        if (m_count[id]++ == 0) m_touched.push_back(id);
        const std::int32_t g = m_groupOfId[id];
        // A group still an alias gets no occurrences of its own; its member's list stands for it.
        if (g >= 0 && m_ownList[g]) {
            const std::uint32_t group = kVariantGroupBase + static_cast<std::uint32_t>(g);
            if (m_count[group]++ == 0) m_touched.push_back(group);
        }
    }
}

void CPostingWriter::StartRegions() {
    // Regions of the occurrence array; m_count becomes each ID's cursor.
    m_regionStart.resize(m_touched.size() + 1);
    std::uint32_t total = 0;
    for (std::size_t t = 0; t < m_touched.size(); ++t) {
        // Exclusive prefix sum: counts 3 and 2 for the first two touched IDs give regions starting
        // at 0 and 3, and those starts become their cursors.
        std::uint32_t& count = m_count[m_touched[t]];
        m_regionStart[t] = total;
        total += count;
        count = m_regionStart[t];
    }
    m_regionStart[m_touched.size()] = total;
    // The occurrence array only grows, so one allocation serves every later batch that is no
    // larger.
    if (m_occurrences.size() < total) m_occurrences.resize(total);
}

void CPostingWriter::PlaceOccurrences(const Batch& batch) {
    const std::uint32_t* ids = batch.ids.data();
    std::uint32_t* occurrences = m_occurrences.data();
    std::uint32_t begin = 0;
    if (m_idsGiven) {
        const std::uint32_t* seconds = batch.seconds.data();
        for (std::uint32_t k = 0; k < batch.pages.size(); ++k) {
            const std::uint32_t end = batch.pageEnd[k];
            for (std::uint32_t i = begin; i < end; ++i) {
                // k is the page's index in the batch, i − begin the position within that page.
                const std::uint32_t packed = k << kPositionBits | (i - begin);
                if (const std::uint32_t id = ids[i]; id != kNoId) occurrences[m_count[id]++] = packed;
                if (const std::uint32_t id = seconds[i]; id != kNoId) occurrences[m_count[id]++] = packed;
            }
            begin = end;
        }
        return;
    }
    // Occurrences are placed in page then position order, so each ID's region is sorted the same
    // way.
    for (std::uint32_t k = 0; k < batch.pages.size(); ++k) {
        const std::uint32_t end = batch.pageEnd[k];
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::uint32_t id = ids[i];
            const std::uint32_t packed = k << kPositionBits | (i - begin);
            occurrences[m_count[id]++] = packed;
            const std::int32_t g = m_groupOfId[id];
            if (g >= 0 && m_ownList[g])
                occurrences[m_count[kVariantGroupBase + static_cast<std::uint32_t>(g)]++] = packed;
        }
        begin = end;
    }
}

void CPostingWriter::AppendListEntries(std::size_t t, const Batch& batch) {
    const std::uint32_t id = m_touched[t];
    // Resets the cursor left by PlaceOccurrences, restoring the all-zero m_count that the next
    // batch's counting needs.
    m_count[id] = 0;
    // isGroup breaks fill-order ties: at the same page and position a character's block orders
    // before its group's.
    const std::uint32_t isGroup = id >= kVariantGroupBase ? 1 : 0;
    const std::uint32_t* const occurrences = m_occurrences.data();
    const std::size_t bytes = EncodeEntries(m_lists[id], isGroup, occurrences + m_regionStart[t],
                                            occurrences + m_regionStart[t + 1], batch);
    AppendBytes(id, m_entry.data(), bytes, m_fillOrders.data());
}

std::size_t CPostingWriter::EncodeEntries(List& list, std::uint32_t isGroup, const std::uint32_t* p,
                                          const std::uint32_t* const regionEnd, const Batch& batch) {
    // The entries are encoded one after another into scratch memory (at
    // most 8 bytes an occurrence: a 3-byte gap and length per page, 3 bytes
    // a position), then copied to the list's block by the caller. An entry
    // that reaches the end of a block gives that block its order.
    const std::size_t most = 8 * static_cast<std::size_t>(regionEnd - p);
    if (m_entry.size() < most) m_entry.resize(most);
    std::uint8_t* const start = m_entry.data();
    std::uint8_t* out = start;
    std::size_t blockEnd = kBlockSize - list.fill;  // scratch offset that fills the block
    m_fillOrders.clear();
    // Working copies of the list's last page, written back once every entry is encoded.
    std::uint32_t lastPage = list.lastPage;
    bool hasEntries = list.hasEntries;
    while (p != regionEnd) {
        const std::uint32_t k = *p >> kPositionBits;
        const std::uint32_t first = *p & kPositionMask;
        const std::uint32_t page = batch.pages[k];
        // The gap to the previous entry's page, or the page itself for a list's first entry.
        out = postings::PutNumber(out, hasEntries ? page - lastPage : page);
        std::uint8_t* const length = out;
        // Two bytes are left for the length of the positions, filled in once they are written.
        out += 2;
        std::uint32_t previous = 0;
        do {
            const std::uint32_t position = *p & kPositionMask;
            out = postings::PutNumber(out, position - previous);
            previous = position;
            ++p;
        } while (p != regionEnd && (*p >> kPositionBits) == k);
        // At most 65,535: AddPage checked the page.
        const auto positionBytes = static_cast<std::uint32_t>(out - (length + 2));
        // The length is little-endian: 300 position bytes give 0x2C then 0x01.
        length[0] = static_cast<std::uint8_t>(positionBytes);
        length[1] = static_cast<std::uint8_t>(positionBytes >> 8);
        // Each block end this entry passes takes the entry's order. With 10 bytes left in the
        // block, an entry ending at offset 25 passes offset 10 once, and the next end becomes 10 +
        // kBlockSize.
        for (; static_cast<std::size_t>(out - start) >= blockEnd; blockEnd += kBlockSize)
            m_fillOrders.push_back(static_cast<std::uint64_t>(k) << 32 | (2 * first + isGroup));
        lastPage = page;
        hasEntries = true;
    }
    list.lastPage = lastPage;
    list.hasEntries = hasEntries;
    return static_cast<std::size_t>(out - start);
}

bool CPostingWriter::LayOutLists(std::string* error) {
    // The new place of every block: lists in ID order, each list's blocks
    // one after another. oldOf[n] is the block that becomes block n.
    const auto blockCount = static_cast<std::uint32_t>(m_nextBlock.size());
    std::vector<std::uint32_t> oldOf;
    oldOf.reserve(blockCount);
    // next is the new chain: inside a list block n links to n + 1, and a list's last block keeps
    // kNoList.
    std::vector<std::uint32_t> next(blockCount, kNoList);
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        List& list = m_lists[id];
        // Lists with no committed blocks, such as alias groups, take no space.
        if (list.firstBlock == kNoList) continue;
        const auto first = static_cast<std::uint32_t>(oldOf.size());
        // Every block belongs to one list, so the chains hold blockCount
        // blocks together; the bound only guards against a writer fault.
        for (std::uint32_t b = list.firstBlock; b != kNoList && oldOf.size() < blockCount;
             b = m_nextBlock[b])
            oldOf.push_back(b);
        const auto end = static_cast<std::uint32_t>(oldOf.size());
        for (std::uint32_t n = first; n + 1 < end; ++n) next[n] = n + 1;
        // The list's chain now starts at first and runs without gaps to end − 1.
        list.firstBlock = first;
        list.lastBlock = end - 1;
    }
    // A count other than blockCount means some block is not on exactly one chain, and the copy
    // would not match the lists.
    if (oldOf.size() != blockCount) {
        *error = m_postingsPath.string() + ": the posting lists do not hold every block";
        return false;
    }

    // The blocks are copied into a new file in their new order and the new
    // file takes the old one's name. Runs of blocks that keep their order
    // (most lists of one block, filled last and numbered in ID order) are
    // read with one call.
    std::filesystem::path laidOutPath = m_postingsPath;
    laidOutPath += ".laid-out";
    std::ofstream out(laidOutPath, std::ios::binary | std::ios::trunc);
    // Flushing puts every committed block in the file before the reads.
    m_postings.flush();
    for (std::uint32_t n = 0; n < blockCount && m_postings && out;) {
        const std::uint32_t runStart = n;
        // A run grows while old numbers stay consecutive, up to kBlocksPerWrite: old blocks 7, 8,
        // 9, 4 are read as a run of three and then one.
        do ++n;
        while (n < blockCount && n - runStart < kBlocksPerWrite && oldOf[n] == oldOf[n - 1] + 1);
        m_out.resize(static_cast<std::size_t>(n - runStart) * kBlockSize);
        m_postings.seekg(static_cast<std::streamoff>(oldOf[runStart]) * kBlockSize);
        m_postings.read(reinterpret_cast<char*>(m_out.data()),
                        static_cast<std::streamsize>(m_out.size()));
        out.write(reinterpret_cast<const char*>(m_out.data()),
                  static_cast<std::streamsize>(m_out.size()));
    }
    // The read state and errno are taken before closing, since closing may change them.
    const bool readOk = static_cast<bool>(m_postings);
    int failure = errno;
    m_postings.close();
    // Closing the new file here lets a failed flush at close show as out.fail().
    if (readOk && out) {
        out.close();
        failure = errno;
    }
    std::error_code ec;
    // On any failure the partial copy is removed and the original file keeps its name.
    if (!readOk || m_postings.fail() || out.fail()) {
        std::filesystem::remove(laidOutPath, ec);
        *error = readOk ? FileProblem(laidOutPath, "write failed", failure)
                        : FileProblem(m_postingsPath, "read back failed", failure);
        return false;
    }
    // rename replaces the old file with the laid-out one.
    std::filesystem::rename(laidOutPath, m_postingsPath, ec);
    if (ec) {
        *error = FileProblem(m_postingsPath, "cannot be replaced by its laid-out copy", ec.value());
        std::filesystem::remove(laidOutPath, ec);
        return false;
    }
    // From here block numbers are the laid-out ones the header describes.
    m_nextBlock = std::move(next);
    return true;
}

bool CPostingWriter::Finish(const std::filesystem::path& headerPath, std::string* error) {
    if (!Drain(error)) return false;
    // With everything written the worker is stopped; the rest runs on this thread.
    StopThread();
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        List& list = m_lists[id];
        // Partly filled blocks are padded with zeros and committed last; their equal order 0 keeps
        // them in ID order under the stable sort.
        if (list.fill == 0) continue;
        std::memset(list.block + list.fill, 0, kBlockSize - list.fill);
        m_pending.push_back({0, id, list.block});
        list.block = nullptr;
        list.fill = 0;
    }
    if (!Commit(error)) return false;
    if (!LayOutLists(error)) return false;

    // The header ends with a four-byte next link for every block.
    std::vector<std::uint8_t> header(postings::kNextBlockOffset + 4 * m_nextBlock.size(), 0);
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        const List* list = &m_lists[id];
        if (id >= kVariantGroupBase) {
            const Group& group = m_groups[id - kVariantGroupBase];
            // An alias group is written with its member's first block and last page, so its ID
            // reads the member's list.
            if (!group.ownList && group.aliasOf != -1) list = &m_lists[group.aliasOf];
        }
        postings::PutLE32(&header[postings::kFirstBlockOffset + 4 * id],
                          list->hasEntries ? list->firstBlock : kNoList);
        postings::PutLE32(&header[postings::kLastPageOffset + 4 * id], list->lastPage);
    }
    for (std::size_t b = 0; b < m_nextBlock.size(); ++b)
        postings::PutLE32(&header[postings::kNextBlockOffset + 4 * b], m_nextBlock[b]);
    // m_reserved is cut to the room between kReservedAOffset and kLastPageOffset; a shorter one
    // leaves the rest zero.
    std::copy_n(m_reserved.begin(),
                std::min<std::size_t>(m_reserved.size(), postings::kLastPageOffset - postings::kReservedAOffset),
                header.begin() + postings::kReservedAOffset);
    // errno is cleared so that a failure that sets no errno reports 0 instead of an older error.
    errno = 0;
    std::ofstream out(headerPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    int failure = errno;
    if (out) {
        out.close();
        failure = errno;
    }
    if (!out) {
        *error = FileProblem(headerPath, "cannot be written", failure);
        return false;
    }
    return true;
}
