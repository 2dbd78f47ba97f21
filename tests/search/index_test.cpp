/*
 * These tests check how CIndex opens a data set: the header size it needs, the file pair each file
 * set reads beside the shared text store, and that any missing or damaged piece fails the open. A
 * failed open must close the index, drop earlier results and post exactly one message. That
 * message gives the fixed first line, then the failing file's path and reason, which
 * GetOpenFailure also holds until a later open succeeds. On a good open, posting lists, pages and
 * records are read through the index.
 */
#include "search/index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "search/notifier.h"
#include "search/posting_format.h"
#include "testlib/store_fixture.h"
#include "testlib/message_recorder.h"

namespace {

using testlib::Bytes;

using testlib::MessageRecorder;

// A two-page text store under base "Index", reading "<p>one" and "<p>two". Each test writes its
// own index files beside it.
void WriteStore(const testlib::TempDir& dir) {
    testlib::WriteTextStore(dir, "Index", {{"b\\v\\1.htm", "<p>one"}, {"b\\v\\2.htm", "<p>two"}});
}

// A header below 1400000 bytes fails to open. At or above it, the bytes past the minimum count as
// blocks only in whole units: 3 extra give none, 8 give 2.
TEST(Index, HeaderSizes) {
    struct Case {
        std::size_t size;
        bool opens;
        std::uint32_t blocks;
    } cases[] = {
        {0, false, 0}, {1399999, false, 0}, {1400000, true, 0}, {1400003, true, 0}, {1400008, true, 2},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        WriteStore(dir);
        Bytes header = testlib::HeaderFile({}, {});
        // The header is cut or zero-padded to the tested size.
        header.resize(c.size, 0);
        dir.Write("Index-idx.h", header);
        // An empty postings file is enough, since the header lists no lists.
        dir.Write("Index-idx.m", std::string_view());
        MessageRecorder recorder;
        CIndex index;
        EXPECT_EQ(index.Open(dir.U16(), u"Index", 0), c.opens) << c.size;
        EXPECT_EQ(index.BlockCount(), c.blocks) << c.size;
        // A failed open posts exactly one message, and a good one posts none.
        EXPECT_EQ(recorder.messages.size(), c.opens ? 0u : 1u) << c.size;
        if (!c.opens) {
            EXPECT_EQ(recorder.messages[0].substr(0, recorder.messages[0].find(u'\n')), u"データを開けませんでした。");
        }
        // The page count is that of the store when open, and 0 after a failed open.
        EXPECT_EQ(index.GetPageCount(), c.opens ? 2u : 0u);
    }
}

// Each file set opens its own pair of index files and the one text store.
TEST(Index, FileSetBaseNames) {
    struct Case {
        int fileSet;
        const char* base;
    } cases[] = {{0, "Index"}, {1, "Index_desc"}, {2, "Index_content"}};
    for (const auto& c : cases) {
        testlib::TempDir dir;
        WriteStore(dir);
        // Only this file set's index holds ID 7, on page 1.
        testlib::Bytes list = testlib::EncodePostingList({{1, {0}}});
        // Only this file set's pair is written, so opening any of the other two file sets fails.
        dir.Write(std::string(c.base) + "-idx.h", testlib::HeaderFile({{7, {0, 1}}}, {0}));
        dir.Write(std::string(c.base) + "-idx.m", testlib::PostingsFile({list}));
        MessageRecorder recorder;
        CIndex index;
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(index.Open(dir.U16(), u"Index", other), other == c.fileSet) << c.base << other;
        }
        // Reopened with its own file set after the failing tries, so the lookups below see this
        // header.
        ASSERT_TRUE(index.Open(dir.U16(), u"Index", c.fileSet));
        PostingCursor cursor;
        ASSERT_TRUE(index.StartPostingList(7, &cursor));
        ASSERT_TRUE(cursor.ReadPageEntry());
        EXPECT_EQ(cursor.Page(), 1u);
        EXPECT_FALSE(index.StartPostingList(8, &cursor));  // 0xFFFFFFFF: no list
        // kIdCount is one past the last ID, so it has no list either.
        EXPECT_FALSE(index.StartPostingList(postings::kIdCount, &cursor));
        std::vector<std::uint8_t> page;
        // Pages come from the one text store, whatever file set is open.
        ASSERT_TRUE(index.ReadPage(1, page));
        EXPECT_EQ(std::string(page.begin(), page.end()), "<p>two");
        std::int32_t record = -1;
        EXPECT_TRUE(index.FindPage(0, 2, &record));
        EXPECT_EQ(record, 1);
    }
}

// A good open with hand-set results, then a reopen with file set 1 whose files are absent. The
// index must end closed, with results cleared and every read failing.
TEST(Index, FailedReopenClosesAndDropsResults) {
    testlib::TempDir dir;
    WriteStore(dir);
    dir.Write("Index-idx.h", testlib::HeaderFile({}, {}));
    dir.Write("Index-idx.m", std::string_view());
    MessageRecorder recorder;
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));
    // Results are set directly on the members, so it shows that the failed open clears them.
    index.m_arrPages = {1};
    index.m_arrCounts = {3};
    index.m_nResultCount = 1;
    EXPECT_FALSE(index.Open(dir.U16(), u"Index", 1));  // no Index_desc files
    EXPECT_FALSE(index.IsOpen());
    EXPECT_TRUE(index.m_arrPages.empty());
    EXPECT_EQ(index.m_nResultCount, 0);
    EXPECT_EQ(index.GetPageCount(), 0u);
    PostingCursor cursor;
    EXPECT_FALSE(index.StartPostingList(0, &cursor));
    std::uint32_t length = 0;
    EXPECT_FALSE(index.GetPageLength(0, &length));
    // Only the failed reopen posts a message.
    EXPECT_EQ(recorder.messages.size(), 1u);
}

// Each piece missing alone fails the open, posts one message and leaves the index closed.
TEST(Index, MissingPiecesFailTheOpen) {
    struct Case {
        const char* what;
        bool header, postings, store;
    } cases[] = {
        {"no header", false, true, true}, {"no postings", true, false, true}, {"no store", true, true, false},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        if (c.store) WriteStore(dir);
        if (c.header) dir.Write("Index-idx.h", testlib::HeaderFile({}, {}));
        if (c.postings) dir.Write("Index-idx.m", std::string_view());
        MessageRecorder recorder;
        CIndex index;
        EXPECT_FALSE(index.Open(dir.U16(), u"Index", 0)) << c.what;
        EXPECT_EQ(recorder.messages.size(), 1u) << c.what;
        EXPECT_FALSE(index.IsOpen()) << c.what;
    }
}

// A failed open keeps the specified message and says on a second line
// which file failed and why.
TEST(Index, FailuresSayWhichFileAndWhy) {
    const Bytes list = testlib::EncodePostingList({{1, {0}}});
    struct Case {
        const char* what;
        std::function<void(const testlib::TempDir&)> damage;
        const char* file;
        std::u16string reason;  // the start of the reason
    } cases[] = {
        {"no header", [](auto& d) { std::filesystem::remove(d.Path() / "Index-idx.h"); }, "Index-idx.h",
         u"ファイルがありません。"},
        {"short header", [](auto& d) { d.Write("Index-idx.h", std::string(100, '\0')); }, "Index-idx.h",
         u"短すぎます（100 バイト。少なくとも 1400000 バイト"},
        {"no postings", [](auto& d) { std::filesystem::remove(d.Path() / "Index-idx.m"); }, "Index-idx.m",
         u"ファイルがありません。"},
        {"postings a folder", [](auto& d) {
             std::filesystem::remove(d.Path() / "Index-idx.m");
             std::filesystem::create_directory(d.Path() / "Index-idx.m");
         }, "Index-idx.m", u"普通のファイルではありません。"},
        {"postings emptied", [](auto& d) { d.Write("Index-idx.m", std::string_view()); }, "Index-idx.m",
         u"空ですが、Index-idx.h は 1 個の一覧がここにあるとしています。"},
        {"no content file", [](auto& d) { std::filesystem::remove(d.Path() / "Index-fl.cnt"); }, "Index-fl.cnt",
         u"ファイルがありません。"},
        {"directory cut in its header", [](auto& d) { d.Write("Index-fl.h", std::string(200, '\0')); },
         "Index-fl.h", u"短すぎます（200 バイト。少なくとも 268 バイト"},
        {"name size 0", [](auto& d) { d.Write("Index-fl.h", testlib::DirectoryFile(0, {})); }, "Index-fl.h",
         u"オフセット 4 で壊れています：記録名の長さ 0 は 1 から 260 までのはずです。"},
        {"page count not held", [](auto& d) { d.Write("Index-fl.h", testlib::DirectoryFile(100, {}, 3)); },
         "Index-fl.h", u"短すぎます（268 バイト。少なくとも 592 バイト"},
    };
    // Each case starts from files that open, then damages exactly one of them.
    for (const Case& c : cases) {
        testlib::TempDir dir;
        WriteStore(dir);
        dir.Write("Index-idx.h", testlib::HeaderFile({{7, {0, 1}}}, {0}));
        dir.Write("Index-idx.m", testlib::PostingsFile({list}));
        c.damage(dir);
        MessageRecorder recorder;
        CIndex index;
        EXPECT_FALSE(index.Open(dir.U16(), u"Index", 0)) << c.what;
        // The failure names the damaged file by its full path in the data folder.
        EXPECT_EQ(index.GetOpenFailure().file, dir.Path() / c.file) << c.what;
        ASSERT_EQ(recorder.messages.size(), 1u) << c.what;
        // The expected text is the fixed message, a newline, then folder/file, ": " and the start
        // of the reason. It is compared as a prefix, since the reason may go on.
        const std::u16string expected = std::u16string(CIndex::kOpenFailedMessage) + u"\n" + dir.U16() + u"/" +
                                        std::u16string(c.file, c.file + std::strlen(c.file)) + u": " + c.reason;
        EXPECT_EQ(recorder.messages[0].substr(0, expected.size()), expected) << c.what;
    }
    // A success forgets the last failure.
    testlib::TempDir dir;
    WriteStore(dir);
    dir.Write("Index-idx.h", testlib::HeaderFile({{7, {0, 1}}}, {0}));
    dir.Write("Index-idx.m", testlib::PostingsFile({list}));
    CIndex index;
    {
        // Scoped, so this recorder takes the failure message of file set 1 only.
        MessageRecorder recorder;
        EXPECT_FALSE(index.Open(dir.U16(), u"Index", 1));
    }
    EXPECT_TRUE(index.Open(dir.U16(), u"Index", 0));
    // The good open clears the failure recorded by the failed one before it.
    EXPECT_TRUE(index.GetOpenFailure().empty());
}

}  // namespace
