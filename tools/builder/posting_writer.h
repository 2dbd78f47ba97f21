// Writer of one index file set (<base>-idx.m and <base>-idx.h), fed one page
// at a time in page order.
//
// Pages are taken in batches (up to kMaxBatchPages pages). A batch is
// written list by list: its occurrences are sorted by ID (a counting sort),
// then each ID's entries for the whole batch are appended to its current
// block at once, so a block is touched once per batch instead of once per
// page. Blocks that fill during a batch are numbered afterwards in the order
// a page-at-a-time writer would have flushed them (by page, then by the
// place in the page where the entry's ID first occurs, a character before
// its group), then appended to the postings file and chained in the
// next-block table.
//
// That order interleaves the lists. Finish lays them out again: lists in
// ID order, each list's blocks one after another (nextBlock[b] is b + 1
// within a list), so that reading a list walks the file forward. The blocks
// are copied once into a new file that replaces the first; the output
// depends only on the lists' bytes, not on batching or threads.
//
// Memory stays bounded as the collection grows: each ID that occurs keeps
// only its current, partly filled 4,096-byte block, and a batch holds at
// most kMaxBatchPages pages and about `batchOccurrences` occurrences (a
// single longer page makes a batch of its own). The next-block table is the
// one structure that grows with the collection (4 bytes a block).
//
// A variant group's list starts as an alias: while only one member of the
// group has occurred, the group's list is that member's list and the header
// points the group's ID at the member's blocks. When a second member first
// occurs, the member's list so far is copied (reading back its flushed
// blocks) and the group's list goes on as the union of its members; a batch
// ends before such a page, so the copy is made at the start of the next.
//
// With `threaded`, batches are written by a thread of the writer's own while
// the caller collects the next one. Format limits are checked as each page
// is added, so a page that does not fit is refused by its own AddPage call;
// a write error of the thread is reported by the next AddPage or Finish.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PostingWriterOptions {
    bool threaded = false;
    // Pages per batch, 1..kMaxBatchPages (1 writes page by page).
    std::uint32_t batchPages = 1024;
    // A batch is also closed once it holds this many character occurrences.
    std::uint32_t batchOccurrences = 1 << 18;
};

class CPostingWriter {
public:
    // Page numbers within a batch take 10 bits of a packed occurrence.
    static constexpr std::uint32_t kMaxBatchPages = 1024;

    // `groupOfId`: for each character ID, the index of its variant group or
    // -1; it must outlive the writer.
    explicit CPostingWriter(const std::vector<std::int32_t>& groupOfId,
                            PostingWriterOptions options = {});
    // A writer of lists of IDs given by the caller (AddIdPage), without
    // variant groups: the lists of character pairs.
    explicit CPostingWriter(PostingWriterOptions options);
    // Stops the thread; an unfinished file is left as it is.
    ~CPostingWriter();
    CPostingWriter(const CPostingWriter&) = delete;
    CPostingWriter& operator=(const CPostingWriter&) = delete;

    // Creates the postings file (and starts the thread). False with *error
    // set when it cannot.
    bool Open(const std::filesystem::path& postingsPath, std::string* error);

    // Adds page `page` (greater than every page added before) whose text is
    // `characters`: code points with a character ID, the i-th at position i.
    // False with *error set (naming the character) when the page does not
    // fit the format: a position beyond 4,194,303, more than 65,535 position
    // bytes for one ID, or a page gap beyond 4,194,303 within one list. The
    // writer is then unusable.
    bool AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                 std::string* error);

    // An ID given to AddIdPage for a position that holds none.
    static constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    // Adds page `page` of a writer made for IDs: `ids[i]` and `seconds[i]`
    // (the same size) are the IDs with an entry at position i, either or
    // both kNoId; every ID is below 100,000. Limits as AddPage.
    bool AddIdPage(std::uint32_t page, const std::vector<std::uint32_t>& ids,
                   const std::vector<std::uint32_t>& seconds, std::string* error);

    // Bytes for the header's reserved tables (at most 600,000, written from
    // byte 400,000; zeros after them).
    void SetReserved(std::vector<std::uint8_t> bytes) { m_reserved = std::move(bytes); }

    // Writes the last batch, flushes the partly filled blocks, lays the
    // lists out consecutively (see above), closes the postings file and
    // writes the header file.
    bool Finish(const std::filesystem::path& headerPath, std::string* error);

    std::uint32_t BlockCount() const { return static_cast<std::uint32_t>(m_nextBlock.size()); }

private:
    struct List {
        std::uint8_t* block = nullptr;  // the current block, not yet written
        std::uint32_t fill = 0;         // bytes used in it
        std::uint32_t firstBlock = 0xFFFFFFFF;
        std::uint32_t lastBlock = 0xFFFFFFFF;
        std::uint32_t lastPage = 0;
        bool hasEntries = false;
    };
    struct Group {
        std::int32_t aliasOf = -1;  // the one member seen so far
        bool ownList = false;
    };
    // Pages collected for writing.
    struct Batch {
        std::vector<std::uint32_t> pages;    // page index of each page
        std::vector<std::uint32_t> pageEnd;  // end of each page's IDs in `ids`
        std::vector<std::uint32_t> ids;      // character IDs of the pages, in order
        std::vector<std::uint32_t> seconds;  // a writer of given IDs: the second ID at each place
        // Lists to copy before the first page: (group ID, member ID).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> copies;
        // Groups whose own lists start in this batch.
        std::vector<std::uint32_t> ownFrom;
        void Clear();
    };
    // A full block waiting for its number; `order` sorts it.
    struct Pending {
        std::uint64_t order;
        std::uint32_t id;
        std::uint8_t* block;
    };

    // Collecting (the caller's thread).
    bool CheckPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                   bool checkGaps, std::string* error);
    bool CheckIdPage(std::uint32_t page, const std::vector<std::uint32_t>& ids,
                     const std::vector<std::uint32_t>& seconds, bool checkGaps, std::string* error);
    bool Submit(std::string* error);
    bool Drain(std::string* error);
    void StopThread();
    void ThreadMain();

    // Writing (the writer's thread, when there is one).
    bool WriteBatch(Batch& batch, std::string* error);
    // The steps of WriteBatch, in order. First the lists the batch starts:
    // group lists copied from their members, groups marked as owning lists.
    bool StartGroupLists(const Batch& batch, std::string* error);
    // The batch's occurrences sorted by ID (a counting sort): m_touched
    // holds the IDs by first occurrence, m_occurrences their packed
    // occurrences, the t-th ID's from m_regionStart[t] to m_regionStart[t + 1].
    void CountOccurrences(const Batch& batch);
    void StartRegions();
    void PlaceOccurrences(const Batch& batch);
    // The entries of the t-th touched ID for the whole batch, encoded and
    // appended to its list; resets its count for the next batch.
    void AppendListEntries(std::size_t t, const Batch& batch);
    // Encodes the entries of `list` from the packed occurrences [p, end)
    // into m_entry, one per page, noting in m_fillOrders the order of each
    // block they fill; returns the bytes encoded.
    std::size_t EncodeEntries(List& list, std::uint32_t isGroup, const std::uint32_t* p,
                              const std::uint32_t* end, const Batch& batch);
    std::uint8_t* NewBlock();
    // Appends to the list's current block; the i-th block it fills is
    // pending with the order fillOrders[i].
    void AppendBytes(std::uint32_t id, const std::uint8_t* bytes, std::size_t count,
                     const std::uint64_t* fillOrders);
    bool CopyList(std::uint32_t from, std::uint32_t to, std::string* error);
    bool Commit(std::string* error);
    // Rewrites the finished postings file with each list's blocks
    // consecutive and renumbers the lists and the next-block table. Closes
    // the file.
    bool LayOutLists(std::string* error);

    const std::vector<std::int32_t>& m_groupOfId;
    PostingWriterOptions m_options;
    bool m_idsGiven = false;
    std::vector<std::uint8_t> m_reserved;

    // Collecting state.
    std::vector<Group> m_groups;
    std::vector<std::uint32_t> m_groupStamp;  // the page in which a group was last seen
    std::vector<std::uint32_t> m_groupFirst;  // its first member in that page
    std::vector<std::uint8_t> m_groupMixed;   // whether another member occurred there too
    std::uint32_t m_stamp = 0;
    std::vector<std::uint32_t> m_pageIds;
    std::vector<std::uint32_t> m_pageGroups;  // groups not yet owning a list, by first occurrence
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pageCopies;
    std::vector<std::uint32_t> m_pageOwn;
    std::unique_ptr<Batch> m_filling;

    // Hand-over to the thread.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<Batch> m_queued;  // waiting for the thread
    std::unique_ptr<Batch> m_spare;   // written, ready for reuse
    bool m_busy = false;              // the thread is writing a batch
    bool m_stop = false;
    std::string m_threadError;        // set once the thread failed

    // Writing state.
    std::vector<List> m_lists;
    std::vector<std::uint8_t> m_ownList;  // by group, as the batches reach the writer
    std::vector<std::uint32_t> m_count;   // per ID: occurrences in a batch, then a cursor
    std::vector<std::uint32_t> m_touched;  // IDs of a batch, by first occurrence
    std::vector<std::uint32_t> m_regionStart;
    std::vector<std::uint32_t> m_occurrences;  // (page in batch << 22 | position), by ID
    std::vector<Pending> m_pending;
    std::vector<std::uint8_t*> m_freeBlocks;
    struct FreeChunk {
        void operator()(std::uint8_t* chunk) const;
    };
    std::vector<std::unique_ptr<std::uint8_t, FreeChunk>> m_blockChunks;
    std::vector<std::uint8_t> m_entry;  // one list's entries of a batch, encoded
    std::vector<std::uint64_t> m_fillOrders;
    std::vector<std::uint8_t> m_out;
    std::vector<std::uint32_t> m_nextBlock;
    std::fstream m_postings;
    std::filesystem::path m_postingsPath;
    bool m_atEnd = true;  // the file position is at the end of the written blocks
};

// "U+4E00" for messages.
std::string CodePointName(std::uint32_t codePoint);
