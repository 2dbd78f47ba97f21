// The reader's small pieces: the copy limit, the contents listing line, the
// private temporary folder and the data folder check.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "reader/contents_listing.h"
#include "reader/copy_limit.h"
#include "reader/data_folder.h"
#include "platform/paths.h"
#include "reader/temp_folder.h"
#include "testlib/temp_dir.h"

namespace {

// Builds test texts of a given length in characters rather than in UTF-16 units.
std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }
std::u16string Repeat(std::u16string_view s, std::size_t n) {
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The limit is 600 code-page units, where a CJK character or a surrogate pair counts 2 and ASCII
// counts 1. Text that fits gives nullopt. Text over the limit gives its longest prefix of whole
// characters.
TEST(CopyLimit, CutsAtWholeCharactersMeasuredAsADoubleByteCodePage) {
    const std::u16string kanji = u"經";
    const std::u16string pair = u"\U00020000";  // one character, two UTF-16 units
    struct Case {
        const char* what;
        std::u16string text;
        std::optional<std::u16string> expected;
    } cases[] = {
        {"300 CJK fit", Repeat(kanji, 300), std::nullopt},
        {"301 CJK keep 300", Repeat(kanji, 301), Repeat(kanji, 300)},
        {"600 ASCII fit", Repeat(u'a', 600), std::nullopt},
        {"601 ASCII keep 600", Repeat(u'a', 601), Repeat(u'a', 600)},
        {"a CJK never split at unit 600", u"a" + Repeat(kanji, 300), u"a" + Repeat(kanji, 299)},
        {"surrogate pairs never split", Repeat(pair, 301), Repeat(pair, 300)},
        {"ASCII around pairs fit", u"a" + Repeat(pair, 299) + u"b", std::nullopt},
        {"ASCII after the limit goes", u"ab" + Repeat(pair, 299) + u"c", u"ab" + Repeat(pair, 299)},
        {"empty", u"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CutToCopyLimit(c.text), c.expected) << c.what;
    // a is 1, 經 is 2, the pair is 2, and CR and LF are 1 each, totalling 7.
    EXPECT_EQ(CodePageUnits(u"a經\U00020000\r\n"), 1u + 2 + 2 + 2);
}

// Each level above 1 adds a leading tab: level 3 gives two and level 2 gives one. Level 1 and the
// out-of-range level 7 get none.
TEST(ContentsListing, LineOfEachLevel) {
    EXPECT_EQ(ContentsListingLine({u"巻一", 3, 11, 25, 1}),
              "\t\tname=巻一\tdocID=11\tdocNo=25\tcurFileName=1\n");
    EXPECT_EQ(ContentsListingLine({u"書", 2, 1, 2, 3}), "\tname=書\tdocID=1\tdocNo=2\tcurFileName=3\n");
    EXPECT_EQ(ContentsListingLine({u"部", 1, 1, 2, 3}), "name=部\tdocID=1\tdocNo=2\tcurFileName=3\n");
    EXPECT_EQ(ContentsListingLine({u"x", 7, 0, 0, 0}), "name=x\tdocID=0\tdocNo=0\tcurFileName=0\n");
}

// Each Create makes a new folder directly under the parent.
TEST(TempFolder, PrivateUniqueAndRemovedWithItsFiles) {
    testlib::TempDir parent;
    std::filesystem::path first;
    {
        CTempFolder a, b;
        ASSERT_TRUE(a.Create(parent.Path()));
        ASSERT_TRUE(b.Create(parent.Path()));
        first = a.Path();
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_EQ(a.Path().parent_path(), parent.Path());
        struct stat st {};
        // lstat checks that the path itself is a directory, not a link to one, with permissions
        // 0700.
        ASSERT_EQ(::lstat(a.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::ofstream(a.Path() / "windows.html") << "x";
        // Remove clears Path at once. Folder a is removed with its file when it goes out of scope,
        // leaving the parent empty.
        b.Remove();
        EXPECT_TRUE(b.Path().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::is_empty(parent.Path()));
    CTempFolder missing;
    // A failed Create leaves Path empty and sets a message that names the missing folder. A later
    // successful Create clears that message.
    EXPECT_FALSE(missing.Create(parent.Path() / "no-such-folder"));
    EXPECT_TRUE(missing.Path().empty());
    EXPECT_NE(missing.FailureMessage().find(u"no-such-folder"), std::u16string::npos);
    ASSERT_TRUE(missing.Create(parent.Path()));
    EXPECT_TRUE(missing.FailureMessage().empty());
}

// An empty message means the folder holds a data set.
TEST(DataFolder, NamesAFolderThatHoldsNoDataSet) {
    testlib::TempDir dir;
    const std::u16string named = u"「" + platform::PathToU16(dir.Path()) + u"」";
    EXPECT_EQ(NoDataSetMessage(dir.Path()),
              u"フォルダ" + named + u"にはデータ集がありません（目録 dwtk.dir も本文 Index-fl.h もありません）。");
    // Unrelated files do not make a data set, so a message is still given.
    dir.Write("notes.txt", "x");
    EXPECT_NE(NoDataSetMessage(dir.Path()), u"");
    // Any file of a set makes it one: its own messages tell what is missing.
    for (const char* name : {"dwtk.dir", "Index-fl.h", "Index-fl.cnt"}) {
        testlib::TempDir set;
        set.Write(name, "");
        EXPECT_EQ(NoDataSetMessage(set.Path()), u"") << name;
    }
    // A missing path and a path to a file each get their own message.
    EXPECT_EQ(NoDataSetMessage(dir.Path() / "gone"),
              u"データのフォルダ「" + platform::PathToU16(dir.Path() / "gone") + u"」がありません。");
    EXPECT_EQ(NoDataSetMessage(dir.Path() / "notes.txt"),
              u"「" + platform::PathToU16(dir.Path() / "notes.txt") + u"」はフォルダではありません。");
}

}  // namespace
