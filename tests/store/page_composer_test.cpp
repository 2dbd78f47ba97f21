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

// The result-page template, written out here once.
std::string ResultPage(const std::string& title, const std::string& cell1, const std::string& cell2) {
    return "<html><head>\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>" +
           title +
           "</title></head><div align=\"center\"><center><BODY>\t\t<TABLE border=1 cellPadding=0 "
           "cellSpacing=1 class=wd_gray height=477 width=635 bordercolor=\"#FFCC66\">\t\t<tr>  <TD "
           "height=477 width=80 vAlign=top align=\"center\" background=\"../Back.gif\">" +
           cell1 + "</TD>\t\t<TD height=477 width=450 vAlign=top align=\"center\">" + cell2 +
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
        int anchors;
    } cases[] = {
        {0, ResultPage("T<i>1</i>", A(0) + H("甲") + "乙", "乙甲"), 1},  // even: the first cell
        {1, ResultPage("T", "甲乙", "乙" + A(0) + H("甲")), 1},            // odd: the second
        {2, ResultPage("T", A(0) + H("甲"), "甲"), 1},                     // no number counts as 0
        {3, ResultPage("T", "甲", "乙" + A(0) + H("甲")), 1},              // -3 is odd too
    };
    for (const auto& c : cases) {
        Result r = Build(c.record, u"甲");
        EXPECT_EQ(r.page, c.page) << c.record;
        EXPECT_EQ(r.anchors, c.anchors) << c.record;
    }
}

TEST_F(ComposerTest, KeywordsOneAfterAnother) {
    Store({{"v\\2.htm", StoredPage("T", "乙甲乙甲", "")}});
    // The highlight of 甲, then every "b" in it marked.
    auto MarkedB = [](int n) {
        return "<" + A(n) + H("b") + " style='color:red;" + A(n + 1) + H("b") + "ackground:#D9D9D9;'>甲</" +
               A(n + 2) + H("b") + ">";
    };
    struct Case {
        std::u16string keywords;
        std::string cell;  // "" with anchors -1: the page stays untouched
        int anchors;
    } cases[] = {
        // All anchors of the first keyword come before those of the second.
        {u"甲 乙", A(2) + H("乙") + A(0) + H("甲") + A(3) + H("乙") + A(1) + H("甲"), 4},
        {u"甲\u3000乙", A(2) + H("乙") + A(0) + H("甲") + A(3) + H("乙") + A(1) + H("甲"), 4},
        // A repeat is not applied again (it would mark its own marks).
        {u"甲 乙 甲", A(2) + H("乙") + A(0) + H("甲") + A(3) + H("乙") + A(1) + H("甲"), 4},
        {u"甲\u3000\u3000甲  ", "乙" + A(0) + H("甲") + "乙" + A(1) + H("甲"), 2},
        // Repeats are told by their UTF-8 form: a high surrogate at the end
        // of a keyword is not written.
        {u"甲 甲\xD800", "乙" + A(0) + H("甲") + "乙" + A(1) + H("甲"), 2},
        // A later keyword works on the page the earlier ones marked.
        {u"甲 b", "乙" + A(0) + MarkedB(2) + "乙" + A(1) + MarkedB(5), 8},
        {u"丙", "乙甲乙甲", 0},  // applied, nothing found: the template page
        {u" \u3000 ", "", -1},
        {u"", "", -1},
    };
    for (const auto& c : cases) {
        Result r = Build(0, c.keywords);
        if (c.anchors < 0) {
            EXPECT_EQ(r.anchors, 0);
            EXPECT_EQ(r.page, "?");
        } else {
            EXPECT_EQ(r.page, ResultPage("T", c.cell, ""));
            EXPECT_EQ(r.anchors, c.anchors);
        }
    }
}

TEST_F(ComposerTest, Scopes) {
    Store({{"v\\2.htm", StoredPage("T", "甲" + Note("甲") + "甲", "")}});
    struct Case {
        int scope;
        std::string cell;
    } cases[] = {
        {0, A(0) + H("甲") + Note(A(1) + H("甲")) + A(2) + H("甲")},
        {1, A(0) + H("甲") + Note("甲") + A(1) + H("甲")},  // the note stays wrapped, unmarked
        {2, "甲" + Note(A(0) + H("甲")) + "甲"},
        {7, "甲" + Note("甲") + "甲"},
    };
    for (const auto& c : cases) EXPECT_EQ(Build(0, u"甲", c.scope).page, ResultPage("T", c.cell, "")) << c.scope;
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

TEST_F(ComposerTest, LeadingStarEnds) {
    Store({{"v\\2.htm", StoredPage("T", "乙丙<p>乙", "")}});
    for (const char16_t* keyword : {u"*甲", u"?*甲", u"**乙丁"}) {
        Result r = Build(0, keyword);
        EXPECT_EQ(r.anchors, 0);
        EXPECT_EQ(r.page, ResultPage("T", "乙丙<p>乙", ""));
    }
}

TEST_F(ComposerTest, TenThousandAndOneAnchors) {
    std::string cell;
    for (int i = 0; i < 10001; ++i) cell += "甲";
    Store({{"v\\2.htm", StoredPage("T", cell, "")}});
    Result r = Build(0, u"甲");
    EXPECT_EQ(r.anchors, 10001);
    EXPECT_NE(r.page.find("<a name=\"9999\"></a>"), std::string::npos);
    EXPECT_TRUE(r.page.ends_with("<a name=\"10000\"></a>" + H("甲") + "</TD>\t\t<TD height=477 width=450 vAlign=top "
                                 "align=\"center\"></TD> \t\t</tr></table></div></div>\t\t</center></BODY></html>"));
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

// BuildHitPage leaves out passes that cannot mark anything; the plain steps
// run every pass. Both must give the same bytes, whatever markup the
// keywords meet (including the markup earlier passes inserted).
TEST_F(ComposerTest, SameAsOnePassPerKeyword) {
    const std::vector<std::string> cellPieces = {"甲", "乙", "丙", "b", "<p>", "<i>x</i>", kNoteOpen,
                                                 "</font>", "<x 甲>", "<x 甲</TD>"};
    const std::vector<std::u16string> words = {u"甲", u"乙", u"甲乙", u"b", u"name", u"甲*乙", u"?乙",
                                               u"*甲", u"丁", u"<", u"x", u"?", u"0000"};
    std::mt19937 rng(11);
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 40; ++i) {
        std::string cells[2];
        for (auto& cell : cells)
            for (int n = static_cast<int>(rng() % 10); n > 0; --n) cell += cellPieces[rng() % cellPieces.size()];
        pages.push_back({"v\\" + std::to_string(i) + ".htm", StoredPage("T甲", cells[0], cells[1])});
    }
    Store(pages);

    for (int round = 0; round < 400; ++round) {
        const int record = static_cast<int>(rng() % pages.size());
        const int scope = static_cast<int>(rng() % 3);
        std::u16string keywords;
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) keywords += words[rng() % words.size()] + u" ";

        // The plain steps.
        std::vector<std::uint8_t> page(pages[record].second.begin(), pages[record].second.end());
        std::vector<std::uint8_t> out;
        std::set<std::vector<std::uint8_t>> seen;
        int anchors = 0;
        ForEachKeyword(keywords, [&](std::u16string_view keyword) {
            std::vector<std::uint8_t> utf8;
            CCodeConverter::Utf16ToUtf8(keyword, utf8, CCodeConverter::kLenient);
            if (!seen.insert(utf8).second) return;
            out.clear();
            ComposePage(page, out, utf8, record % 2, scope, anchors);
            page = out;
        });

        Result r = Build(record, keywords, scope);
        ASSERT_EQ(r.page, Text(out)) << round;
        ASSERT_EQ(r.anchors, anchors) << round;
    }
}

// Tracking hits changes no byte of the page, and the tracked spans name the
// hits in the finished cell: in anchor order, each from its first anchor to
// the end of a highlight. Keywords with ASCII bytes can match inside earlier
// markup (an anchor's own "name"), so for them only the bounds are checked;
// a cell tag hidden in a tag may cut the trail.
TEST_F(ComposerTest, TrackedHitsNameTheirAnchors) {
    const std::vector<std::string> cellPieces = {"甲", "乙", "丙", "b", "<p>", "<i>x</i>", kNoteOpen,
                                                 "</font>", "<x 甲>"};
    const std::vector<std::u16string> words = {u"甲", u"乙", u"甲乙", u"甲*乙", u"?乙", u"*甲", u"丁", u"乙?丙"};
    const std::vector<std::u16string> asciiWords = {u"b", u"name", u"<", u"0000"};
    std::mt19937 rng(23);
    for (int round = 0; round < 600; ++round) {
        std::vector<std::string> pieces;
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) pieces.push_back(cellPieces[rng() % cellPieces.size()]);
        if (rng() % 8 == 0) pieces.insert(pieces.begin() + rng() % (pieces.size() + 1), "<x 甲</TD>");
        std::string cell;
        for (const std::string& piece : pieces) cell += piece;
        const std::string stored = StoredPage("T", cell, cell);
        const int scope = static_cast<int>(rng() % 3);
        std::u16string keywords;
        const bool ascii = rng() % 4 == 0;
        for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) keywords += words[rng() % words.size()] + u" ";
        if (ascii) keywords += asciiWords[rng() % asciiWords.size()];
        SCOPED_TRACE(cell + " scope " + std::to_string(scope));

        HitPageBuilder plain, tracked;
        tracked.TrackHits(true);
        for (HitPageBuilder* builder : {&plain, &tracked}) {
            builder->Start(std::vector<std::uint8_t>(stored.begin(), stored.end()), 1, scope);
            ForEachKeyword(keywords, [&](std::u16string_view keyword) { builder->AddKeyword(keyword); });
        }
        const std::string finalCell = tracked.CellText();
        const std::vector<MarkedHit> hits = tracked.Hits();
        std::vector<std::uint8_t> plainPage, trackedPage;
        ASSERT_EQ(tracked.Finish(trackedPage), plain.Finish(plainPage));
        ASSERT_EQ(trackedPage, plainPage);
        EXPECT_TRUE(plain.Hits().empty());

        const int anchors = tracked.AnchorCount();
        if (hits.empty() && anchors > 0) {
            EXPECT_NE(cell.find("</TD>"), std::string::npos);  // the trail was lost
            continue;
        }
        int next = 0;
        for (const MarkedHit& hit : hits) {
            ASSERT_LE(hit.begin, hit.end);
            ASSERT_LE(hit.end, finalCell.size());
            if (ascii) continue;
            ASSERT_EQ(hit.firstAnchor, next);
            next += hit.anchors;
            ASSERT_EQ(finalCell.compare(hit.begin, A(hit.firstAnchor).size(), A(hit.firstAnchor)), 0);
            ASSERT_EQ(finalCell.compare(hit.end - 4, 4, "</b>"), 0);
        }
        if (!ascii) {
            ASSERT_EQ(next, anchors);
        }
    }
}

}  // namespace
