#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mini_data_set.h"
#include "search/code_converter.h"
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

// The matches of a word of characters, "?" and "*" in a text of one
// position per character, counted by brute force.
//
// The word's chunks between "*" that hold a character are laid on the
// text, each at a shift d: place p of the word (characters and "?" counted
// from 0) falls on character p + d, and every character of the chunk must
// be there. A chunk's shift is at least the previous chunk's and at most
// 300 more: a "*" spans 0 to 300 characters beyond the "?" between the two
// chunks, and "?" before the first or after the last character need no
// character at all. The count is the number of shifts of the first chunk
// from which such a layout exists: one match per occurrence of the word's
// first segment that starts one, however many ways it goes on. Without "*"
// that is the number of places where the word matches.
std::uint32_t BruteForceCount(std::u16string_view word, const std::u16string& text) {
    constexpr std::int64_t kMaxStarGap = 300;
    std::vector<std::vector<std::pair<std::int64_t, char16_t>>> chunks(1);  // (place, character)
    std::int64_t places = 0;
    for (char16_t c : word) {
        if (c == u'*') {
            if (!chunks.back().empty()) chunks.emplace_back();
        } else {
            if (c != u'?') chunks.back().emplace_back(places, c);
            ++places;
        }
    }
    if (chunks.back().empty()) chunks.pop_back();
    if (chunks.empty()) return 0;

    // Shifts d from -places to the text's size, at d + places.
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t shifts = n + places + 1;
    std::vector<char> reachable;  // of the chunk after the current one
    for (std::size_t j = chunks.size(); j > 0; --j) {
        // Prefix counts of the next chunk's reachable shifts.
        std::vector<std::int64_t> before(shifts + 1, 0);
        for (std::int64_t i = 0; i < shifts && !reachable.empty(); ++i)
            before[i + 1] = before[i] + reachable[i];
        std::vector<char> here(shifts, 0);
        for (std::int64_t i = 0; i < shifts; ++i) {
            const std::int64_t d = i - places;
            bool on = true;
            for (const auto& [place, c] : chunks[j - 1]) {
                on = on && place + d >= 0 && place + d < n && text[place + d] == c;
            }
            if (on && !reachable.empty())
                on = before[std::min(i + kMaxStarGap + 1, shifts)] > before[i];
            here[i] = on;
        }
        reachable = std::move(here);
    }
    std::uint32_t count = 0;
    for (char r : reachable) count += r;
    return count;
}

// Searches every word of `words` (one each, AND) and compares pages and
// counts with the brute-force count; the lists read in the mapping, and
// into windows of one block, so that a list is many windows long.
void ExpectBruteForce(const std::vector<std::u16string>& pages,
                      const std::vector<std::u16string>& words) {
    testlib::TempDir dir;
    testlib::WriteMiniDataSet(dir, pages);
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));
    for (const std::u16string& word : words) {
        Results expected;
        for (std::uint32_t p = 0; p < pages.size(); ++p) {
            if (std::uint32_t hits = BruteForceCount(word, pages[p]))
                expected.emplace_back(p, hits);
        }
        std::vector<std::uint8_t> shown;
        CCodeConverter::Utf16ToUtf8(word, shown, CCodeConverter::kLenient);
        for (auto reading : {CIndex::ListReading::kMapping, CIndex::ListReading::kWindows}) {
            index.SetListReading(reading, 4096);
            std::u16string keyword = word;
            index.SearchAnd(keyword, false);
            ASSERT_EQ(Collect(index), expected)
                << std::string(shown.begin(), shown.end()) << (reading == CIndex::ListReading::kWindows ? " windows" : "");
        }
    }
}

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
    // Words merged one at a time into results that are not in page order
    // (an OR's later pages follow its first word's).
    EXPECT_EQ(Or(u"丙丁 甲乙"), (Results{{6, 1}, {7, 2}, {1, 1}}));
    EXPECT_EQ(index.MatchWord(u"丙", CIndex::kMergeOr, false), 4);
    EXPECT_EQ(Collect(index), (Results{{6, 2}, {7, 3}, {1, 2}, {2, 1}}));
    EXPECT_EQ(index.MatchWord(u"甲", CIndex::kMergeAnd, false), 3);
    EXPECT_EQ(Collect(index), (Results{{1, 3}, {2, 2}, {7, 4}}));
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

// Star words whose position rounds once went wrong, each on a data set of
// its own pages. 山 is filler.
TEST(QueryMatchingStars, PositionRounds) {
    const std::u16string a = u"明" + Repeat(u'山', 301) + u"月光";  // no match of 明*月光
    const std::u16string b = u"明月山月光明";                       // one match of 明*月光
    struct Case {
        std::vector<std::u16string> pages;
        std::u16string keyword;
        Results expected;
    } cases[] = {
        // A failed gap check on one page must not make the next page's first
        // misaligned segment move every term.
        {{b}, u"明*月光", {{0, 1}}},
        {{a, b}, u"明*月光", {{1, 1}}},
        {{a, a, b, a, b}, u"明*月光", {{2, 1}, {4, 1}}},
        {{a + b}, u"明*月光", {{0, 1}}},
        // A gap too wide at the second star must not move the first
        // segment on: the second 月 bridges both gaps.
        {{u"明月" + Repeat(u'山', 248) + u"月" + Repeat(u'山', 249) + u"光"},
         u"明*月*光",
         {{0, 1}}},
        {{u"明月" + Repeat(u'山', 248) + u"月" + Repeat(u'山', 300) + u"光"},
         u"明*月*光",
         {{0, 1}}},
        {{u"明月" + Repeat(u'山', 248) + u"月" + Repeat(u'山', 301) + u"光"}, u"明*月*光", {}},
        {{u"明月" + Repeat(u'山', 301) + u"月" + Repeat(u'山', 249) + u"光"}, u"明*月*光", {}},
        // Through an empty segment the same: "?" takes one place.
        {{u"明月" + Repeat(u'山', 248) + u"月" + Repeat(u'山', 248) + u"光"},
         u"明*月*?*光",
         {{0, 1}}},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        testlib::WriteMiniDataSet(dir, c.pages);
        CIndex index;
        ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));
        std::u16string keyword = c.keyword;
        index.SearchAnd(keyword, false);
        EXPECT_EQ(Collect(index), c.expected)
            << c.pages.size() << " pages, " << c.pages[0].size() << " units";
    }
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

// A random text of up to 39 of `letters`.
std::u16string ShortText(std::mt19937& rng, std::u16string_view letters) {
    std::u16string text;
    std::size_t n = rng() % 40;
    for (std::size_t i = 0; i < n; ++i) text.push_back(letters[rng() % letters.size()]);
    return text;
}

// Words of literals and "?" over random pages: the engine's pages and
// counts equal a brute-force count of every start where the word matches.
TEST(QueryMatchingProperty, MatchesBruteForce) {
    const std::u16string alphabet = u"甲乙丙丁";
    std::mt19937 rng(12345);
    std::vector<std::u16string> pages;
    for (int p = 0; p < 1500; ++p)
        pages.push_back(ShortText(rng, alphabet.substr(0, p % 3 == 0 ? 2 : 4)));
    std::vector<std::u16string> words;
    for (int trial = 0; trial < 300; ++trial) {
        std::u16string word;
        std::size_t length = 1 + rng() % 5;
        for (std::size_t i = 0; i < length; ++i)
            word.push_back(rng() % 4 == 0 ? u'?' : alphabet[rng() % 4]);
        words.push_back(word);
    }
    ExpectBruteForce(pages, words);
}

// Words with one or two "*" over random pages: short dense ones, and long
// ones of filler (戊) with the word's characters far apart, so that the gaps
// lie around 300 characters. Pages that fail a gap check stand before pages
// that match.
TEST(QueryMatchingProperty, StarWordsMatchBruteForce) {
    const std::u16string alphabet = u"甲乙丙丁";
    std::mt19937 rng(2024);
    std::vector<std::u16string> pages;
    for (int p = 0; p < 300; ++p) {
        if (p % 3 == 0) {
            pages.push_back(ShortText(rng, alphabet));
            continue;
        }
        std::u16string text;
        std::size_t n = 200 + rng() % 700;
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(rng() % 50 == 0 ? alphabet[rng() % 4] : u'戊');
        pages.push_back(text);
    }
    std::vector<std::u16string> words;
    for (int trial = 0; trial < 100; ++trial) {
        const std::size_t segments = 2 + rng() % 2;
        std::u16string word = rng() % 8 == 0 ? u"*" : u"";
        for (std::size_t s = 0; s < segments; ++s) {
            if (s > 0) word += rng() % 8 == 0 ? u"**" : u"*";
            for (std::size_t i = 1 + rng() % 3; i > 0; --i)
                word.push_back(rng() % 5 == 0 ? u'?' : alphabet[rng() % 4]);
        }
        if (rng() % 8 == 0) word += u"*";
        words.push_back(word);
    }
    ExpectBruteForce(pages, words);
}

// Keywords of two to four words under AND and OR over random pages: the
// results equal the words' brute-force counts merged as the searches
// document (AND: the pages of every word, increasing; OR: the first word's
// pages, then each further word's new ones; the hits of every word added).
// Words are distinct and have no "?" at their ends, so none is left out as
// finding what another finds.
TEST(QueryMatchingProperty, KeywordsOfSeveralWordsMatchBruteForce) {
    const std::u16string alphabet = u"甲乙丙丁";
    std::mt19937 rng(777);
    std::vector<std::u16string> pages;
    for (int p = 0; p < 800; ++p) pages.push_back(ShortText(rng, alphabet.substr(0, p % 4 == 0 ? 2 : 4)));
    testlib::TempDir dir;
    testlib::WriteMiniDataSet(dir, pages);
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", 0));
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<std::u16string> words;
        const std::size_t count = 2 + rng() % 3;
        while (words.size() < count) {
            std::u16string word(1, alphabet[rng() % 4]);
            for (std::size_t i = rng() % 4; i > 0; --i) word.push_back(rng() % 5 == 0 ? u'?' : alphabet[rng() % 4]);
            while (word.back() == u'?') word.pop_back();
            if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
        }
        std::u16string keyword;
        std::vector<std::vector<std::uint32_t>> hits(words.size(), std::vector<std::uint32_t>(pages.size()));
        for (std::size_t k = 0; k < words.size(); ++k) {
            keyword += (k ? u" " : u"") + words[k];
            for (std::uint32_t p = 0; p < pages.size(); ++p) hits[k][p] = BruteForceCount(words[k], pages[p]);
        }
        Results expectedAnd, expectedOr;
        for (std::uint32_t p = 0; p < pages.size(); ++p) {
            std::uint32_t sum = 0;
            bool all = true;
            for (const auto& wordHits : hits) {
                sum += wordHits[p];
                all = all && wordHits[p] > 0;
            }
            if (all) expectedAnd.emplace_back(p, sum);
        }
        std::vector<bool> listed(pages.size(), false);
        for (const auto& wordHits : hits) {
            for (std::uint32_t p = 0; p < pages.size(); ++p) {
                if (wordHits[p] == 0 || listed[p]) continue;
                listed[p] = true;
                std::uint32_t sum = 0;
                for (const auto& other : hits) sum += other[p];
                expectedOr.emplace_back(p, sum);
            }
        }
        std::vector<std::uint8_t> shown;
        CCodeConverter::Utf16ToUtf8(keyword, shown, CCodeConverter::kLenient);
        for (auto reading : {CIndex::ListReading::kMapping, CIndex::ListReading::kWindows}) {
            index.SetListReading(reading, 4096);
            std::u16string typed = keyword;
            EXPECT_EQ(index.SearchAnd(typed, false), static_cast<int>(expectedAnd.size()));
            ASSERT_EQ(Collect(index), expectedAnd) << "AND " << std::string(shown.begin(), shown.end());
            typed = keyword;
            index.SearchOr(typed, false);
            ASSERT_EQ(Collect(index), expectedOr) << "OR " << std::string(shown.begin(), shown.end());
        }
    }
}

}  // namespace
