#include "search/posting_cursor.h"

#include <gtest/gtest.h>

#include "search/posting_format.h"
#include "search/position_list.h"
#include "testlib/store_fixture.h"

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

// Reads the whole list: every entry with its decoded positions, a number
// at a time; reading an entry at a time must give the same.
Entries ReadAll(const PostingSource& source, std::uint32_t first, std::uint32_t last) {
    Entries byEntry = ReadEntries(source, first, last);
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
