#include "store/page_composer.h"

#include <gtest/gtest.h>

#include "testlib/result_markup.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/code_converter.h"
#include "store/file_list.h"
#include "testlib/store_fixture.h"
#include "testlib/temp_dir.h"

namespace {

using testlib::TempDir;

// The result-page template, written out here once: the cell that holds the
// text (the first for even page numbers) is the wide one.
std::string ResultPage(const std::string& title, const std::string& cell1, const std::string& cell2,
                       bool textFirst = true) {
    const std::string narrow = "<TD height=477 width=80 vAlign=top align=\"center\" background=\"../Back.gif\">";
    const std::string wide = "<TD height=477 width=450 vAlign=top align=\"center\">";
    return "<html><head>\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>" +
           title +
           "</title></head><div align=\"center\"><center><BODY>\t\t<TABLE border=1 cellPadding=0 "
           "cellSpacing=1 class=wd_gray height=477 width=635 bordercolor=\"#FFCC66\">\t\t<tr>  " +
           (textFirst ? wide : narrow) + cell1 + "</TD>\t\t" + (textFirst ? narrow : wide) + cell2 +
           "</TD> \t\t</tr></table></div></div>\t\t</center></BODY></html>";
}

std::string StoredPage(const std::string& title, const std::string& cell1, const std::string& cell2) {
    return "<html><head><title>" + title +
           "</title><style>td{}</style></head><body><table><tr><TD class=side>" + cell1 +
           "</TD><TD class=text>" + cell2 + "</TD></tr></table></body></html>";
}

using testlib::A;
using testlib::H;
const std::string kNoteOpen = "<font size=-1 color=\"#993366\">";
std::string Note(const std::string& text) { return kNoteOpen + text + "</font>"; }

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A store of the given pages, opened.
class ComposerTest : public ::testing::Test {
protected:
    void Store(const std::vector<std::pair<std::string, std::string>>& pages) {
        testlib::WriteTextStore(m_dir, "Index", pages);
        ASSERT_TRUE(m_store.Open(m_dir.U16(), u"Index"));
    }
    struct Result {
        int anchors;
        std::string page;
    };
    Result Build(int record, const std::u16string& keywords, int scope = 0) {
        std::vector<std::uint8_t> page = {'?'};  // shows whether it was touched
        int anchors = BuildHitPage(m_store, record, page, keywords, scope);
        return {anchors, Text(page)};
    }

    TempDir m_dir;
    CFileList m_store;
};

TEST_F(ComposerTest, TemplateAndCellByPageParity) {
    Store({{"v\\12.htm", StoredPage("T<i>1</i>", "甲乙", "乙甲")},
           {"v\\13.htm", StoredPage("T", "甲乙", "乙甲")},
           {"no-number", StoredPage("T", "甲", "甲")},
           {"v\\-3.htm", StoredPage("T", "甲", "乙甲")}});
    struct Case {
        int record;
        std::string page;
    } cases[] = {
        {0, ResultPage("T<i>1</i>", A(0) + H("甲") + "乙", "乙甲")},   // even: the first cell, wide
        {1, ResultPage("T", "甲乙", "乙" + A(0) + H("甲"), false)},     // odd: the second
        {2, ResultPage("T", A(0) + H("甲"), "甲")},                      // no number counts as 0
        {3, ResultPage("T", "甲", "乙" + A(0) + H("甲"), false)},       // -3 is odd too
    };
    for (const auto& c : cases) {
        Result r = Build(c.record, u"甲");
        EXPECT_EQ(r.page, c.page) << c.record;
        EXPECT_EQ(r.anchors, 1) << c.record;
    }
}

TEST_F(ComposerTest, Hits) {
    Store({{"v\\2.htm", StoredPage("T", "乙甲乙甲", "")},
           {"v\\2.htm", StoredPage("T", "<h4>明</h4><p>，月。</p><p>白雲<br>山</p>", "")},
           {"v\\2.htm", StoredPage("T", "<a title=\"甲\">乙</a>甲甲甲", "")}});
    struct Case {
        int record;
        std::u16string keywords;
        std::string cell;  // "" with anchors -1: the page stays untouched
        int anchors;
    } cases[] = {
        // The hits of all keywords in page order, one anchor each; marks
        // that meet are one.
        {0, u"甲 乙", A(0) + H("乙" + A(1) + "甲" + A(2) + "乙" + A(3) + "甲"), 4},
        {0, u"甲\u3000乙", A(0) + H("乙" + A(1) + "甲" + A(2) + "乙" + A(3) + "甲"), 4},
        // A keyword that finds what an earlier one finds marks nothing more.
        {0, u"甲 乙 甲 ?甲", A(0) + H("乙" + A(1) + "甲" + A(2) + "乙" + A(3) + "甲"), 4},
        {0, u"甲 b", "乙" + A(0) + H("甲") + "乙" + A(1) + H("甲"), 2},  // b is no character of text
        {0, u"丙", "乙甲乙甲", 0},  // nothing found: the template page
        {0, u" \u3000 ", "", -1},
        {0, u"", "", -1},
        // Punctuation, white space and markup are passed over; a mark is
        // closed before every tag and opened again after it.
        {1, u"明月", "<h4>" + A(0) + H("明") + "</h4><p>" + H("，月") + "。</p><p>白雲<br>山</p>", 1},
        {1, u"月白", "<h4>明</h4><p>，" + A(0) + H("月。") + "</p><p>" + H("白") + "雲<br>山</p>", 1},
        {1, u"白?山", "<h4>明</h4><p>，月。</p><p>" + A(0) + H("白雲") + "<br>" + H("山") + "</p>", 1},
        {1, u"明*山", "<h4>" + A(0) + H("明") + "</h4><p>，月。</p><p>白雲<br>" + H("山") + "</p>", 1},
        {1, u"明，月", "<h4>" + A(0) + H("明") + "</h4><p>" + H("，月") + "。</p><p>白雲<br>山</p>", 1},
        // Only text is matched, never inside a tag; hits may overlap.
        {2, u"甲甲", "<a title=\"甲\">乙</a>" + A(0) + H("甲" + A(1) + "甲甲"), 2},
    };
    for (const auto& c : cases) {
        Result r = Build(c.record, c.keywords);
        if (c.anchors < 0) {
            EXPECT_EQ(r.anchors, 0);
            EXPECT_EQ(r.page, "?");
        } else {
            EXPECT_EQ(r.page, ResultPage("T", c.cell, "")) << c.record << " " << c.cell;
            EXPECT_EQ(r.anchors, c.anchors);
        }
    }
}

TEST_F(ComposerTest, Scopes) {
    Store({{"v\\2.htm", StoredPage("T", "甲" + Note("甲") + "甲", "")}});
    struct Case {
        int scope;
        std::u16string keyword;
        std::string cell;
    } cases[] = {
        {0, u"甲", A(0) + H("甲") + Note(A(1) + H("甲")) + A(2) + H("甲")},
        {1, u"甲", A(0) + H("甲") + Note("甲") + A(1) + H("甲")},  // the note stays wrapped, unmarked
        {2, u"甲", "甲" + Note(A(0) + H("甲")) + "甲"},
        {7, u"甲", "甲" + Note("甲") + "甲"},
        // The main text runs on across a note, and the note is not marked.
        {1, u"甲甲", A(0) + H("甲") + Note("甲") + H("甲")},
        {0, u"甲甲", A(0) + H("甲") + Note(A(1) + H("甲")) + H("甲")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Build(0, c.keyword, c.scope).page, ResultPage("T", c.cell, "")) << c.scope << " " << c.cell;
}

TEST_F(ComposerTest, StoredPageShapes) {
    Store({
        // Lower-case cell tags are not cells.
        {"v\\2.htm", "<title>T</title><td>甲</td><td>甲</td>"},
        // A font element inside a note ends the note there; the note's own
        // closing tag is left in the main text as an ordinary tag.
        {"v\\2.htm", StoredPage("T", kNoteOpen + "甲<font color=red>乙</font>甲</font>甲", "")},
        // A cell before the title is no cell; a third cell is dropped.
        {"v\\2.htm", "<TD>x</TD><title>T</title><TD>甲</TD><TD>乙</TD><TD>丙</TD>"},
    });
    EXPECT_EQ(Build(0, u"甲").page, ResultPage("T", "", ""));
    EXPECT_EQ(Build(1, u"甲", 1).page,
              ResultPage("T", Note("甲<font color=red>乙") + A(0) + H("甲") + "</font>" + A(1) + H("甲"), ""));
    EXPECT_EQ(Build(2, u"甲").page, ResultPage("T", A(0) + H("甲"), "乙"));
}

TEST_F(ComposerTest, TenThousandAndOneAnchors) {
    std::string cell;
    for (int i = 0; i < 10001; ++i) cell += "甲";
    Store({{"v\\2.htm", StoredPage("T", cell, "")}});
    Result r = Build(0, u"甲");
    EXPECT_EQ(r.anchors, 10001);
    EXPECT_NE(r.page.find("<a name=\"9999\"></a>甲<a name=\"10000\"></a>甲</b>"), std::string::npos);
}

TEST_F(ComposerTest, NothingWhenClosedOrUnreadable) {
    Store({{"v\\2.htm", StoredPage("T", "甲", "")}});
    EXPECT_EQ(Build(1, u"甲").anchors, 0);
    EXPECT_EQ(Build(-1, u"甲").page, "?");
    m_store.Close();
    Result r = Build(0, u"甲");
    EXPECT_EQ(r.anchors, 0);
    EXPECT_EQ(r.page, "?");
}

}  // namespace
