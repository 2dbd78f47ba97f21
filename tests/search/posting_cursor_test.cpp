#include "search/posting_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "search/posting_format.h"
#include "search/position_list.h"
#include "testlib/store_fixture.h"
#include "testlib/temp_dir.h"

namespace {

using testlib::Bytes;
using Entries = std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>;

// A posting list laid over blocks in memory: `postings` holds the blocks,
// `next` the chain.
struct Lists {
    Bytes postings;
    std::vector<std::uint32_t> next;
    std::uint32_t pageCount = 1000000;
    PostingSource source() const {
        return {postings.data(), postings.size(), next.data(), static_cast<std::uint32_t>(next.size()),
                pageCount};
    }
};

// Reads the whole list an entry at a time, as the matcher does: the
// position bytes decoded whole, an overrunning number reported when met.
Entries ReadEntries(const PostingSource& source, std::uint32_t first, std::uint32_t last) {
    PostingCursor cursor;
    cursor.Start(&source, first, last);
    Entries out;
    PostingEntry entry;
    while (cursor.NextEntry(&entry)) {
        std::vector<std::uint32_t> decoded;
        positions::ListEnd end;
        positions::Decode(entry.positions, entry.length, &decoded, &end);
        out.emplace_back(entry.page, decoded);
        if (end == positions::ListEnd::kOverrun) cursor.EndDamaged(kOverrunDamage);
    }
    return out;
}

// The same read in batches of three (ReadEntries with the dense pages), so
// that batches end everywhere in the list; the damage reason comes back in
// `damage`.
Entries ReadBatches(const PostingSource& source, std::uint32_t first, std::uint32_t last, const char** damage) {
    PostingCursor cursor;
    cursor.Start(&source, first, last);
    Entries out;
    PostingEntry batch[3];
    std::uint32_t pages[3];
    bool overrun = false;
    while (!overrun) {
        const std::size_t n = cursor.ReadEntries(batch, pages, 3);
        if (n == 0) break;
        for (std::size_t i = 0; i < n && !overrun; ++i) {
            EXPECT_EQ(pages[i], batch[i].page);
            std::vector<std::uint32_t> decoded;
            positions::ListEnd end;
            positions::Decode(batch[i].positions, batch[i].length, &decoded, &end);
            out.emplace_back(batch[i].page, decoded);
            if (end == positions::ListEnd::kOverrun) {
                cursor.EndDamaged(kOverrunDamage);
                overrun = true;
            }
        }
    }
    *damage = cursor.DamageReason();
    return out;
}

// Reads the whole list: every entry with its decoded positions, a number
// at a time; reading an entry at a time, and in batches, must give the
// same.
Entries ReadAll(const PostingSource& source, std::uint32_t first, std::uint32_t last) {
    Entries byEntry = ReadEntries(source, first, last);
    const char* batchDamage = nullptr;
    EXPECT_EQ(ReadBatches(source, first, last, &batchDamage), byEntry);
    PostingCursor cursor;
    cursor.Start(&source, first, last);
    Entries out;
    while (cursor.ReadPageEntry()) {
        std::vector<std::uint32_t> positions;
        std::uint32_t value = 0, position = 0;
        while (cursor.PositionBytesLeft() > 0 && cursor.ReadPosition(&value)) {
            position = positions.empty() ? value : position + value;
            positions.push_back(position);
        }
        out.emplace_back(cursor.Page(), positions);
        if (cursor.AtLastPage()) break;
    }
    EXPECT_EQ(byEntry, out);
    return out;
}

TEST(PostingFormat, Numbers) {
    struct Case {
        Bytes bytes;
        std::uint32_t value;
    } cases[] = {
        {{0x7F}, 127}, {{0x00}, 0}, {{0x81, 0x02}, 258}, {{0x80, 0x80}, 128},
        {{0xBF, 0xFF}, 16383}, {{0xC1, 0x00, 0x05}, 65541}, {{0xC0, 0x40, 0x00}, 16384},
        {{0xFF, 0xFF, 0xFF}, 4194303},
    };
    for (const auto& c : cases) {
        Bytes encoded;
        postings::PutNumber(encoded, c.value);
        EXPECT_EQ(encoded.size(), postings::NumberLength(c.value));
        // The decoder reads the example bytes, whether or not they are the
        // shortest form.
        Bytes entry = {0x00, static_cast<std::uint8_t>(c.bytes.size()), 0x00};
        entry.insert(entry.end(), c.bytes.begin(), c.bytes.end());
        Lists lists{testlib::PostingsFile({entry}), {0}};
        auto source = lists.source();
        EXPECT_EQ(ReadAll(source, 0, 0), (Entries{{0, {c.value}}}));
        if (c.bytes.size() == postings::NumberLength(c.value)) {
            EXPECT_EQ(encoded, c.bytes);
        }
    }
}

// The table count of short position lists agrees with Count wherever it
// answers, and leaves to Count every list it cannot read: longer numbers,
// an overrunning last number, more than 8 bytes. Bytes after the list
// (read, not counted) are set to change nothing.
TEST(PositionList, ShortCountsAgreeWithCount) {
    std::mt19937 random(7);
    // Bytes that matter: one-byte numbers, first bytes of two- and
    // three-byte numbers, and second bytes of every kind.
    const std::uint8_t kinds[] = {0x00, 0x05, 0x7F, 0x80, 0x9A, 0xBF, 0xC0, 0xD3, 0xFF};
    int answered = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::uint32_t length = random() % 10;
        std::uint8_t bytes[16];
        for (std::uint8_t& b : bytes) b = kinds[random() % std::size(kinds)];
        positions::ListEnd end;
        const std::uint32_t count = positions::Count(bytes, length, &end);
        const std::uint32_t shortCount = positions::CountShort(bytes, length);
        if (shortCount == positions::kNotShort) {
            EXPECT_TRUE(length > 8 || end == positions::ListEnd::kOverrun ||
                        std::any_of(bytes, bytes + length, [](std::uint8_t b) { return b >= 0xC0; }));
            continue;
        }
        ++answered;
        EXPECT_EQ(end, positions::ListEnd::kIntact);
        EXPECT_EQ(shortCount, count) << length;
    }
    EXPECT_GT(answered, 5000);
    // A three-byte number's first byte stops the table; the same byte as a
    // second byte does not.
    const std::uint8_t three[8] = {0xC0, 0x01, 0x02};
    EXPECT_EQ(positions::CountShort(three, 3), positions::kNotShort);
    const std::uint8_t second[8] = {0x81, 0xC8, 0x05};
    EXPECT_EQ(positions::CountShort(second, 3), 2u);
}

TEST(PostingCursor, FirstEntryOfTheExampleList) {
    Lists lists{testlib::PostingsFile({{0x05, 0x03, 0x00, 0x02, 0x81, 0x00, 0x02, 0x01, 0x00, 0x07}}), {0}};
    auto source = lists.source();
    EXPECT_EQ(ReadAll(source, 0, 7), (Entries{{5, {2, 258}}, {7, {7}}}));
}

// Long lists written by the fixture's encoder, split over a shuffled chain
// of blocks at every boundary: entries and numbers straddle blocks.
TEST(PostingCursor, ReadsAcrossTheBlockChain) {
    Entries entries;
    for (std::uint32_t page = 0; page < 12000; page += 3) {
        std::vector<std::uint32_t> positions;
        for (std::uint32_t k = 0; k < page % 7 + 1; ++k) positions.push_back(k * (page % 5 == 0 ? 20000 : 3));
        entries.emplace_back(page, positions);
    }
    Bytes list = testlib::EncodePostingList(entries);
    std::size_t blocks = (list.size() + 4095) / 4096;
    // Blocks of the list are stored in reverse order in the file.
    Bytes postings(blocks * 4096, 0);
    std::vector<std::uint32_t> next(blocks, 0);
    for (std::size_t i = 0; i < blocks; ++i) {
        std::size_t stored = blocks - 1 - i;
        std::copy(list.begin() + static_cast<long>(i * 4096),
                  list.begin() + static_cast<long>(std::min(list.size(), (i + 1) * 4096)),
                  postings.begin() + static_cast<long>(stored * 4096));
        if (i + 1 < blocks) next[stored] = static_cast<std::uint32_t>(stored - 1);
    }
    Lists lists{postings, next};
    auto source = lists.source();
    ASSERT_GT(blocks, 3u);
    EXPECT_EQ(ReadAll(source, static_cast<std::uint32_t>(blocks - 1), entries.back().first), entries);

    // Skipping every position list reaches the same pages.
    PostingCursor cursor;
    cursor.Start(&source, static_cast<std::uint32_t>(blocks - 1), entries.back().first);
    std::size_t seen = 0;
    while (cursor.ReadPageEntry()) {
        ASSERT_EQ(cursor.Page(), entries[seen++].first);
        if (cursor.AtLastPage()) break;
    }
    EXPECT_EQ(seen, entries.size());
}

// The list's stream cut into blocks and stored in the file at `stored[i]`
// (block i of the list): the chain follows them in that order. Blocks of
// the file no list uses hold 0xEE.
Lists StoreBlocks(const Bytes& list, const std::vector<std::uint32_t>& stored, std::size_t fileBlocks) {
    Lists lists{Bytes(fileBlocks * 4096, 0xEE), std::vector<std::uint32_t>(fileBlocks, postings::kNoList)};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const std::size_t from = std::min(list.size(), i * 4096);
        const std::size_t to = std::min(list.size(), (i + 1) * 4096);
        std::fill_n(lists.postings.begin() + static_cast<long>(stored[i] * 4096), 4096, 0);
        std::copy(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to),
                  lists.postings.begin() + static_cast<long>(stored[i] * 4096));
        if (i + 1 < stored.size()) lists.next[stored[i]] = stored[i + 1];
    }
    return lists;
}

// Entries of 1 to 16 positions on every third page: 31,425 bytes, eight
// blocks, with entries and numbers across block boundaries.
Entries LongEntries() {
    Entries entries;
    for (std::uint32_t page = 0; page < 6500; page += 3) {
        std::vector<std::uint32_t> positions;
        for (std::uint32_t k = 0; k < page % 16 + 1; ++k) positions.push_back(k * (page % 5 == 0 ? 20000 : 3));
        entries.emplace_back(page, positions);
    }
    return entries;
}

// Runs of consecutive blocks are read as one piece: the same entries as a
// block at a time, whether the chain runs through the file in one piece,
// jumps between runs or goes backwards.
TEST(PostingCursor, ReadsRunsOfConsecutiveBlocks) {
    const Entries entries = LongEntries();
    const Bytes list = testlib::EncodePostingList(entries);
    ASSERT_GT(list.size(), 7 * 4096u);
    ASSERT_LE(list.size(), 8 * 4096u);
    const struct {
        const char* what;
        std::vector<std::uint32_t> stored;
    } layouts[] = {
        {"one run", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"one run after another list", {3, 4, 5, 6, 7, 8, 9, 10}},
        {"two runs", {0, 1, 2, 6, 7, 8, 9, 10}},
        {"runs out of order", {8, 9, 10, 0, 1, 2, 3, 7}},
        {"single blocks backwards", {10, 9, 8, 7, 6, 5, 4, 3}},
    };
    for (const auto& layout : layouts) {
        Lists lists = StoreBlocks(list, layout.stored, 12);
        auto source = lists.source();
        EXPECT_EQ(ReadAll(source, layout.stored[0], entries.back().first), entries) << layout.what;

        PostingCursor cursor;
        cursor.Start(&source, layout.stored[0], entries.back().first);
        EXPECT_EQ(cursor.ChainBlocks(), 8u) << layout.what;
        while (cursor.ReadPageEntry() && !cursor.AtLastPage()) {
        }
        cursor.SkipPositions();
        EXPECT_EQ(cursor.BytesPassed(), list.size()) << layout.what;
    }
}

// Pieces read into a window with one read of the file each: the same
// entries as in the mapping, a batch of ReadEntries whole until the next
// call, a window no larger than its pieces, and a file that cannot be read where the mapping says it has bytes
// ends the list as damaged.
TEST(PostingCursor, ReadsPiecesIntoAWindow) {
    const Entries entries = LongEntries();
    const Bytes list = testlib::EncodePostingList(entries);
    const std::uint32_t last = entries.back().first;
    testlib::TempDir dir;
    for (const std::vector<std::uint32_t>& stored : {std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7},
                                                     std::vector<std::uint32_t>{0, 1, 2, 6, 7, 8, 9, 10},
                                                     std::vector<std::uint32_t>{10, 9, 8, 7, 6, 5, 4, 3}}) {
        Lists lists = StoreBlocks(list, stored, 12);
        dir.Write("postings", lists.postings);
        platform::ReadOnlyFile file;
        ASSERT_TRUE(file.Open(dir.Path() / "postings"));
        PostingSource source = lists.source();
        source.file = &file;
        for (std::uint32_t windowBytes : {4096u, 3 * 4096u, 64 * 4096u}) {
            PostingWindow window(windowBytes);
            PostingCursor cursor;
            cursor.SetWindow(&window);
            cursor.Start(&source, stored[0], last);
            Entries read;
            std::vector<PostingEntry> batch(100);
            std::vector<std::uint32_t> pages(100);
            while (std::size_t n = cursor.ReadEntries(batch.data(), pages.data(), batch.size())) {
                for (std::size_t i = 0; i < n; ++i) {
                    EXPECT_EQ(pages[i], batch[i].page);
                    std::vector<std::uint32_t> decoded;
                    positions::ListEnd end;
                    positions::Decode(batch[i].positions, batch[i].length, &decoded, &end);
                    read.emplace_back(batch[i].page, decoded);
                }
            }
            EXPECT_EQ(read, entries) << windowBytes;
            EXPECT_EQ(cursor.DamageReason(), nullptr);
            // The window takes only what its pieces need: all eight blocks
            // in one piece, or one block at a time.
            if (stored[1] == stored[0] + 1 && stored[7] == stored[0] + 7) {
                EXPECT_EQ(window.Capacity(), std::min(windowBytes, 8 * 4096u));
            }
            if (stored[1] + 1 == stored[0]) {
                EXPECT_EQ(window.Capacity(), 4096u);
            }
        }
    }
    // The file cut off after four blocks while the mapping still has eight.
    Lists lists = StoreBlocks(list, {0, 1, 2, 3, 4, 5, 6, 7}, 8);
    dir.Write("postings", Bytes(lists.postings.begin(), lists.postings.begin() + 4 * 4096));
    platform::ReadOnlyFile file;
    ASSERT_TRUE(file.Open(dir.Path() / "postings"));
    PostingSource source = lists.source();
    source.file = &file;
    PostingWindow window(4 * 4096);
    PostingCursor cursor;
    cursor.SetWindow(&window);
    cursor.Start(&source, 0, last);
    PostingEntry entry;
    std::uint32_t page = 0;
    while (cursor.NextEntry(&entry)) page = entry.page;
    EXPECT_GT(page, 0u);
    EXPECT_LT(page, last);
    EXPECT_STREQ(cursor.DamageReason(), "postings file cannot be read");
}

// SkipTo stands on the first entry at or after the page asked for, with
// that entry's positions whole, and ends where the list ends.
TEST(PostingCursor, SkipToPassesOverEntries) {
    const Entries entries = LongEntries();
    const Bytes list = testlib::EncodePostingList(entries);
    Lists lists = StoreBlocks(list, {0, 1, 2, 6, 7, 8, 9, 10}, 12);
    auto source = lists.source();
    const std::uint32_t last = entries.back().first;
    // Ascending targets: on entries, between them, repeated, at the end.
    const std::vector<std::uint32_t> targets = {0, 1, 2, 3, 3, 4, 700, 701, 2999, 3000, 6001, 6496, last};
    PostingCursor cursor;
    cursor.Start(&source, 0, last);
    PostingEntry entry;
    std::uint32_t standing = 0;
    bool started = false;
    for (std::uint32_t target : targets) {
        if (started && standing >= target) continue;  // the caller keeps the entry it stands on
        ASSERT_TRUE(cursor.SkipTo(target, &entry)) << target;
        const auto expected = std::lower_bound(entries.begin(), entries.end(), target,
                                               [](const auto& e, std::uint32_t page) { return e.first < page; });
        ASSERT_NE(expected, entries.end());
        EXPECT_EQ(entry.page, expected->first) << target;
        std::vector<std::uint32_t> decoded;
        positions::ListEnd end;
        positions::Decode(entry.positions, entry.length, &decoded, &end);
        EXPECT_EQ(decoded, expected->second) << target;
        standing = entry.page;
        started = true;
    }
    EXPECT_FALSE(cursor.SkipTo(last + 1, &entry));
    EXPECT_EQ(cursor.DamageReason(), nullptr);
}

// The chain's length in blocks, walked with the reads' bounds.
TEST(PostingCursor, ChainBlocks) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> next;
        std::uint32_t first;
        std::uint64_t blocks;
    } cases[] = {
        {"one block", {postings::kNoList, 0, 0, 0}, 0, 1},
        {"consecutive", {1, 2, 3, postings::kNoList}, 0, 4},
        {"from the middle", {1, 2, 3, postings::kNoList}, 2, 2},
        {"scattered", {3, postings::kNoList, 1, 2}, 0, 4},
        {"leaves the table", {1, 2}, 0, 3},
        {"loops", {1, 2, 0, 0}, 0, 4},  // bounded by the file's 4 blocks
        {"first block outside the file", {1, 2, 3, postings::kNoList}, 9, 0},
    };
    for (const auto& c : cases) {
        Lists lists{Bytes(4 * 4096, 0), c.next};
        auto source = lists.source();
        PostingCursor cursor;
        cursor.Start(&source, c.first, 0);
        EXPECT_EQ(cursor.ChainBlocks(), c.blocks) << c.what;
    }
}

// Damage inside a run of consecutive blocks ends the list where reading it
// block by block ends it, for the same reason.
TEST(PostingCursor, DamagedRunsEndAsBlocksDo) {
    // Entries of 2,000 bytes of positions: one entry in each block and one
    // across each block boundary.
    Entries entries;
    for (std::uint32_t page = 0; page < 10; ++page) entries.emplace_back(page, std::vector<std::uint32_t>(2000, 1));
    const Bytes list = testlib::EncodePostingList(entries);  // 20,030 bytes: 5 blocks
    const struct {
        const char* what;
        std::vector<std::uint32_t> next;
        std::size_t fileBytes;
        std::size_t entriesRead;
        const char* reason;
    } cases[] = {
        {"whole", {1, 2, 3, 4, postings::kNoList}, 5 * 4096, 10, nullptr},
        {"table ends inside the run", {1, 2}, 5 * 4096, 7, "block outside the next-block table"},
        // Its three blocks allow two steps: the step to the fourth is one more.
        {"file ends after a block of the run", {1, 2, 3, 4, postings::kNoList}, 3 * 4096, 7, "block chain loops"},
        {"file ends inside a block of the run", {1, 2, 3, 4, postings::kNoList}, 2 * 4096 + 100, 5,
         "skip past the postings file"},
        {"run loops back", {1, 2, 0, 0, 0}, 3 * 4096, 7, "block chain loops"},
        {"chain ends before the list", {1, postings::kNoList, 3, 4, postings::kNoList}, 5 * 4096, 5,
         "skip past the postings file"},
    };
    for (const auto& c : cases) {
        Lists lists = StoreBlocks(list, {0, 1, 2, 3, 4}, 5);
        lists.postings.resize(c.fileBytes);
        lists.next = c.next;
        auto source = lists.source();
        PostingCursor cursor;
        cursor.Start(&source, 0, entries.back().first);
        std::size_t read = 0;
        while (cursor.ReadPageEntry() && read < 100) {
            ++read;
            if (!cursor.SkipPositions() || cursor.AtLastPage()) break;
        }
        EXPECT_EQ(read, c.entriesRead) << c.what;
        EXPECT_FALSE(cursor.ReadPageEntry()) << c.what;
        EXPECT_STREQ(cursor.DamageReason(), c.reason) << c.what;
        // Through SkipTo, which reads entries whole: the last page only
        // when the list is sound.
        PostingCursor skipping;
        skipping.Start(&source, 0, entries.back().first);
        PostingEntry entry;
        EXPECT_EQ(skipping.SkipTo(entries.back().first, &entry), c.reason == nullptr) << c.what;
        EXPECT_EQ(skipping.DamageReason() != nullptr, c.reason != nullptr) << c.what;
    }
}

// The block boundary cases, built byte by byte: block 0 continues in block 2.
TEST(PostingCursor, BlockBoundaries) {
    {
        // A position list that ends exactly at byte 4,095: the next entry
        // starts at byte 0 of the next block.
        Bytes block0(4096, 0);
        block0[0] = 0x01;  // page 1
        block0[1] = 0xFD;  // 4,093 position bytes
        block0[2] = 0x0F;
        for (std::size_t i = 3; i < 4096; ++i) block0[i] = 0x01;
        Bytes block2 = {0x02, 0x01, 0x00, 0x09};  // page 3, position 9
        Lists lists{testlib::PostingsFile({block0, Bytes(10, 0xEE), block2}), {2, 0, 0}};
        auto source = lists.source();
        auto all = ReadAll(source, 0, 3);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].second.size(), 4093u);
        EXPECT_EQ(all[1], (Entries::value_type{3, {9}}));
    }
    {
        // A 3-byte number whose first byte is byte 4,095.
        Bytes block0(4096, 0);
        block0[0] = 0x00;  // page 0
        block0[1] = 0xFF;  // 4,095 position bytes: 4,092 zeros, then a 3-byte number
        block0[2] = 0x0F;
        for (std::size_t i = 3; i < 4094; ++i) block0[i] = 0x00;
        block0[4094] = 0x00;
        block0[4095] = 0xC1;
        Bytes block2 = {0x00, 0x05};
        Lists lists{testlib::PostingsFile({block0, Bytes(), block2}), {2, 0, 0}};
        auto source = lists.source();
        auto all = ReadAll(source, 0, 0);
        ASSERT_EQ(all.size(), 1u);
        ASSERT_EQ(all[0].second.size(), 4093u);
        EXPECT_EQ(all[0].second.back(), 65541u);  // zeros are differences: the sum is the last number
    }
}

// Damaged lists end; nothing is read outside the file or the table, and
// nothing loops.
TEST(PostingCursor, DamagedListsEnd) {
    Bytes good = testlib::EncodePostingList({{1, {1}}, {2, {2}}});
    struct Case {
        const char* what;
        Bytes block0;
        std::vector<std::uint32_t> next;
        std::uint32_t first;
        std::uint32_t lastPage;
        std::size_t entriesRead;
        const char* reason;  // why the list ended early; null: it did not
        // Entries read whole, where damage inside an entry's position bytes
        // leaves that entry out (-1: as entriesRead).
        int wholeEntries = -1;
    } cases[] = {
        {"fine", good, {0}, 0, 2, 2, nullptr},
        {"first block outside the file", good, {0}, 7, 2, 0, "first block outside the postings file"},
        // Runs into the zero padding: a page delta of 0.
        {"list never reaches its last page", good, {0}, 0, 9, 2, "page index does not increase"},
        {"stops at its last page", good, {0}, 0, 1, 1, nullptr},
        {"first page beyond the last page", good, {0}, 0, 0, 0, "page entry beyond the last page"},
        {"last page beyond the text store", good, {0}, 0, 2000000, 0, "last page beyond the text store"},
        {"position length runs into the padding", {0x01, 0x05, 0x00, 0x01}, {0}, 0, 5, 1,
         "page index does not increase"},
        {"number overruns its position list", {0x01, 0x01, 0x00, 0x81, 0x00}, {0}, 0, 1, 1,
         "number overruns its position list"},
        // A file of one block: any step of the chain is one more than it has.
        {"chain points outside the file", {0x00, 0xFF, 0xFF}, {99}, 0, 9, 1, "block chain loops", 0},
        {"chain outside the next-block table", {0x00, 0xFF, 0xFF}, {}, 0, 9, 1,
         "block outside the next-block table", 0},
        // Entries of 260 bytes in a block that continues in itself: without
        // a bound on the chain this reads for ever.
        {"chain loops on itself", Bytes(4096, 0x01), {0}, 0, 999999, 16, "block chain loops", 15},
    };
    for (const auto& c : cases) {
        Lists lists{testlib::PostingsFile({c.block0}), c.next};
        auto source = lists.source();
        PostingCursor cursor;
        cursor.Start(&source, c.first, c.lastPage);
        std::size_t entries = 0;
        std::size_t guard = 0;
        while (cursor.ReadPageEntry() && ++guard < 100000) {
            ++entries;
            std::uint32_t value;
            while (cursor.PositionBytesLeft() > 0 && cursor.ReadPosition(&value)) {
            }
            if (cursor.AtLastPage()) break;
        }
        EXPECT_LT(guard, 100000u) << c.what;
        EXPECT_EQ(entries, c.entriesRead) << c.what;
        EXPECT_FALSE(cursor.ReadPageEntry()) << c.what;
        EXPECT_STREQ(cursor.DamageReason(), c.reason) << c.what;
        if (c.reason) {
            EXPECT_STREQ(LastPostingDamage(), c.reason) << c.what;
        }

        // An entry at a time: the same entries, the same end.
        PostingCursor byEntry;
        byEntry.Start(&source, c.first, c.lastPage);
        PostingEntry entry;
        entries = guard = 0;
        while (byEntry.NextEntry(&entry) && ++guard < 100000) {
            ++entries;
            positions::ListEnd end;
            positions::Count(entry.positions, entry.length, &end);
            if (end == positions::ListEnd::kOverrun) byEntry.EndDamaged(kOverrunDamage);
        }
        EXPECT_EQ(entries, c.wholeEntries < 0 ? c.entriesRead : static_cast<std::size_t>(c.wholeEntries))
            << c.what;
        EXPECT_FALSE(byEntry.NextEntry(&entry)) << c.what;
        EXPECT_STREQ(byEntry.DamageReason(), c.reason) << c.what;
    }
}

}  // namespace
