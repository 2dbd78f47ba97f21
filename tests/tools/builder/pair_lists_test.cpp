// The pair lists: a data set built with them answers every search exactly
// as the same collection built without them, in every text part, with and
// without variants, whether a word's characters are read as pairs, as
// pairs that overlap, or alone; and a pair table that cannot be read keeps
// the set closed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <random>

#include "build_helpers.h"
#include "search/code_converter.h"
#include "search/index.h"
#include "search/posting_format.h"
#include "store/text_part.h"
#include "testlib/temp_dir.h"

using nlohmann::json;
using namespace buildtest;

namespace {

// Both tests turn these two tab-separated lines into the variant groups with BuildVariantGroups
// and pass those groups to every build, so searches run with variants on are compared under the
// same groups.
const char kVariants[] =
    "U+5B66\tkTraditionalVariant\tU+5B78\n"  // 学 學
    "U+9580\tkSimplifiedVariant\tU+95E8\n";  // 門 门

// Pages of a few characters, common and rare, variant forms among them,
// with annotations, in three volumes.
json RandomSource(std::mt19937& rng) {
    const std::vector<std::string> letters = {"學", "学", "門", "门", "之", "甲", "乙", "丙"};
    // text(most) writes rng() % most characters, so from none up to most - 1. r is 0 to 19: 0 to 7
    // picks evenly from letters; 8 to 11 gives 之, 12 to 14 學, 15 and 16 門, 17 a comma, and 18 and
    // 19 甲. So r = 13 gives 學, and 之 and 學 come up far more often than the rest, which makes the
    // same two-character runs recur.
    auto text = [&](std::size_t most) {
        std::string out;
        for (std::size_t n = rng() % most; n > 0; --n) {
            const std::uint32_t r = rng() % 20;
            out += r < 8 ? letters[r] : r < 12 ? "之" : r < 15 ? "學" : r < 17 ? "門" : r < 18 ? "，" : "甲";
        }
        return out;
    };
    // Three volumes of 120 pages each. Every page is one paragraph: a run of at most 29
    // characters, a note of at most 11 on half the pages, then a run of at most 19.
    json volumes = json::array();
    for (int v = 0; v < 3; ++v) {
        json pages = json::array();
        for (int p = 0; p < 120; ++p) {
            json paragraph = json::array({text(30)});
            if (rng() % 2) paragraph.push_back({{"note", text(12)}});
            paragraph.push_back(text(20));
            pages.push_back({{"body", {{{"paragraph", paragraph}}}}});
        }
        volumes.push_back({{"name", "卷" + std::to_string(v)}, {"pages", pages}});
    }
    const json book = {{"name", "書"}, {"volumes", volumes}};
    const json category = {{"name", "部"}, {"books", json::array({book})}};
    return {{"categories", json::array({category})}};
}

std::string Shown(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

using Results = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The search works on a local copy of the keyword, so the caller's string is passed on unchanged.
// Each result pairs a page with its hit count, read at the same index of GetResultPages and
// GetResultCounts.
Results Search(CIndex& index, const std::u16string& keyword, bool orMode, bool variants) {
    std::u16string typed = keyword;
    if (orMode) index.SearchOr(typed, variants);
    else index.SearchAnd(typed, variants);
    Results out;
    for (std::size_t i = 0; i < index.GetResultPages().size(); ++i)
        out.emplace_back(index.GetResultPages()[i], index.GetResultCounts()[i]);
    return out;
}

// The same source is built twice, once with pairMinOccurrences 1 and once with UINT64_MAX. The
// second build is expected to hold no pairs at all (PairCount 0), so it serves as the reference.
TEST(PairLists, SearchesAnswerAsWithoutThem) {
    // A fixed seed makes the source and every random keyword drawn after it the same on each run.
    std::mt19937 rng(4242);
    const std::string source = RandomSource(rng).dump();
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(BuildVariantGroups(kVariants, "variants.txt", &groups, &error)) << error;
    testlib::TempDir withPairs, without;
    BuildOptions options;
    options.pairMinOccurrences = 1;
    ASSERT_TRUE(BuildJson(source, withPairs.Path(), groups, options).ok);
    options.pairMinOccurrences = UINT64_MAX;
    ASSERT_TRUE(BuildJson(source, without.Path(), groups, options).ok);

    // 丁 is never written by RandomSource, so a keyword holding it must find nothing in an AND
    // search in both builds alike.
    const std::u16string alphabet = u"學学門门之甲乙丙丁";
    std::vector<std::u16string> keywords = {u"學之", u"之之", u"學之門", u"之之之", u"學學學學", u"门之",
                                            u"学之", u"之?之", u"之學*門", u"甲乙", u"丁之", u"之 學門"};
    for (int trial = 0; trial < 120; ++trial) {
        std::u16string keyword;
        // Each random word has 1 to 5 items. r is 0 to 13: 0 to 8 indexes the alphabet, 9 to 11
        // gives 之, 12 gives '?' and 13 gives '*'.
        for (std::size_t n = 1 + rng() % 5; n > 0; --n) {
            const std::uint32_t r = rng() % 14;
            keyword.push_back(r < 9 ? alphabet[r] : r < 12 ? u'之' : r == 12 ? u'?' : u'*');
        }
        // About one keyword in four gets a second word: its own first character followed by one of
        // the first four alphabet characters, the variant forms. For example 之甲 becomes 之甲 之學.
        if (rng() % 4 == 0) keyword += u" " + keyword.substr(0, 1) + alphabet[rng() % 4];
        keywords.push_back(keyword);
    }
    for (int set = 0; set < 3; ++set) {
        CIndex pairs, plain;
        ASSERT_TRUE(pairs.Open(withPairs.U16(), u"Index", set));
        ASSERT_TRUE(plain.Open(without.U16(), u"Index", set));
        // Over 20 pairs are required in every set, so the comparison below really runs through
        // pair lists and not only through the single-character path.
        EXPECT_GT(pairs.PairCount(), 20u) << set;
        EXPECT_EQ(plain.PairCount(), 0u) << set;
        // Only the pair index has its list reading switched, with 4096 as the second argument. The
        // plain index keeps whatever reading it opened with.
        for (auto reading : {CIndex::ListReading::kMapping, CIndex::ListReading::kWindows}) {
            pairs.SetListReading(reading, 4096);
            for (const std::u16string& keyword : keywords) {
                for (bool variants : {false, true}) {
                    for (bool orMode : {false, true}) {
                        const Results expected = Search(plain, keyword, orMode, variants);
                        // Pages, counts and their order must all match exactly. The message names
                        // the keyword, the set, variants and the mode of the failing case.
                        ASSERT_EQ(Search(pairs, keyword, orMode, variants), expected)
                            << Shown(keyword) << " set " << set << (variants ? " variants" : "")
                            << (orMode ? " OR" : " AND");
                    }
                }
            }
        }
    }
}

TEST(PairLists, ATableThatCannotBeReadKeepsTheSetClosed) {
    std::mt19937 rng(7);
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(BuildVariantGroups(kVariants, "variants.txt", &groups, &error)) << error;
    testlib::TempDir dir;
    BuildOptions options;
    options.pairMinOccurrences = 1;
    ASSERT_TRUE(BuildJson(RandomSource(rng).dump(), dir.Path(), groups, options).ok);
    const auto header = dir.Path() / "Index-pair.h";
    auto flip = [&header](std::uint64_t offset) {
        std::fstream file(header, std::ios::in | std::ios::out | std::ios::binary);
        char byte = 0;
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(&byte, 1);
        byte = static_cast<char>(byte ^ 0x40);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(&byte, 1);
    };
    // The tag, then a count beyond the table's room.
    for (std::uint64_t offset : {postings::kReservedAOffset, postings::kPairCountOffset + 3}) {
        flip(offset);
        CIndex index;
        // FileSetOf turns a text part into the set number Open takes. The full-text set is the one
        // that reads this pair header.
        EXPECT_FALSE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText))) << offset;
        EXPECT_NE(index.GetOpenFailure().Describe().find(u"組の表"), std::u16string::npos) << offset;
        EXPECT_TRUE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kMainText)));  // its own pair lists
        flip(offset);
        // Once the byte is restored the same directory opens again, so the earlier failure came
        // from that one byte alone.
        EXPECT_TRUE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    }
}

}  // namespace
