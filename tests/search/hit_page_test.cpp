#include "search/hit_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/code_converter.h"
#include "search/index.h"
#include "testlib/store_fixture.h"
#include "testlib/temp_dir.h"

namespace {

std::string StoredPage(const std::string& cell1, const std::string& cell2) {
    return "<html><title>T</title><table><TD>" + cell1 + "</TD><TD>" + cell2 + "</TD></table></html>";
}

class HitPageTest : public ::testing::Test {
protected:
    void Open(const std::vector<std::string>& cells, const std::string& variantFile) {
        std::vector<std::pair<std::string, std::string>> pages;
        for (std::size_t i = 0; i < cells.size(); ++i)
            pages.push_back({"v\\" + std::to_string(i) + ".htm", StoredPage(cells[i], cells[i])});
        testlib::WriteDataSet(m_dir, pages, {{6656, {{0, {0}}}}});
        m_dir.Write("yitizi.txt", variantFile);
        ASSERT_TRUE(m_index.Open(m_dir.U16(), u"Index", CIndex::kFullText));
    }

    struct Result {
        int anchors;
        std::vector<std::uint8_t> page;
        bool operator==(const Result&) const = default;
    };
    Result Variants(int record, const std::u16string& keyword, int scope = 0) {
        Result r{0, {'?'}};
        r.anchors = m_index.GetHitPage(record, r.page, keyword, scope, true);
        return r;
    }
    Result Bounded(int record, const std::u16string& keyword, int scope, std::uint64_t cap,
                   SpellingWalk walk = SpellingWalk::kBounded) {
        Result r{0, {'?'}};
        r.anchors = BuildVariantHitPage(m_index, record, r.page, keyword, scope, cap, walk);
        return r;
    }
    // The plain steps: the keyword text as given to the store.
    Result Plain(int record, const std::u16string& keywords, int scope = 0) {
        Result r{0, {'?'}};
        r.anchors = m_index.GetHitPage(record, r.page, keywords, scope, false);
        return r;
    }
    // The spellings joined as the data set joins them, the first `cap` only,
    // then the keyword itself if it was not among them.
    std::u16string Joined(const std::u16string& keyword, std::size_t cap = SIZE_MAX) {
        std::vector<std::u16string> spellings;
        m_index.ExpandVariants(keyword, spellings);
        auto own = std::find(spellings.begin(), spellings.end(), keyword) - spellings.begin();
        std::u16string text;
        for (std::size_t i = 0; i < spellings.size() && i < cap; ++i) text += spellings[i] + u" ";
        if (static_cast<std::size_t>(own) >= cap) text += keyword;
        return text;
    }

    testlib::TempDir m_dir;
    CIndex m_index;
};

TEST_F(HitPageTest, SpellingsJoinedInOrder) {
    // A=甲 with A2=乙; the page holds both spellings of 甲丙.
    Open({"乙丙甲丙", "丁"}, "7532,4E59\n");
    EXPECT_EQ(Variants(0, u"甲丙"), Plain(0, u"甲丙 乙丙"));
    EXPECT_EQ(Variants(0, u"甲丙").anchors, 2);
    EXPECT_EQ(Variants(0, u"丁"), Plain(0, u"丁"));  // no group: the keyword alone
    EXPECT_EQ(Variants(0, u"").page, std::vector<std::uint8_t>{'?'});
    EXPECT_EQ(Variants(5, u"甲").anchors, 0);
}

TEST_F(HitPageTest, KeywordItselfBeyondTheCap) {
    // 甲乙 with 丙 before 甲 and 丁 before 乙: 丙丁, 丙乙, 甲丁, 甲乙.
    Open({"甲乙丙丁丙乙甲丁"}, "4E19,7532\n4E01,4E59\n");
    EXPECT_EQ(Bounded(0, u"甲乙", 0, 1), Plain(0, u"丙丁 甲乙"));
    EXPECT_EQ(Bounded(0, u"甲乙", 0, 1).anchors, 2);
    EXPECT_EQ(Bounded(0, u"甲乙", 0, 3), Plain(0, u"丙丁 丙乙 甲丁 甲乙"));
}

TEST_F(HitPageTest, WordAbsentEarlierStaysSkippedAfterMarkupBringsIt) {
    // 丙 has the forms b and 甲; the page has 甲 only. The words are met as
    // 丙, b, 甲, then b again: by then the highlight of 甲 holds "b"s, but b
    // was taken (finding nothing) before, so it is not applied again.
    Open({"甲"}, "4E19,62,7532\n");
    EXPECT_EQ(Variants(0, u"丙\u3000丙"), Plain(0, u"丙 b 甲"));
    EXPECT_EQ(Variants(0, u"丙\u3000丙").anchors, 1);
}

TEST_F(HitPageTest, LongKeyword) {
    // 36 characters (48 units, with 𠀀 as pairs), 2^24 spellings; the cut
    // walk looks at the end of long literals only, and never splits a pair.
    std::string text;
    std::u16string keyword;
    for (int i = 0; i < 12; ++i) {
        text += "甲乙𠀀";
        keyword += u"甲乙\xD840\xDC00";
    }
    // The page holds the keyword, and a spelling that differs in its last
    // 乙 only, which only the walk's deepest branches reach.
    std::string variant = text;
    variant.replace(variant.rfind("乙"), std::string("乙").size(), "丁");
    Open({"丙" + text + "丁" + variant}, "7532,4E19\n4E59,4E01\n");
    for (std::uint64_t cap : {1, 2000}) {
        EXPECT_EQ(Bounded(0, keyword, 0, cap), Bounded(0, keyword, 0, cap, SpellingWalk::kPlain)) << cap;
    }
    EXPECT_EQ(Variants(0, keyword).anchors, 2);
}

TEST_F(HitPageTest, FullWidthQuestionMarkIsAWildcard) {
    // 白 with 百; the page holds both spellings of 白?山.
    Open({"白雲山百雲山"}, "767D,767E\n");
    for (bool variants : {false, true}) {
        std::vector<std::uint8_t> fullWidth, halfWidth;
        EXPECT_EQ(m_index.GetHitPage(0, fullWidth, u"白？山", 0, variants), variants ? 6 : 3);
        EXPECT_EQ(m_index.GetHitPage(0, halfWidth, u"白?山", 0, variants), variants ? 6 : 3);
        EXPECT_EQ(fullWidth, halfWidth) << variants;
    }
}

TEST_F(HitPageTest, LongKeywordWithAsciiLetter) {
    // 山 with 水 and 月; a keyword of 988 山, "a" and 11 山 has 3^999
    // spellings, of which only the last 11 units vary within the cap. The
    // page holds long runs of 山 followed by 水月, and once the keyword's
    // spelling 24,140 of those, the only one that occurs.
    const std::u16string tail = u"山水山月山山水山山山月";
    const std::u16string keyword = std::u16string(988, u'山') + u"a" + std::u16string(11, u'山');
    const std::u16string match = std::u16string(988, u'山') + u"a" + tail;
    std::string cell = "<p>";
    for (int i = 0; i < 1000; ++i) cell += "山";
    cell += "a山水山月山山水山山山月</p>";
    for (int run = 0; run < 20; ++run) {
        cell += "<p>";
        for (int i = 0; i < 60; ++i) cell += "山";
        cell += "水月</p>";
    }
    Open({cell}, "5C71,6C34,6708\n");
    EXPECT_EQ(Variants(0, keyword), Plain(0, keyword + u" " + match));
    EXPECT_EQ(Variants(0, keyword).anchors, 1);
    for (std::uint64_t cap : {1, 2000}) {
        EXPECT_EQ(Bounded(0, keyword, 0, cap), Bounded(0, keyword, 0, cap, SpellingWalk::kPlain))
            << cap;
    }
}

// Random rounds of the bounded walk against the plain steps: groups drawn
// from `groupLines`, cells from `cellPieces`, keywords from `units`
// (compared with the joined spellings, whole and capped). With
// `longKeywords`, each round also lays that many long texts of `longUnits`
// into the cells and compares keywords made from them, a few units
// changed, with the plain walk under random caps.
struct RandomRounds {
    unsigned seed;
    int rounds;
    std::vector<std::string> cellPieces;
    std::u16string units;
    std::vector<std::string> groupLines;
    int longKeywords = 0;
    std::u16string longUnits;
};

class HitPageRandomTest : public HitPageTest {
protected:
    void Compare(const RandomRounds& r) {
        std::mt19937 rng(r.seed);
        for (int round = 0; round < r.rounds; ++round) {
            std::string file;
            std::vector<std::string> lines = r.groupLines;
            std::shuffle(lines.begin(), lines.end(), rng);
            lines.resize(2 + rng() % (lines.size() - 2));
            for (const auto& line : lines) file += line + "\n";
            std::vector<std::string> cells;
            for (int p = 0; p < 4; ++p) {
                std::string cell;
                for (int n = static_cast<int>(rng() % 30); n > 0; --n)
                    cell += r.cellPieces[rng() % r.cellPieces.size()];
                cells.push_back(cell);
            }
            std::vector<std::pair<int, std::u16string>> texts;  // record, long text in its cell
            for (int k = 0; k < r.longKeywords; ++k) {
                std::u16string text;
                for (int n = 33 + static_cast<int>(rng() % 48); n > 0; --n)
                    text += r.longUnits[rng() % r.longUnits.size()];
                std::vector<std::uint8_t> utf8;
                CCodeConverter::Utf16ToUtf8(text, utf8, CCodeConverter::kLenient);
                const int record = static_cast<int>(rng() % cells.size());
                cells[record].append(utf8.begin(), utf8.end());
                texts.emplace_back(record, text);
            }
            Open(cells, file);

            for (int k = 0; k < 25; ++k) {
                std::u16string keyword;
                for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n)
                    keyword += r.units[rng() % r.units.size()];
                if (rng() % 4 == 0) keyword += u"\xD840\xDC00";  // 𠀀
                const int record = static_cast<int>(rng() % cells.size());
                const int scope = static_cast<int>(rng() % 3);
                const Result plain = Plain(record, Joined(keyword), scope);
                ASSERT_EQ(Variants(record, keyword, scope), plain) << round << " " << k;
                const std::uint64_t cap = 1 + rng() % 12;
                const Result capped = Plain(record, Joined(keyword, cap), scope);
                ASSERT_EQ(Bounded(record, keyword, scope, cap), capped)
                    << round << " " << k << " cap " << cap;
                ASSERT_EQ(Bounded(record, keyword, scope, cap, SpellingWalk::kPlain), capped);
            }
            for (const auto& [record, text] : texts) {
                std::u16string keyword = text;
                for (int n = static_cast<int>(rng() % 3); n > 0; --n)
                    keyword[rng() % keyword.size()] = r.units[rng() % r.units.size()];
                const int scope = static_cast<int>(rng() % 3);
                const std::uint64_t cap = 1 + rng() % 1000;
                ASSERT_EQ(Bounded(record, keyword, scope, cap),
                          Bounded(record, keyword, scope, cap, SpellingWalk::kPlain))
                    << round << " long, cap " << cap;
            }
            m_index.Close();
        }
    }
};

// The bounded walk against the plain steps, over random groups, pages and
// keyword texts: wildcards, separators (with forms of their own, or forms
// that are no separator), characters above U+FFFF, repeated members, ASCII.
TEST_F(HitPageRandomTest, BoundedEqualsPlain) {
    Compare({5,
             60,
             {"甲", "乙", "丙", "丁", "戊", "己", "𠀀", "b", "<p>",
              "<font size=-1 color=\"#993366\">", "</font>", "<i 甲</TD>"},
             u"甲乙丙丁戊己庚*?  \u3000b",
             {
                 "7532,4E59",       // 甲 乙
                 "4E19,4E01,4E19",  // 丙 丁 丙
                 "620A,5DF1,5E9A",  // 戊 己 庚
                 "5E9A,20000",      // 庚 𠀀
                 "20,3000",         // the two separators
                 "2A,7532",         // "*" and 甲 (first group of 甲 wins if earlier)
                 "20,4E01",         // space and 丁: words vary between spellings
                 "62,4E59",         // b and 乙
             },
             0,
             {}});
}

// The same with ASCII letters and markup bytes inside literals, in the
// cells and among the forms, the full-width question mark, and long
// keywords whose literals hold ASCII letters.
TEST_F(HitPageRandomTest, BoundedEqualsPlainWithAsciiInLiterals) {
    Compare({17,
             30,
             {"甲", "乙", "丙", "a", "b", "p", "甲a乙", "a甲", "<p>", "<b>", "？", "?", "</b>",
              "<font size=-1 color=\"#993366\">", "</font>", "<i 甲</TD>"},
             u"甲乙丙丁ab<p>?？* ",
             {
                 "7532,4E59",  // 甲 乙
                 "61,7532",    // a and 甲
                 "62,4E19",    // b and 丙
                 "3C,4E01",    // "<" and 丁
                 "FF1F,3F",    // the two question marks
                 "3F,4E01",    // "?" and 丁
                 "70,61,62",   // p a b
             },
             3,
             u"甲乙丙丁甲乙丙ab"});
}

}  // namespace
