#include "search/hit_context.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "search/code_converter.h"
#include "search/index.h"
#include "store/page_composer.h"
#include "store/text_part.h"
#include "testlib/store_fixture.h"
#include "testlib/temp_dir.h"

namespace {

const std::string kNoteOpen = "<font size=-1 color=\"#993366\">";
std::string Note(const std::string& text) { return kNoteOpen + text + "</font>"; }

// A data set whose page i holds cells[i] in both cells (so that the page
// number's parity does not matter), with the variant file given.
class HitContextTest : public ::testing::Test {
protected:
    void Open(const std::vector<std::string>& cells, const std::string& variantFile) {
        std::vector<std::pair<std::string, std::string>> pages;
        for (std::size_t i = 0; i < cells.size(); ++i)
            pages.push_back({"v\\" + std::to_string(i) + ".htm", "<html><title>T</title><table><TD>" + cells[i] +
                                                                      "</TD><TD>" + cells[i] + "</TD></table></html>"});
        testlib::WriteDataSet(m_dir, pages, {});
        m_dir.Write("yitizi.txt", variantFile);
        ASSERT_TRUE(m_index.Open(m_dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    }

    testlib::TempDir m_dir;
    CIndex m_index;
};

struct Snippet {
    std::u16string left, hit, right;
    bool operator==(const Snippet&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snippet& s) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(s.left + u"【" + s.hit + u"】" + s.right, bytes, CCodeConverter::kLenient);
    return out << std::string(bytes.begin(), bytes.end());
}

std::vector<Snippet> Plain(const std::vector<HitSnippet>& snippets) {
    std::vector<Snippet> out;
    for (const HitSnippet& s : snippets) out.push_back({s.left, s.hit, s.right});
    return out;
}

TEST_F(HitContextTest, Table) {
    Open({"甲乙丙丁戊己庚",
          "<p>春眠不覺曉" + Note("曉，天明") + "處處聞啼鳥</p>",
          "<h4>靜夜思</h4><p>床前明月光</p><p>疑是地上霜</p>",
          "甲子乙丑 &amp;\n\t 丙寅&#x4E01;&bogus;",
          "<p>" + Note("甲注") + Note("乙注") + "</p>"},
         "7532,4E59\n");  // 甲 and 乙
    const TextPart full = TextPart::kFullText, main = TextPart::kMainText, notes = TextPart::kAnnotations;
    struct Case {
        int page;
        std::u16string keyword;
        TextPart part;
        bool variants;
        std::size_t n;
        std::vector<Snippet> snippets;
    } cases[] = {
        // At the start and the end of a page the side is shorter; 0 gives none.
        {0, u"甲", full, false, 2, {{u"", u"甲", u"乙丙"}}},
        {0, u"庚", full, false, 3, {{u"丁戊己", u"庚", u""}}},
        {0, u"丙", full, false, 0, {{u"", u"丙", u""}}},
        {0, u"甲乙丙丁戊己庚", full, false, 9, {{u"", u"甲乙丙丁戊己庚", u""}}},
        // The hits of all words in page order.
        {0, u"丁\u3000乙", full, false, 1, {{u"甲", u"乙", u"丙"}, {u"丙", u"丁", u"戊"}}},
        // Variants: every spelling, in page order.
        {0, u"乙", full, true, 1, {{u"", u"甲", u"乙"}, {u"甲", u"乙", u"丙"}}},
        {0, u"乙", full, false, 1, {{u"甲", u"乙", u"丙"}}},
        {0, u"辛", full, true, 1, {}},
        // Next to an annotation: the full text runs through it, the main
        // text skips it, an annotation's context stays inside it.
        {1, u"曉", full, false, 2, {{u"不覺", u"曉", u"曉，"}, {u"覺曉", u"曉", u"，天"}}},
        {1, u"曉", main, false, 2, {{u"不覺", u"曉", u"處處"}}},
        {1, u"曉", notes, false, 3, {{u"", u"曉", u"，天明"}}},
        {1, u"天明", notes, false, 5, {{u"曉，", u"天明", u""}}},
        {1, u"明處", full, false, 1, {{u"天", u"明處", u"處"}}},  // the full text runs on across runs
        {1, u"明處", main, false, 1, {}},
        {4, u"甲注", notes, true, 3, {{u"", u"甲注", u""}, {u"", u"乙注", u""}}},
        // Wildcards: a hit is shown whole; context crosses paragraphs.
        {2, u"明*光", full, false, 2, {{u"床前", u"明月光", u"疑是"}}},
        {2, u"前?月", full, false, 1, {{u"床", u"前明月", u"光"}}},
        {2, u"思", full, false, 3, {{u"靜夜", u"思", u"床前明"}}},
        {2, u"光*疑", full, false, 3, {{u"前明月", u"光疑", u"是地上"}}},
        {2, u"光疑", main, false, 1, {{u"月", u"光疑", u"是"}}},  // punctuation and markup are passed over
        // Entities are their characters, white space one space.
        {3, u"乙丑", full, false, 4, {{u"甲子", u"乙丑", u" & 丙"}}},
        {3, u"寅", full, false, 8, {{u"甲子乙丑 & 丙", u"寅", u"丁&bogus;"}}},
    };
    for (const Case& c : cases) {
        const auto got = GetHitsInContext(m_index, c.page, c.keyword, c.part, c.variants, c.n);
        EXPECT_EQ(Plain(got), c.snippets) << "page " << c.page << ", keyword " << Snippet{c.keyword, u"", u""};
    }
}

TEST_F(HitContextTest, NothingFromAPageThatCannotBeRead) {
    Open({"甲乙", "<x 甲</TD>甲"}, "");
    EXPECT_EQ(GetHitsInContext(m_index, 0, u"甲", TextPart::kFullText, true, 3).size(), 1u);
    for (std::int32_t record : {-1, 2, 1 << 30})
        EXPECT_TRUE(GetHitsInContext(m_index, record, u"甲", TextPart::kFullText, true, 3).empty()) << record;
    EXPECT_TRUE(GetHitsInContext(m_index, 0, u"", TextPart::kFullText, true, 3).empty());
    EXPECT_TRUE(GetHitsInContext(m_index, 0, u"\u3000 ", TextPart::kFullText, false, 3).empty());
    // Text inside a tag is never a hit.
    EXPECT_EQ(Plain(GetHitsInContext(m_index, 1, u"甲", TextPart::kFullText, false, 3)),
              (std::vector<Snippet>{{u"", u"甲", u""}}));
    m_index.Close();
    EXPECT_TRUE(GetHitsInContext(m_index, 0, u"甲", TextPart::kFullText, true, 3).empty());

    // A page whose bytes lie outside the content file (the last page lies
    // inside: a content file that ends before the last page is refused at
    // open, as cut off).
    testlib::TempDir dir;
    testlib::WriteDataSet(dir, {{"v\\0.htm", "<title>T</title><TD>甲</TD><TD>甲</TD>"}}, {});
    dir.Write("Index-fl.h", testlib::DirectoryFile(100, {{"v\\0.htm", 1000, 100}, {"v\\1.htm", 10, 10}}));
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    EXPECT_TRUE(GetHitsInContext(index, 0, u"甲", TextPart::kFullText, true, 3).empty());
}

// Random pages and keywords: every hit the result page marks comes as one
// snippet, in order. (Which text a hit covers is checked against a
// brute-force finder in tests/tools/builder/result_page_property_test.cpp.)
TEST_F(HitContextTest, SameHitsAsTheResultPage) {
    const std::vector<std::string> pieces = {"甲", "乙", "丙", "丁", "甲乙", "<p>", "<h4>", "<i>丙</i>"};
    const std::u16string units = u"甲乙丙丁??*";
    std::mt19937 rng(41);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> cells;
        for (int p = 0; p < 6; ++p) {
            std::string cell;
            for (int k = static_cast<int>(rng() % 25); k > 0; --k) {
                if (rng() % 5 == 0) {
                    std::string note;
                    for (int m = 1 + static_cast<int>(rng() % 4); m > 0; --m) note += pieces[rng() % 5];
                    cell += Note(note);
                } else {
                    cell += pieces[rng() % pieces.size()];
                }
            }
            cells.push_back(cell);
        }
        Open(cells, "7532,4E59\n4E19,4E01\n");  // 甲 乙, 丙 丁
        for (int k = 0; k < 60; ++k) {
            std::u16string keyword;
            for (int words = 1 + static_cast<int>(rng() % 2); words > 0; --words) {
                if (!keyword.empty()) keyword += u'\u3000';
                for (int m = 1 + static_cast<int>(rng() % 3); m > 0; --m) keyword += units[rng() % units.size()];
            }
            const int record = static_cast<int>(rng() % cells.size());
            const TextPart part = static_cast<TextPart>(rng() % 3);
            const bool variants = rng() % 2 == 0;
            const std::size_t n = rng() % 6;
            std::vector<std::uint8_t> page;
            const int anchors = m_index.GetHitPage(record, page, keyword, ScopeOf(part), variants);
            const auto snippets = GetHitsInContext(m_index, record, keyword, part, variants, n);
            SCOPED_TRACE(cells[record]);
            SCOPED_TRACE(::testing::PrintToString(Snippet{keyword, u"", u""}));
            // One snippet per anchor, in anchor order.
            ASSERT_EQ(snippets.size(), static_cast<std::size_t>(anchors));
            for (std::size_t j = 0; j < snippets.size(); ++j) {
                EXPECT_EQ(snippets[j].anchor, static_cast<int>(j));
                EXPECT_FALSE(snippets[j].hit.empty());
                EXPECT_LE(snippets[j].left.size(), n);
                EXPECT_LE(snippets[j].right.size(), n);
            }
            // Asking for fewer gives the first ones.
            const std::size_t first = std::min<std::size_t>(1, snippets.size());
            EXPECT_EQ(GetHitsInContext(m_index, record, keyword, part, variants, n, 1),
                      std::vector<HitSnippet>(snippets.begin(), snippets.begin() + first));
        }
        m_index.Close();
    }
}

}  // namespace
