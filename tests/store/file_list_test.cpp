#include "store/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "search/posting_format.h"
#include "store/content_mask.h"
#include "store/page_number.h"
#include "testlib/store_fixture.h"

namespace {

using testlib::Bytes;
using testlib::RecordSpec;

TEST(PageNumber, ParsesTheLastComponent) {
    struct Case {
        const char* name;
        bool has;
        std::int32_t number;
    } cases[] = {
        {"book\\vol\\12.htm", true, 12},
        {"book\\vol\\0007.htm", true, 7},
        {"a.b\\c.d\\12.htm", true, 12},
        {"a\\ 42.htm", true, 42},
        {"a\\-3.htm", true, -3},
        {"a\\x.htm", true, 0},
        {"a\\12x.htm", true, 12},
        {"a\\1.2.htm", true, 1},              // the last dot ends the number text
        {"a\\123456789012.htm", true, 2147483647},  // 11 characters, saturated
        {"12.htm", false, 0},                 // no backslash
        {"a.b\\12", false, 0},                // no dot after the last backslash
    };
    for (const auto& c : cases) {
        std::int32_t n = -99;
        EXPECT_EQ(ParsePageNumber(c.name, &n), c.has) << c.name;
        if (c.has) {
            EXPECT_EQ(n, c.number) << c.name;
        }
    }
}

// Record 5 of a store with S = 100 starts at 268 + 5 * 108 = 808; its end
// field is at 908 and its length at 912. The directory is written by hand
// here so the offsets are checked against the reader, not against the
// fixture's writer.
TEST(FileList, RecordFieldsLieAtComputedOffsets) {
    testlib::TempDir dir;
    Bytes directory(268 + 6 * 108, 0);
    postings::PutLE32(directory.data(), 6);
    postings::PutLE32(directory.data() + 4, 100);
    postings::PutLE32(directory.data() + 908, 7);  // end
    postings::PutLE32(directory.data() + 912, 3);  // length
    dir.Write("Index-fl.h", directory);
    Bytes content = {0, 0, 0, 0, 'a' ^ kContentMask, 'b' ^ kContentMask, 'c' ^ kContentMask};
    dir.Write("Index-fl.cnt", content);

    CFileList store;
    ASSERT_TRUE(store.Open(dir.U16(), u"Index"));
    EXPECT_EQ(store.m_nPageCount, 6u);
    EXPECT_EQ(store.m_nNameSize, 100);
    std::uint32_t length = 0;
    ASSERT_TRUE(store.GetPageLength(5, &length));
    EXPECT_EQ(length, 3u);
    std::vector<std::uint8_t> page;
    ASSERT_TRUE(store.ReadPage(5, page));
    EXPECT_EQ(std::string(page.begin(), page.end()), "abc");
    // Reading again gives the same bytes: unscrambling works on a copy.
    std::uint8_t buffer[5] = {};
    ASSERT_TRUE(store.ReadPage(5, buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
    // Record 0 has length 0: an empty page, and success.
    ASSERT_TRUE(store.ReadPage(0, page));
    EXPECT_TRUE(page.empty());

    store.Close();
    EXPECT_FALSE(store.GetPageLength(5, &length));
    EXPECT_FALSE(store.ReadPage(5, page));
}

// A directory tagged for 64-bit end offsets: records of S + 12 bytes, and
// a page that lies past 4 GB of a (sparse) content file is read from there;
// a tagged directory sized for 8-byte tails is refused.
TEST(FileList, WideEndsReachPastFourGigabytes) {
    constexpr std::uint64_t kEnd = (std::uint64_t{5} << 30) + 3;
    testlib::TempDir dir;
    Bytes directory(268 + 2 * 20, 0);
    postings::PutLE32(directory.data(), 2);
    postings::PutLE32(directory.data() + 4, 8);
    std::copy(CFileList::kWideTag, CFileList::kWideTag + 8, directory.begin() + CFileList::kWideTagOffset);
    const std::string name = "a\\1.htm";
    std::copy(name.begin(), name.end(), directory.begin() + 268);  // record 0: empty, at 0
    std::copy(name.begin(), name.end(), directory.begin() + 288);
    directory[288 + 2] = '2';  // a\\2.htm
    postings::PutLE32(directory.data() + 296, static_cast<std::uint32_t>(kEnd));
    postings::PutLE32(directory.data() + 300, static_cast<std::uint32_t>(kEnd >> 32));
    postings::PutLE32(directory.data() + 304, 3);
    dir.Write("Index-fl.h", directory);
    {
        std::ofstream content(dir.Path() / "Index-fl.cnt", std::ios::binary);
        content.seekp(static_cast<std::streamoff>(kEnd - 3));
        const char bytes[] = {'x' ^ kContentMask, 'y' ^ kContentMask, 'z' ^ kContentMask};
        content.write(bytes, 3);
    }

    CFileList store;
    ASSERT_TRUE(store.Open(dir.U16(), u"Index"));
    EXPECT_TRUE(store.m_bWideEnds);
    std::vector<std::uint8_t> page;
    ASSERT_TRUE(store.ReadPage(1, page));
    EXPECT_EQ(std::string(page.begin(), page.end()), "xyz");
    ASSERT_TRUE(store.ReadPage(0, page));
    EXPECT_TRUE(page.empty());
    std::int32_t record = -1;
    EXPECT_TRUE(store.FindPage(0, 2, &record));
    EXPECT_EQ(record, 1);

    // Long enough for two records of S + 8, not of S + 12: refused.
    Bytes cut(directory.begin(), directory.end() - 4);
    dir.Write("Index-fl.h", cut);
    EXPECT_FALSE(store.Open(dir.U16(), u"Index"));
}

TEST(FileList, FindPage) {
    testlib::TempDir dir;
    testlib::WriteTextStore(dir, "Index",
                            {{"b\\v1\\1.htm", "p1"},
                             {"b\\v1\\2.htm", "p2"},
                             {"no-backslash.htm", "x"},
                             {"b\\v2\\nodot", "y"},
                             {"b.x\\v.2\\1.htm", "q1"},
                             {"b\\v2\\0002.htm", "q2"}});
    CFileList store;
    ASSERT_TRUE(store.Open(dir.U16(), u"Index"));
    struct Case {
        std::int32_t start, number;
        bool found;
        std::int32_t record;
    } cases[] = {
        {0, 1, true, 0}, {0, 2, true, 1}, {2, 1, true, 4}, {2, 2, true, 5},
        {0, 9, false, 5},  // not found: the last record of the file
        {6, 1, false, 5},  // start past the last record: start - 1
        {-1, 1, false, -2},
        {INT32_MIN, 1, false, INT32_MIN},  // no start - 1 below the least number
    };
    for (const auto& c : cases) {
        std::int32_t record = 1234;
        EXPECT_EQ(store.FindPage(c.start, c.number, &record), c.found) << c.start << "/" << c.number;
        EXPECT_EQ(record, c.record) << c.start << "/" << c.number;
    }

    // Why nothing was found: read every record, or could not read them.
    using O = CFileList::FindOutcome;
    std::int32_t record = 0;
    O outcome = O::kClosed;
    EXPECT_TRUE(store.FindPage(0, 2, &record, &outcome));
    EXPECT_EQ(outcome, O::kFound);
    EXPECT_FALSE(store.FindPage(0, 9, &record, &outcome));
    EXPECT_EQ(outcome, O::kNotFound);
    std::filesystem::resize_file(dir.Path() / "Index-fl.h", CFileList::kHeaderSize + 10);  // cut after opening
    EXPECT_FALSE(store.FindPage(0, 2, &record, &outcome));
    EXPECT_EQ(outcome, O::kReadError);
    store.Close();
    EXPECT_FALSE(store.FindPage(0, 2, &record, &outcome));
    EXPECT_EQ(outcome, O::kClosed);
}

// Damaged stores: the open is refused, or the affected read fails.
TEST(FileList, DamagedStores) {
    auto content = Bytes(10, kContentMask);
    struct Case {
        const char* what;
        Bytes directory;
        bool opens;
        bool readsRecord0;
    } cases[] = {
        {"fine", testlib::DirectoryFile(8, {{"a\\1.htm", 10, 10}}), true, true},
        {"name size 0", testlib::DirectoryFile(0, {}), false, false},
        {"name size 261", testlib::DirectoryFile(261, {{"a\\1.htm", 10, 10}}), false, false},
        {"negative name size", testlib::DirectoryFile(-8, {}), false, false},
        {"count beyond the file", testlib::DirectoryFile(8, {{"a\\1.htm", 10, 10}}, 2), false, false},
        {"huge count", testlib::DirectoryFile(8, {}, 0xFFFFFFFF), false, false},
        {"short header", Bytes(100, 0), false, false},
        {"end past the content", testlib::DirectoryFile(8, {{"a\\1.htm", 11, 2}}), true, false},
        {"length past end", testlib::DirectoryFile(8, {{"a\\1.htm", 2, 3}}), true, false},
        {"huge length", testlib::DirectoryFile(8, {{"a\\1.htm", 0xFFFFFFFF, 0xFFFFFFFF}}), true, false},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        dir.Write("Index-fl.h", c.directory);
        dir.Write("Index-fl.cnt", content);
        CFileList store;
        EXPECT_EQ(store.Open(dir.U16(), u"Index"), c.opens) << c.what;
        std::vector<std::uint8_t> page;
        EXPECT_EQ(store.ReadPage(0, page), c.readsRecord0) << c.what;
        std::uint32_t length = 77;
        EXPECT_EQ(store.GetPageLength(0, &length), c.readsRecord0) << c.what;
        EXPECT_FALSE(store.ReadPage(1, page)) << c.what;  // beyond the page count
        EXPECT_FALSE(store.ReadPage(-1, page)) << c.what;
    }
}

TEST(FileList, UnterminatedNameNeverMatches) {
    testlib::TempDir dir;
    dir.Write("Index-fl.h", testlib::DirectoryFile(8, {{"a\\1.htm", 0, 0, false}, {"a\\1.htm", 0, 0}}));
    dir.Write("Index-fl.cnt", std::string_view());
    CFileList store;
    ASSERT_TRUE(store.Open(dir.U16(), u"Index"));
    std::int32_t record = -5;
    // "a\1.htm" fills 7 of 8 bytes; the first record's eighth byte is 'x'.
    EXPECT_TRUE(store.FindPage(0, 1, &record));
    EXPECT_EQ(record, 1);
}

TEST(FileList, MissingFilesFailTheOpen) {
    testlib::TempDir dir;
    CFileList store;
    EXPECT_FALSE(store.Open(dir.U16(), u"Index"));
    dir.Write("Index-fl.h", testlib::DirectoryFile(8, {}));
    EXPECT_FALSE(store.Open(dir.U16(), u"Index"));  // content file missing
    dir.Write("Index-fl.cnt", std::string_view());
    EXPECT_TRUE(store.Open(dir.U16(), u"Index"));
    EXPECT_TRUE(store.m_bOpen);
}

}  // namespace
