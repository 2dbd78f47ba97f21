#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mini_data_set.h"
#include "search/index.h"
#include "search/posting_format.h"
#include "store/text_part.h"
#include "testlib/message_recorder.h"
#include "testlib/temp_dir.h"

namespace {

using Groups = std::vector<std::vector<std::uint32_t>>;

Groups Load(CIndex& index, const testlib::TempDir& dir, std::string_view file) {
    dir.Write("yitizi.txt", file);
    index.LoadVariants(dir.U16());
    return index.m_variantGroups;
}

TEST(Variants, ReadsTheVariantFile) {
    struct Case {
        const char* what;
        std::string file;
        Groups groups;
    } cases[] = {
        {"CR before LF", "4E07,842C\r\n", {{0x4E07, 0x842C}}},
        {"empty lines take no number", "\n\n1\n\n\n2\n", {{1}, {2}}},
        {"empty fields", ",,1,,2,\n", {{1, 2}}},
        {"commas only: an empty group", "1\n,,,\n2", {{1}, {}, {2}}},
        {"a CR alone is a line", "1\r\n\r\n2", {{1}, {0}, {2}}},
        {"strtoul base 16", " \t0x1F,+a,-1,0X,0xg,12g,zz,FFFFFFFF,100000000,-0x10,\v7",
         {{0x1F, 0xA, 0xFFFFFFFF, 0, 0, 0x12, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0, 7}}},
        {"NUL ends a field's digits", std::string("4E\0" "07,5", 7), {{0x4E, 5}}},
        {"no file content", "", {}},
    };
    testlib::TempDir dir;
    for (const auto& c : cases) {
        CIndex index;
        EXPECT_EQ(Load(index, dir, c.file), c.groups) << c.what;
    }
}

TEST(Variants, MissingFileEmptiesTheTable) {
    testlib::TempDir dir;
    CIndex index;
    Load(index, dir, "4E07,842C\n");
    std::uint32_t id = 5;
    ASSERT_TRUE(index.FindVariantGroup(0x842C, &id));

    std::filesystem::remove(dir.Path() / "yitizi.txt");
    index.LoadVariants(dir.U16());
    EXPECT_TRUE(index.m_variantGroups.empty());
    EXPECT_FALSE(index.FindVariantGroup(0x842C, &id));
    EXPECT_EQ(index.GetVariants(u'\x842C'), std::vector<std::uint32_t>{0x842C});
}

TEST(Variants, FirstGroupWins) {
    testlib::TempDir dir;
    CIndex index;
    Load(index, dir, "1,2\n3\n\n4\n5,6\n7\n8\nA\n9,6\n");  // 6 in group 3 and group 7
    std::uint32_t id = 42;
    EXPECT_TRUE(index.FindVariantGroup(6, &id));
    EXPECT_EQ(id, 88068u);
    EXPECT_FALSE(index.FindVariantGroup(0x4E00, &id));
    EXPECT_EQ(id, 88068u);  // left alone
    EXPECT_EQ(index.GetVariants(6), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(index.GetVariants(9), (std::vector<std::uint32_t>{9, 6}));
    EXPECT_EQ(index.GetVariants(0x4E00), std::vector<std::uint32_t>{0x4E00});
}

TEST(Variants, GroupsPastTheLastIdHaveNone) {
    testlib::TempDir dir;
    std::string file;
    for (std::uint32_t g = 0; g <= postings::kMaxVariantGroups; ++g) {  // group g holds g + 1
        char line[16];
        std::snprintf(line, sizeof line, "%X\n", g + 1);
        file += line;
    }
    CIndex index;
    Load(index, dir, file);
    std::uint32_t id = 0;
    EXPECT_TRUE(index.FindVariantGroup(postings::kMaxVariantGroups, &id));  // the last group with an ID
    EXPECT_EQ(id, postings::kIdCount - 1);
    EXPECT_FALSE(index.FindVariantGroup(postings::kMaxVariantGroups + 1, &id));
}

TEST(Variants, SurrogateHalvesFindNoGroup) {
    testlib::TempDir dir;
    CIndex index;
    Load(index, dir, "D840,4E00\n");
    EXPECT_EQ(index.GetVariants(u'\xD840'), std::vector<std::uint32_t>{0xD840});
    EXPECT_EQ(index.GetVariants(u'\x4E00'), (std::vector<std::uint32_t>{0xD840, 0x4E00}));
}

// Open leaves the variant file unread until a search needs it, and that
// search reads the file Open found: a variant file that comes or goes after
// Open changes nothing, and none is ever a message.
TEST(Variants, OpenDefersReadingTheFileItFound) {
    auto remove = [](const testlib::TempDir& dir) {
        std::error_code ec;  // a system that cannot remove an open file keeps it: the same outcome
        std::filesystem::remove(dir.Path() / "yitizi.txt", ec);
    };
    auto restore = [](const testlib::TempDir& dir) { dir.Write("yitizi.txt", "4E07,842C\n"); };
    struct Case {
        const char* what;
        bool atOpen;                               // yitizi.txt is there when Open runs
        void (*afterOpen)(const testlib::TempDir&);
        std::size_t pages;                         // pages of 万 searched with variants
    } cases[] = {
        {"there all along", true, nullptr, 2},
        {"removed after Open", true, remove, 2},
        {"written after Open", false, restore, 1},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        testlib::WriteMiniDataSet(dir, {u"万", u"萬", u"甲"}, {{U'万', U'萬'}});
        if (!c.atOpen) remove(dir);
        testlib::MessageRecorder recorder;
        CIndex index;
        ASSERT_TRUE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText))) << c.what;
        if (c.afterOpen) c.afterOpen(dir);
        std::u16string keyword = u"万";
        index.SearchAnd(keyword, true);
        EXPECT_EQ(index.GetResultPages().size(), c.pages) << c.what;
        EXPECT_EQ(index.GetVariants(u'萬').size(), c.pages) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
    }
}

// The lookup built at load time against a walk over the table, on files of
// random bytes of the kinds a damaged file holds.
TEST(Variants, LookupAgreesWithAWalk) {
    const std::string alphabet = "0123abcF,,,\n\n\r -+xX\x01\xff";
    std::mt19937 rng(3);
    testlib::TempDir dir;
    for (int round = 0; round < 200; ++round) {
        std::string file;
        for (int n = static_cast<int>(rng() % 300); n > 0; --n) file += alphabet[rng() % alphabet.size()];
        CIndex index;
        const Groups groups = Load(index, dir, file);
        for (std::uint32_t cp = 0; cp < 0x1100; ++cp) {
            std::uint32_t id = 7, expected = 7;
            bool found = false;
            for (std::size_t g = 0; g < groups.size() && !found; ++g) {
                for (std::uint32_t m : groups[g]) {
                    if (m == cp) {
                        found = true;
                        expected = postings::kVariantGroupBase + static_cast<std::uint32_t>(g);
                        break;
                    }
                }
            }
            ASSERT_EQ(index.FindVariantGroup(cp, &id), found) << cp;
            ASSERT_EQ(id, expected);
        }
    }
}

TEST(Variants, Expands) {
    testlib::TempDir dir;
    CIndex index;
    // A=0x41 with A2=0x61; B=0x42 with B2=0x62; C=0x43 listed after its
    // variant; D=0x44 with a character above U+FFFF, and two fields that are
    // no character (0, and a value above U+10FFFF).
    Load(index, dir, "41,61\n42,62\n63,43\nzz,44,20000,110000\n");
    struct Case {
        std::u16string keyword;
        std::vector<std::u16string> spellings;
    } cases[] = {
        {u"AB", {u"AB", u"Ab", u"aB", u"ab"}},
        {u"xy", {u"xy"}},
        {u"", {u""}},
        {u"C", {u"c", u"C"}},
        {u"A B", {u"A B", u"A b", u"a B", u"a b"}},
        {u"D", {u"D", u"\xD840\xDC00"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> spellings = {u"stale"};
        index.ExpandVariants(c.keyword, spellings);
        EXPECT_EQ(spellings, c.spellings);
    }
}

}  // namespace
