// Variant groups from Unihan variant data.
#include <gtest/gtest.h>

#include <filesystem>

#include "search/code_converter.h"
#include "tools/builder/variant_groups.h"

namespace {

// Looks the code point up through its character ID. A negative group index means the code point
// belongs to no group, and the result is then empty. Otherwise the result is that group's member
// list.
std::vector<std::uint32_t> GroupOf(const VariantGroups& groups, std::uint32_t cp) {
    const std::int32_t g = groups.groupOfId[CCodeConverter::GetCharId(cp)];
    return g < 0 ? std::vector<std::uint32_t>{} : groups.groups[g];
}

// 麼 and 幺 share the target 么, so three separate relations merge into one group. The expected
// vector shows each group sorted ascending and the groups ordered by their first member.
TEST(VariantGroups, RelationsMergeIntoOrderedGroups) {
    const char text[] =
        "# comment\n"
        "\n"
        "U+9EBC\tkSimplifiedVariant\tU+4E48\r\n"             // chain: 麼 -> 么,
        "U+5E7A\tkSimplifiedVariant\tU+4E48<kFenn\n"          //        幺 -> 么
        "U+570B\tkSimplifiedVariant\tU+56FD U+5700\n"         // several targets
        "U+5700\tkZVariant\tU+5700\n"                          // itself: nothing
        "U+67DC\tkSemanticVariant\tU+994B\n"                   // field not used
        "U+2F00\tkSimplifiedVariant\tU+4E00\n"                 // U+2F00 has no ID
        "U+20000\tkTraditionalVariant\tU+4E59\n";              // supplementary plane
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(BuildVariantGroups(text, "v.txt", &groups, &error)) << error;
    const std::vector<std::vector<std::uint32_t>> expected = {
        {0x4E48, 0x5E7A, 0x9EBC}, {0x4E59, 0x20000}, {0x56FD, 0x5700, 0x570B}};
    // The self relation of U+5700 adds nothing beyond its group with 國. The kSemanticVariant line
    // and the line whose source has no ID produce no group.
    EXPECT_EQ(groups.groups, expected);
    EXPECT_EQ(GroupOf(groups, 0x5E7A), expected[0]);
    EXPECT_TRUE(GroupOf(groups, 0x67DC).empty());
    // U+4E00 is a named target yet stays ungrouped, because its only partner, U+2F00, has no
    // character ID.
    EXPECT_TRUE(GroupOf(groups, 0x4E00).empty());
    // Each group becomes one line of upper-case hexadecimal code points without the "U+" prefix,
    // joined by commas, in the same order as groups.groups.
    EXPECT_EQ(VariantFileText(groups), "4E48,5E7A,9EBC\n4E59,20000\n56FD,5700,570B\n");
}

TEST(VariantGroups, BadDataIsRefusedWithFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Line i pairs 0x3400+2i with 0x3401+2i, so no two lines share a code point and each line
    // forms its own group. The last pair is U+913E and U+913F, giving 11,936 groups, one more than
    // the limit.
    std::string tooMany;  // 11,936 pairs of neighbouring ideographs
    char line[64];
    for (std::uint32_t i = 0; i < 11936; ++i) {
        // The longest line, "U+913E\tkZVariant\tU+913F\n", is 24 characters, well within the
        // 64-byte buffer.
        std::snprintf(line, sizeof line, "U+%X\tkZVariant\tU+%X\n", 0x3400 + 2 * i, 0x3401 + 2 * i);
        tooMany += line;
    }
    const std::vector<Case> cases = {
        {"U+4E00\tkZVariant\n", "v.txt:1: expected"},
        {"\nU+4E00\tkZVariant\tU+4E0G\n", "v.txt:2: \"U+4E0G\" is not a code point"},
        {"X+4E00\tkZVariant\tU+4E01\n", "v.txt:1: expected"},
        {tooMany, "v.txt: 11936 variant groups; the index has IDs for at most 11,935"},
    };
    for (const Case& c : cases) {
        VariantGroups groups;
        std::string error;
        EXPECT_FALSE(BuildVariantGroups(c.text, "v.txt", &groups, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // One pair fewer fits exactly.
    VariantGroups groups;
    std::string error;
    // Dropping everything up to and including the first newline removes one pair, leaving exactly
    // 11,935 groups.
    EXPECT_TRUE(BuildVariantGroups(tooMany.substr(tooMany.find('\n') + 1), "v.txt", &groups, &error));
    EXPECT_EQ(groups.groups.size(), 11935u);
}

// The data the build uses by default: simplified/traditional pairs meet,
// and semantic variants do not chain unrelated words together.
TEST(VariantGroups, DebianUnihanData) {
    // Skips rather than fails when the default data file is absent, so the test depends on the
    // installed package.
    if (!std::filesystem::exists(kDefaultUnihanVariants)) GTEST_SKIP() << "unicode-data not installed";
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(LoadVariantGroups(kDefaultUnihanVariants, &groups, &error)) << error;
    // Only a lower bound is checked, because the exact count depends on the installed data's
    // version.
    EXPECT_GT(groups.groups.size(), 3000u);
    // Tells whether b is in a's group. It is false whenever a is in no group.
    auto together = [&](std::uint32_t a, std::uint32_t b) {
        auto g = GroupOf(groups, a);
        return std::find(g.begin(), g.end(), b) != g.end();
    };
    EXPECT_TRUE(together(0x570B, 0x56FD));   // 國 国
    EXPECT_TRUE(together(0x5B78, 0x5B66));   // 學 学
    EXPECT_TRUE(together(0x9580, 0x95E8));   // 門 门
    EXPECT_FALSE(together(0x67DC, 0x994B));  // 柜 (cabinet) and 饋 (to present)
}

}  // namespace
