#include <gtest/gtest.h>

#include <random>

#include "mini_data_set.h"
#include "search/index.h"
#include "search/notifier.h"

namespace {

using Results = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // page, hits

Results Collect(const CIndex& index) {
    Results out;
    EXPECT_EQ(index.GetResultPages().size(), index.GetResultCounts().size());
    EXPECT_EQ(static_cast<std::size_t>(index.m_nResultCount), index.GetResultPages().size());
    for (std::size_t i = 0; i < index.GetResultPages().size(); ++i)
        out.emplace_back(index.GetResultPages()[i], index.GetResultCounts()[i]);
    return out;
}

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// 甲乙丙丁 stand for A, B, C, D; 戊 is filler.
class QueryMatching : public ::testing::Test {
protected:
    void SetUp() override {
        testlib::WriteMiniDataSet(
            dir,
            {
                u"甲甲甲",                                   // 0
                u"甲乙丙",                                   // 1
                u"甲丙乙",                                   // 2
                u"乙甲",                                     // 3
                u"甲" + Repeat(u'戊', 300) + u"乙",          // 4: 300 between
                u"甲" + Repeat(u'戊', 301) + u"乙",          // 5: 301 between
                u"丙丁",                                     // 6
                u"甲乙、丙丁",                               // 7: "、" takes no position
                u"万",                                       // 8
                u"萬",                                       // 9
                u"甲\xD840\xDC00乙",                         // 10: a character beyond U+FFFF
            },
            {{0x4E07, 0x842C}});
        ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));
    }
    Results And(std::u16string keyword, bool variants = false) {
        index.SearchAnd(keyword, variants);
        return Collect(index);
    }
    Results Or(std::u16string keyword, bool variants = false) {
        index.SearchOr(keyword, variants);
        return Collect(index);
    }
    testlib::TempDir dir;
    CIndex index;
};

TEST_F(QueryMatching, Words) {
    struct Case {
        std::u16string keyword;
        Results expected;
    } cases[] = {
        {u"甲甲", {{0, 2}}},
        {u"甲", {{0, 3}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 1}, {10, 1}}},
        {u"甲?乙", {{2, 1}, {10, 1}}},
        {u"甲？乙", {{2, 1}, {10, 1}}},          // full-width question mark
        {u"甲??乙", {}},
        {u"?甲?", {{0, 3}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 1}, {10, 1}}},  // outer "?" only shift
        {u"甲*乙", {{1, 1}, {2, 1}, {4, 1}, {7, 1}, {10, 1}}},
        {u"甲乙", {{1, 1}, {7, 1}}},
        {u"*甲乙*", {{1, 1}, {7, 1}}},
        {u"甲乙*", {{1, 1}, {7, 1}}},
        {u"**甲乙**", {{1, 1}, {7, 1}}},
        {u"乙丙", {{1, 1}, {7, 1}}},              // 乙、丙: "、" has no position
        {u"甲A乙", {}},                           // rejected: CountWords gives 0, lists stay empty
        {u"甲\u3000乙", {{1, 1}, {7, 1}}},        // U+3000 inside a word is dropped from it
        {u"\xD840\xDC00乙", {{10, 1}}},
        {u"甲\xD840\xDC00", {{10, 1}}},
        {u"戊戊戊", {{4, 298}, {5, 299}}},
        {u"己", {}},                              // a character that occurs nowhere
        {u"*?", {}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        index.m_arrPages.clear();
        index.m_arrCounts.clear();
        index.m_nResultCount = 0;
        EXPECT_EQ(And(c.keyword), c.expected) << std::string(c.keyword.begin(), c.keyword.end()).size();
    }
}

TEST_F(QueryMatching, AndOrMerges) {
    EXPECT_EQ(And(u"甲乙 丙丁"), (Results{{7, 2}}));
    EXPECT_EQ(Or(u"甲乙 丙丁"), (Results{{1, 1}, {7, 2}, {6, 1}}));
    EXPECT_EQ(Or(u"丙丁 甲乙"), (Results{{6, 1}, {7, 2}, {1, 1}}));
    // Wildcard-only words: nothing under AND, no change under OR.
    EXPECT_EQ(And(u"甲乙 *?"), Results{});
    EXPECT_EQ(Or(u"甲乙 *?"), (Results{{1, 1}, {7, 1}}));
    EXPECT_EQ(Or(u"*? 甲乙"), (Results{{1, 1}, {7, 1}}));
    // A word with no hits empties an AND.
    EXPECT_EQ(And(u"甲 己"), Results{});
    // Extra spaces make no empty words.
    EXPECT_EQ(And(u"  甲乙   丙丁 "), (Results{{7, 2}}));
}

TEST_F(QueryMatching, KeywordCheckAndRewrite) {
    EXPECT_EQ(CIndex::CountWords(u"甲乙 丙丁"), 2);
    EXPECT_EQ(CIndex::CountWords(u"　甲乙　丙 *"), 3);
    EXPECT_EQ(CIndex::CountWords(u"   "), 0);
    EXPECT_EQ(CIndex::CountWords(u"甲乙1"), 0);
    EXPECT_EQ(CIndex::CountWords(u"甲,乙"), 0);
    EXPECT_EQ(CIndex::CountWords(u"é"), 0);  // below U+0100
    EXPECT_EQ(CIndex::CountWords(u"Ā"), 1);  // U+0100 belongs to a word

    std::u16string keyword = u"甲乙 丙丁";
    index.SearchAnd(keyword, false);
    EXPECT_EQ(keyword, u"甲乙\u3000丙丁");

    // A rejected keyword keeps the previous results and its text.
    Results before = Collect(index);
    std::u16string rejected = u"甲乙 1";
    EXPECT_EQ(index.SearchOr(rejected, false), 0);
    EXPECT_EQ(Collect(index), before);
    EXPECT_EQ(rejected, u"甲乙 1");
}

TEST_F(QueryMatching, Variants) {
    EXPECT_EQ(And(u"万"), (Results{{8, 1}}));
    EXPECT_EQ(And(u"万", true), (Results{{8, 1}, {9, 1}}));
    EXPECT_EQ(And(u"萬", true), (Results{{8, 1}, {9, 1}}));
    EXPECT_EQ(And(u"甲", true), And(u"甲", false));  // not in any group
}

TEST_F(QueryMatching, LongWordsNeverOverrun) {
    // A normalised word of up to 299 units (the closing "*" included) is
    // matched; a longer one cannot be held and has no hits.
    EXPECT_EQ(And(u"戊" + Repeat(u'?', 296) + u"*"), (Results{{4, 300}, {5, 301}}));
    EXPECT_EQ(Or(Repeat(u'戊', 298)), (Results{{4, 3}, {5, 4}}));
    EXPECT_EQ(Or(Repeat(u'戊', 299)), Results{});
    EXPECT_EQ(And(Repeat(u'戊', 4000)), Results{});
}

TEST(QueryMatchingClosed, SearchOnAClosedDataSet) {
    auto previous = SetUserNotifier([](const std::u16string&) {});
    testlib::TempDir dir;
    CIndex index;
    EXPECT_FALSE(index.Open(dir.U16(), u"Index", 0));
    std::u16string keyword = u"甲 乙";
    EXPECT_EQ(index.SearchOr(keyword, true), 0);
    EXPECT_EQ(index.SearchAnd(keyword, true), 0);
    EXPECT_TRUE(index.GetResultPages().empty());
    SetUserNotifier(previous);
}

// Words of literals and "?" over random pages: the engine's pages and
// counts equal a brute-force count of every start where the word matches.
TEST(QueryMatchingProperty, MatchesBruteForce) {
    const std::u16string alphabet = u"甲乙丙丁";
    std::mt19937 rng(12345);
    std::vector<std::u16string> pages;
    for (int p = 0; p < 1500; ++p) {
        std::u16string text;
        std::size_t n = rng() % 40;
        for (std::size_t i = 0; i < n; ++i) text.push_back(alphabet[rng() % (p % 3 == 0 ? 2 : 4)]);
        pages.push_back(text);
    }
    testlib::TempDir dir;
    testlib::WriteMiniDataSet(dir, pages);
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));

    for (int trial = 0; trial < 300; ++trial) {
        std::u16string word;
        std::size_t length = 1 + rng() % 5;
        for (std::size_t i = 0; i < length; ++i)
            word.push_back(rng() % 4 == 0 ? u'?' : alphabet[rng() % 4]);
        // Leading and trailing "?" only shift the pattern: the occurrences
        // are those of the word between its first and last literal.
        std::size_t first = word.find_first_not_of(u'?');
        std::u16string core = first == std::u16string::npos
                                  ? std::u16string()
                                  : word.substr(first, word.find_last_not_of(u'?') - first + 1);
        Results expected;
        for (std::uint32_t p = 0; p < pages.size(); ++p) {
            const std::u16string& text = pages[p];
            std::uint32_t hits = 0;
            for (std::size_t s = 0; !core.empty() && s + core.size() <= text.size(); ++s) {
                bool match = true;
                for (std::size_t j = 0; j < core.size() && match; ++j)
                    match = core[j] == u'?' || core[j] == text[s + j];
                hits += match;
            }
            if (hits) expected.emplace_back(p, hits);
        }
        std::u16string keyword = word;
        index.SearchAnd(keyword, false);
        ASSERT_EQ(Collect(index), expected) << "trial " << trial;
    }
}

}  // namespace
