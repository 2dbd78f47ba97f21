// One TEI file read as a book: what becomes a volume, a page, a block, a
// line end and an annotation, the title, and the files refused (with the
// line and column of the problem), hostile ones among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/builder/tei_book.h"
#include "tools/builder/tei_xml.h"

namespace {

// A TEI document with `body` as the content of <text><body> and `titles`
// as that of <teiHeader><fileDesc><titleStmt>.
std::string Tei(const std::string& body, const std::string& titles = "<title>書</title>") {
    // The header also carries 公有 in its publicationStmt. None of the expected renderings contain
    // it, so header text never enters a page.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI xmlns=\"http://www.tei-c.org/ns/1.0\">"
           "<teiHeader><fileDesc><titleStmt>" +
           titles +
           "</titleStmt><publicationStmt><p>公有</p></publicationStmt></fileDesc></teiHeader>"
           "<text><body>" +
           body + "</body></text></TEI>";
}

// The book in a line a page: the volume's name on a line of its own, then
// each page's title and its blocks, "H:" a heading, "P:" a paragraph;
// annotation runs in 〔〕, a line end as "/".
std::string Render(const TeiBook& book) {
    // The rendering starts with the book title, then lists each volume by name, with its pages
    // indented two spaces. The first case, for example, renders as "書", "書", "  書 1: P:甲" on
    // separate lines.
    std::string out = book.title + "\n";
    for (const TeiVolume& volume : book.volumes) {
        out += volume.name + "\n";
        for (const SourcePage& page : volume.pages) {
            out += "  " + page.title + ":";
            for (const SourceBlock& block : page.body) {
                out += block.kind == SourceBlock::kHeading ? " H:" : " P:";
                for (const SourceRun& run : block.runs) {
                    out += run.annotation ? "〔" + run.text + "〕" : run.text;
                    // A "/" follows the run whose lineEnd is set, so 甲乙/丙 means a line ends after
                    // the run 甲乙.
                    if (run.lineEnd) out += "/";
                }
            }
            out += "\n";
        }
    }
    return out;
}

std::string Read(const std::string& text, const std::string& fallback = "file") {
    TeiBook book;
    TextProblem problem;
    // A refusal comes back as text ("refused: " and the problem described for f.xml), so a case
    // that expects a book fails on a string compare instead of aborting.
    if (!ReadTeiBook(text, fallback, &book, &problem)) return "refused: " + problem.Describe("f.xml");
    return Render(book);
}

// Page titles come from the volume and the break's n. In the first case the text before any break
// becomes page "書 1", and the breaks n="1a" and n="1b" name the two pages that follow.
TEST(TeiBook, VolumesPagesBlocksLinesAndAnnotations) {
    const struct {
        const char* what;
        std::string text, expected;
    } cases[] = {
        {"a book without volume divisions is one volume named for the book; text before the first break "
         "is a first page",
         Tei("<p>甲</p><pb n=\"1a\"/><p>乙</p><pb n=\"1b\"/><p>丙</p>"),
         "書\n書\n  書 1: P:甲\n  書 1a: P:乙\n  書 1b: P:丙\n"},
        {"volumes are the outermost divisions with a head; the heads are headings in the text",
         Tei("<div><pb n=\"1a\"/><head>卷一</head><p>甲</p><div><head>節</head><p>乙</p></div></div>"
             "<div><head>卷二</head><p>丙</p></div>"),
         "書\n卷一\n  卷一 1a: H:卷一 P:甲 H:節 P:乙\n卷二\n  卷二 1: H:卷二 P:丙\n"},
        {"an outer division without a head leaves the volumes to the inner ones",
         Tei("<div type=\"book\"><div><head>上</head><p>甲</p></div><div><head>下</head><p>乙</p></div></div>"),
         "書\n上\n  上 1: H:上 P:甲\n下\n  下 1: H:下 P:乙\n"},
        {"a break between volumes begins the next; a volume does not end with a blank page",
         Tei("<div><pb n=\"1a\"/><head>一</head><p>甲</p><pb n=\"1b\"/></div><pb n=\"2a\"/>"
             "<div><head>二</head><p>乙</p><pb n=\"2b\"/></div><div><pb n=\"3a\"/><head>三</head><p>丙</p></div>"),
         "書\n一\n  一 1a: H:一 P:甲\n二\n  二 2a: H:二 P:乙\n三\n  三 3a: H:三 P:丙\n"},
        {"a blank leaf between two breaks is a page; a break at the end of the book is none",
         Tei("<pb n=\"1\"/><p>甲</p><pb n=\"2\"/><pb n=\"3\"/><p>乙</p><pb n=\"4\"/>"),
         "書\n書\n  書 1: P:甲\n  書 2:\n  書 3: P:乙\n"},
        {"text before the first volume is a volume of its own, named by its heading or 卷首; text after a "
         "volume joins it",
         Tei("<p>序文</p><div><head>一</head><p>甲</p></div><p>跋</p>"),
         "書\n卷首\n  卷首 1: P:序文\n一\n  一 1: H:一 P:甲 P:跋\n"},
        {"... named by its heading when it has one",
         Tei("<head>序</head><p>序文</p><div><head>一</head><p>甲</p></div>"),
         "書\n序\n  序 1: H:序 P:序文\n一\n  一 1: H:一 P:甲\n"},
        {"lines end at lb, pc n=\"lb\" and each l, only after text: a first break, or a second in a row, "
         "makes no empty line",
         Tei("<p><lb/>甲乙<lb/><lb/>丙<pc n=\"lb\"/>丁<lb/></p><lg><l>戊</l><l>己</l></lg>"),
         "書\n書\n  書 1: P:甲乙/丙/丁 P:戊/己\n"},
        {"notes, inline notes and elements of a commentary type are annotations, also across a line end",
         Tei("<p>甲<note>注</note>乙<note place=\"inline\">夾注</note><seg type=\"commentary\">疏</seg>丙"
             "<note type=\"inline\">注<lb/>續</note>丁</p>"),
         "書\n書\n  書 1: P:甲〔注〕乙〔夾注疏〕丙〔注〕/〔續〕丁\n"},
        {"punctuation and unknown elements keep their text; white space stays only between Latin words",
         Tei("<p>\n  甲<pc>，</pc><unclear>乙</unclear>\n  <hi rend=\"x\">丙</hi> Latin  words\n here<g "
             "ref=\"#x\"/>。</p>"),
         "書\n書\n  書 1: P:甲，乙丙Latin words here。\n"},
        {"running heads are left out; of alternatives the corrected, regular, expanded form or the lemma",
         Tei("<p>甲<fw type=\"header\">頁眉</fw><choice><sic>誤</sic><corr>正</corr></choice>"
             "<choice><orig>舊</orig><reg>新</reg></choice><choice><abbr>略</abbr><expan>全</expan></choice>"
             "<choice><unclear>一</unclear><unclear>二</unclear></choice>"
             "<app><lem>底</lem><rdg>異</rdg></app><app><rdg>本</rdg><rdg>他</rdg></app></p>"),
         "書\n書\n  書 1: P:甲正新全一底本\n"},
        {"only the page breaks of the first edition named count",
         Tei("<pb ed=\"A\" n=\"1\"/><p>甲</p><pb ed=\"B\" n=\"x\"/><p>乙<lb ed=\"B\"/>丙</p><pb n=\"2\"/>"
             "<p>丁</p><pb ed=\"A\" n=\"3\"/><p>戊</p>"),
         "書\n書\n  書 1: P:甲 P:乙丙\n  書 2: P:丁\n  書 3: P:戊\n"},
        {"a block broken by a page goes on, of its kind, on the next",
         Tei("<pb n=\"1\"/><head>題<pb n=\"2\"/>目</head><p>甲<lb/>乙<pb n=\"3\"/>丙</p>"),
         "書\n書\n  書 1: H:題\n  書 2: H:目 P:甲/乙\n  書 3: P:丙\n"},
        {"a volume whose head has no text is named by its place among the volume divisions",
         Tei("<p>序</p><div><head>一</head></div><div><head><note>注</note></head><p>甲</p></div>"),
         "書\n卷首\n  卷首 1: P:序\n一\n  一 1: H:一\n卷二\n  卷二 1: H:〔注〕 P:甲\n"},
        {"a book without text is one empty volume, named for the book", Tei(""), "書\n書\n"},
        {"only <text> is read; elements in any namespace by their local name",
         "<t:TEI xmlns:t=\"http://www.tei-c.org/ns/1.0\"><t:teiHeader><t:fileDesc><t:titleStmt>"
         "<t:title>名</t:title></t:titleStmt></t:fileDesc></t:teiHeader><t:facsimile><t:p>影</t:p>"
         "</t:facsimile><t:text><t:body><t:div><t:head>卷</t:head><t:p>文<t:note>注</t:note></t:p></t:div>"
         "</t:body></t:text></t:TEI>",
         "名\n卷\n  卷 1: H:卷 P:文〔注〕\n"},
    };
    // The trace carries each case's description, so a failure names the rule that broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text), c.expected);
    }
}

TEST(TeiBook, TitleFromTheHeaderElseTheFirstHeadElseTheFileName) {
    const struct {
        const char* what;
        std::string text, title;
    } cases[] = {
        {"the main title", Tei("<p>甲</p>", "<title>Lunyu</title><title type=\"main\">論語</title>"), "論語"},
        {"else the first title, its notes left out and its white space as in the text",
         Tei("<p>甲</p>", "<title>\n  論語 <note>注</note>\n</title><title>二</title>"), "論語"},
        {"no title: the first head", Tei("<p>甲</p><div><head>學而</head></div>", ""), "學而"},
        {"an empty title: the first head", Tei("<head>道德經</head><p>甲</p>", "<title/>"), "道德經"},
        {"neither: the file's name", Tei("<p>甲</p>", ""), "file"},
    };
    // The fallback name "file" is what the last case expects when there is neither a title nor a
    // head.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TeiBook book;
        TextProblem problem;
        ASSERT_TRUE(ReadTeiBook(c.text, "file", &book, &problem)) << problem.message;
        EXPECT_EQ(book.title, c.title);
    }
}

// A page's title names its volume and its page break's n (or its place in
// the volume); its margin the book, the volume and the n.
TEST(TeiBook, PageTitlesAndMargins) {
    // The break's n, written " 1b ", shows up trimmed as 1b in both the title and the margin. The
    // first page has no break, so its title takes 1 from its place and its margin has only two
    // lines.
    TeiBook book;
    TextProblem problem;
    ASSERT_TRUE(ReadTeiBook(Tei("<div><head>學而</head><p>甲</p><pb n=\" 1b \"/><p>乙</p></div>", "<title>論語</title>"),
                            "file", &book, &problem));
    ASSERT_EQ(book.volumes.size(), 1u);
    const std::vector<SourcePage>& pages = book.volumes[0].pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, "學而 1");
    EXPECT_EQ(pages[0].margin, "論語\n學而");
    EXPECT_EQ(pages[1].title, "學而 1b");
    EXPECT_EQ(pages[1].margin, "論語\n學而\n1b");
}

// The position of the `n`-th (from 0) occurrence of `what` in `text`, as
// {line, column} counted in characters.
std::pair<std::size_t, std::size_t> Place(const std::string& text, const std::string& what, std::size_t n = 0) {
    // Each further step searches from one past the previous find. ProblemAt then turns the byte
    // offset into a line and column, so expected places stay correct for strings built in loops.
    std::size_t at = text.find(what);
    while (n-- > 0) at = text.find(what, at + 1);
    const TextProblem problem = ProblemAt(text, at, "");
    return {problem.line, problem.column};
}

TEST(TeiBook, RefusedFilesSayWhereAndWhy) {
    // TEI plus 300 nested <hi> goes deeper than 256. Occurrence 255 (counting from 0) of <hi> is
    // the 256th <hi> and, with TEI, the 257th element, the first one past the limit.
    std::string deep = "<TEI>";
    for (int i = 0; i < 300; ++i) deep += "<hi>";
    for (int i = 0; i < 300; ++i) deep += "</hi>";
    deep += "</TEI>";
    std::string unclosed = "<TEI>";
    for (int i = 0; i < 1000000; ++i) unclosed += "<hi>";
    // kMaxTeiVolumePages + 1 breaks, each followed by 甲, with no text before the first. The break
    // at index kMaxTeiVolumePages is the one that starts the page past the limit, and that is
    // where the refusal is placed.
    std::string pages = "<TEI><text><body>";
    for (std::size_t i = 0; i <= kMaxTeiVolumePages; ++i) pages += "<pb/>甲";
    pages += "</body></text></TEI>";
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE TEI [\n <!ENTITY a \"aaaaaaaaaa\">\n"
        " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
        "<TEI><text><body><p>&c;</p></body></text></TEI>";
    // Places are counted from 1 and columns in characters. "<TEI>\n甲\xff" is placed at {2, 2}: 甲
    // is three bytes but one column, and the bad byte follows it.
    const struct {
        const char* what;
        std::string text;
        std::pair<std::size_t, std::size_t> place;
        std::string message;
    } cases[] = {
        {"an end tag that does not match", "<TEI>\n<text><body><p>甲</div>", {2, 17},
         "malformed XML: the end tag does not match the open element"},
        {"cut short", "<TEI><text>\n<body>", {2, 7}, "malformed XML: the file ends before every element is closed"},
        {"a bad attribute", "<TEI>\n  <pb n=1a/></TEI>", {2, 9}, "malformed XML: bad attribute"},
        {"not UTF-8", "<TEI>\n甲\xff</TEI>", {2, 2}, "not valid UTF-8"},
        {"another encoding declared", "\n<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TEI>\xd5\xe2</TEI>", {2, 1},
         "the file declares the encoding GBK; only UTF-8 is read"},
        {"a control character", "<TEI>\n甲\x01</TEI>", {2, 2}, "the character U+0001 is not allowed in XML"},
        {"a NUL byte", std::string("<TEI>\0</TEI>", 12), {1, 6}, "the character U+0000 is not allowed in XML"},
        {"a character reference to a surrogate", "<TEI><text><body><p>甲&#xD800;</p></body></text></TEI>", {1, 21},
         "a character reference names a character XML does not allow"},
        {"a character reference to a control character", "<TEI><text><body><p>&#1;</p></body></text></TEI>", {1, 21},
         "a character reference names a character XML does not allow"},
        {"entity expansion (billion laughs)", laughs, {2, 1}, "the DOCTYPE declares entities, which are not read"},
        {"an external entity", "<!DOCTYPE TEI [<!ENTITY p SYSTEM \"file:///etc/passwd\">]>\n<TEI>&p;</TEI>", {1, 1},
         "the DOCTYPE declares entities, which are not read"},
        {"a parameter entity", "<!DOCTYPE TEI [<!ENTITY % p SYSTEM \"http://example.com/\"> %p;]><TEI/>", {1, 1},
         "the DOCTYPE declares entities, which are not read"},
        {"deep nesting", deep, Place(deep, "<hi>", 255), "elements nested deeper than 256"},
        {"deep nesting, never closed", unclosed, {1, unclosed.size() + 1},
         "malformed XML: the file ends before every element is closed"},
        {"another root", "<html><body/></html>", {1, 1}, "the root element is <html>, not <TEI>"},
        {"two roots", "<TEI/>\n<TEI/>", {2, 1}, "a second root element <TEI>"},
        {"nothing", "", {1, 1}, "no root element"},
        {"too many pages for a volume", pages, Place(pages, "<pb/>", kMaxTeiVolumePages),
         "more than 65,535 pages in one volume"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TeiBook book;
        TextProblem problem;
        // The refusal is asserted first, so the message and place are only checked on a file that
        // was actually refused.
        ASSERT_FALSE(ReadTeiBook(c.text, "file", &book, &problem));
        EXPECT_EQ(problem.message, c.message);
        EXPECT_EQ(std::make_pair(problem.line, problem.column), c.place);
    }
}

// A DOCTYPE naming an outside DTD is read without it: nothing is loaded.
TEST(TeiBook, OutsideDtdIsNeverLoaded) {
    // The header has no title and the text has no head, so the fallback "file" names both the book
    // and its one volume, and the text is still read.
    EXPECT_EQ(Read("<!DOCTYPE TEI SYSTEM \"/etc/passwd\">\n<TEI><text><body><p>甲</p></body></text></TEI>"),
              "file\nfile\n  file 1: P:甲\n");
}

}  // namespace
