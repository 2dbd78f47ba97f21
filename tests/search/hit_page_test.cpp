// Result pages with the variant option: characters of one variant group
// are the same character, exactly as the search takes them.
#include "search/hit_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/index.h"
#include "store/text_part.h"
#include "testlib/result_markup.h"
#include "testlib/store_fixture.h"
#include "testlib/temp_dir.h"

namespace {

using testlib::A;
using testlib::H;

std::string StoredPage(const std::string& cell) {
    return "<html><title>T</title><table><TD>" + cell + "</TD><TD>" + cell + "</TD></table></html>";
}

class HitPageTest : public ::testing::Test {
protected:
    void Open(const std::vector<std::string>& cells, const std::string& variantFile) {
        std::vector<std::pair<std::string, std::string>> pages;
        for (std::size_t i = 0; i < cells.size(); ++i)
            pages.push_back({"v\\" + std::to_string(i) + ".htm", StoredPage(cells[i])});
        testlib::WriteDataSet(m_dir, pages, {{6656, {{0, {0}}}}});
        m_dir.Write("yitizi.txt", variantFile);
        ASSERT_TRUE(m_index.Open(m_dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    }
    // The page's text cell (the first: page numbers are even) and anchors.
    std::pair<std::string, int> Cell(int record, const std::u16string& keyword, bool variants) {
        std::vector<std::uint8_t> page = {'?'};
        const int anchors = m_index.GetHitPage(record, page, keyword, 0, variants);
        const std::string text(page.begin(), page.end());
        const std::size_t from = text.find("width=450 vAlign=top align=\"center\">");
        if (from == std::string::npos) return {text, anchors};
        const std::size_t start = text.find('>', from) + 1;
        return {text.substr(start, text.find("</TD>", start) - start), anchors};
    }

    testlib::TempDir m_dir;
    CIndex m_index;
};

TEST_F(HitPageTest, EverySpellingOfTheGroupIsMarked) {
    // 甲 and 乙 are one group; 丁 is in none.
    Open({"乙丙甲丙", "丁"}, "7532,4E59\n");
    EXPECT_EQ(Cell(0, u"甲丙", true), std::make_pair(A(0) + H("乙丙" + A(1) + "甲丙"), 2));  // touching hits: one mark
    EXPECT_EQ(Cell(0, u"甲丙", false), std::make_pair("乙丙" + A(0) + H("甲丙"), 1));
    EXPECT_EQ(Cell(1, u"丁", true), std::make_pair(A(0) + H("丁"), 1));
    // Two spellings of one word are one word: its hits are marked once.
    EXPECT_EQ(Cell(0, u"甲丙\u3000乙丙", true).second, 2);
    EXPECT_EQ(Cell(0, u"甲丙\u3000乙丙", false).second, 2);
    EXPECT_EQ(Cell(0, u"", true), std::make_pair(std::string("?"), 0));
    EXPECT_EQ(Cell(5, u"甲", true).second, 0);
}

TEST_F(HitPageTest, CharacterKeysFollowTheFirstGroup) {
    // 甲 stands in two groups (a damaged file): it belongs to the first, as
    // the search takes it, so 丙 of the second group does not match 甲.
    Open({"甲乙丙"}, "7532,4E59\n4E19,7532\n");
    const VariantKeys keys(m_index);
    std::vector<std::uint32_t> points;
    keys.AppendCodePointsOfKey(U'丙', points);
    EXPECT_EQ(points, (std::vector<std::uint32_t>{U'丙'}));
    points.clear();
    keys.AppendCodePointsOfKey(U'乙', points);
    EXPECT_EQ(points, (std::vector<std::uint32_t>{U'乙', U'甲'}));
    EXPECT_EQ(keys.KeyOf(U'甲'), keys.KeyOf(U'乙'));
    EXPECT_NE(keys.KeyOf(U'丙'), keys.KeyOf(U'甲'));
    EXPECT_EQ(Cell(0, u"丙", true).second, 1);
    EXPECT_EQ(Cell(0, u"甲", true).second, 2);
}

TEST_F(HitPageTest, FullWidthQuestionMarkIsAWildcard) {
    // 白 with 百; the page holds both spellings of 白?山.
    Open({"白雲山百雲山"}, "767D,767E\n");
    for (bool variants : {false, true}) {
        const auto fullWidth = Cell(0, u"白？山", variants);
        EXPECT_EQ(fullWidth.second, variants ? 2 : 1);
        EXPECT_EQ(fullWidth, Cell(0, u"白?山", variants)) << variants;
    }
}

TEST_F(HitPageTest, LongKeywordOfManyForms) {
    // 36 characters (48 units, with 𠀀 as pairs), each of 甲 and 乙 with a
    // second form: no spelling is ever enumerated, so the keyword costs one
    // pass like any other. The page holds the keyword, and a spelling that
    // differs in its last 乙 only.
    std::string text;
    std::u16string keyword;
    for (int i = 0; i < 12; ++i) {
        text += "甲乙𠀀";
        keyword += u"甲乙\xD840\xDC00";
    }
    std::string variant = text;
    variant.replace(variant.rfind("乙"), std::string("乙").size(), "丁");
    Open({"丙" + text + "丁" + variant}, "7532,4E19\n4E59,4E01\n");
    EXPECT_EQ(Cell(0, keyword, true).second, 2);
    EXPECT_EQ(Cell(0, keyword, false).second, 1);
}

}  // namespace
