/*
 * Runs a build as the command does and reads a built folder back. BuildJson drives the writer
 * through Begin, the JSON source and Finish, and abandons it on any failure. ReadAllLists walks
 * every ID's posting list through CIndex and PostingCursor. ReadContents decodes the dwtk.dir
 * records, and ReadPages pairs each page read through CFileList with its name from the raw
 * directory file. DecodeUtf8 and Snapshot serve direct checks on text and files.
 */
#include "build_helpers.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "search/index.h"
#include "search/posting_format.h"
#include "tools/builder/json_source.h"

namespace buildtest {

BuildResult BuildJson(const std::string& sourceText, const std::filesystem::path& out,
                      const VariantGroups& groups, BuildOptions options) {
    BuildResult result;
    CCollectionWriter writer(groups, options);
    // && stops at the first failing step, leaving that step's message in result.error.
    result.ok = writer.Begin(out, &result.error) &&
                BuildFromJsonText(sourceText, "src.json", writer, &result.error) &&
                writer.Finish(&result.error);
    if (!result.ok) writer.Abandon();
    return result;
}

std::map<std::uint32_t, PostingList> ReadAllLists(const std::filesystem::path& folder,
                                                  int fileSet) {
    std::map<std::uint32_t, PostingList> lists;
    CIndex index;
    EXPECT_TRUE(index.Open(folder.u16string(), u"Index", fileSet));
    // Reading must not raise the posting damage count; it is compared after every list.
    const unsigned long damageBefore = PostingDamageCount();
    for (std::uint32_t id = 0; id < postings::kIdCount; ++id) {
        PostingCursor cursor;
        // IDs without a list are skipped and so are absent from the map.
        if (!index.StartPostingList(id, &cursor)) continue;
        PostingList& list = lists[id];
        while (cursor.ReadPageEntry()) {
            std::vector<std::uint32_t> positions;
            std::uint32_t value = 0;
            // Positions are read only while the entry has position bytes left; stored differences
            // are summed back: 3, 4, 1 gives 3, 7, 8.
            while (cursor.PositionBytesLeft() > 0 && cursor.ReadPosition(&value))
                positions.push_back(positions.empty() ? value : positions.back() + value);
            list.emplace_back(cursor.Page(), positions);
        }
        // Each list must end exactly at the last page its header records.
        EXPECT_TRUE(cursor.AtLastPage()) << "list of ID " << id << " ends early at " << cursor.Page() << " of " << cursor.LastPage() << " ended " << cursor.Ended() << " size " << list.size();
    }
    EXPECT_EQ(PostingDamageCount(), damageBefore);
    return lists;
}

std::vector<ContentsRecord> ReadContents(const std::filesystem::path& folder) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(folder / "dwtk.dir", bytes));
    // A trailing partial record fails this check and is not decoded by the loop.
    EXPECT_EQ(bytes.size() % kContentsRecordSize, 0u);
    std::vector<ContentsRecord> records;
    for (std::size_t at = 0; at + kContentsRecordSize <= bytes.size(); at += kContentsRecordSize)
        records.push_back(
            DecodeContentsRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
    return records;
}

std::vector<StoredPage> ReadPages(const std::filesystem::path& folder) {
    std::vector<StoredPage> pages;
    CFileList store;
    EXPECT_TRUE(store.Open(folder.u16string(), u"Index"));
    std::string directory;
    EXPECT_TRUE(platform::ReadWholeFile(folder / "Index-fl.h", directory));
    // A record is the name field plus 8 bytes of end and length, or 12 bytes when the store
    // reports wide ends.
    const std::size_t recordSize = static_cast<std::size_t>(store.m_nNameSize) + (store.m_bWideEnds ? 12 : 8);
    for (std::uint32_t i = 0; i < store.m_nPageCount; ++i) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(store.ReadPage(static_cast<std::int32_t>(i), bytes));
        const char* name = directory.data() + CFileList::kHeaderSize + i * recordSize;
        // std::string(name) stops at the first zero byte, so a name is read only up to its
        // terminator.
        pages.push_back({std::string(name), std::string(bytes.begin(), bytes.end())});
    }
    return pages;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Length comes from the lead byte alone, with no checks, so input must be well-formed. C3
        // A9 gives 3, then (3 << 6) | 0x29 = U+00E9.
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes;
        if (entry.is_regular_file()) platform::ReadWholeFile(entry.path(), bytes);
        // Entries that are not regular files, such as folders, are recorded with empty bytes.
        files[entry.path().filename().string()] = bytes;
    }
    return files;
}

}  // namespace buildtest
