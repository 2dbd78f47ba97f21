// The TEI importer: the fixture collection (tests/tools/builder/tei/, from
// 論語, 孟子, 道德經, 大學 and 中庸) built into a data set and read back
// through the store, and small trees written by the tests for the order of
// files and folders, the catalogues and what is passed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "build_helpers.h"
#include "search/code_converter.h"
#include "store/page_parser.h"
#include "testlib/temp_dir.h"
#include "tools/builder/natural_order.h"
#include "tools/builder/tei_catalogue.h"
#include "tools/builder/tei_import.h"

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = VELLUMINE_TEI_FIXTURES;

struct Imported {
    bool ok = false;
    std::string error;
    TeiImportStats stats;
    std::vector<std::string> skipped;
};

Imported Import(const fs::path& folder, const fs::path& out, bool keepGoing) {
    static const VariantGroups groups = NoVariantGroups();
    Imported result;
    TeiImportOptions options;
    options.keepGoing = keepGoing;
    options.onSkipped = [&result](const std::string& problem) { result.skipped.push_back(problem); };
    CCollectionWriter writer(groups);
    result.ok = writer.Begin(out, &result.error) &&
                ImportTei(folder, options, writer, &result.stats, &result.error) && writer.Finish(&result.error);
    return result;
}

// The contents, an entry a line: its level's indent, its name and its
// page count.
std::string Contents(const fs::path& set) {
    std::string out;
    for (const ContentsRecord& record : ReadContents(set)) {
        std::vector<std::uint8_t> name;
        CCodeConverter::Utf16ToUtf8(record.name, name, CCodeConverter::kLenient);
        out += std::string(static_cast<std::size_t>(record.level - 1) * 2, ' ') + std::string(name.begin(), name.end()) + " " +
               std::to_string(record.docNo) + "\n";
    }
    return out;
}

// Each stored page as "NUMBER: TEXT CELL", its annotations in 〔〕 for
// their wrapper tags (as the engine splits them), and "MARGIN" after " | ".
std::vector<std::string> Pages(const fs::path& set) {
    std::vector<std::string> out;
    for (const StoredPage& page : ReadPages(set)) {
        const std::string number = page.name.substr(page.name.rfind('\\') + 1, page.name.size() - page.name.rfind('\\') - 5);
        std::vector<HTMLNode> nodes;
        ParsePage(page.bytes, nodes);
        const bool textFirst = std::stoi(number) % 2 == 0;
        std::vector<FilterItem> runs;
        SplitAnnotations(nodes[textFirst ? 1 : 2], runs);
        std::string cell;
        for (const FilterItem& run : runs) cell += run.kind == 1 ? "〔" + run.text + "〕" : run.text;
        out.push_back(number + ": " + cell + " | " + nodes[textFirst ? 2 : 1].text);
    }
    return out;
}

TEST(TeiImport, FixtureCollectionAsTheFilesSayIt) {
    testlib::TempDir out;
    const Imported imported = Import(kFixtures, out.Path(), true);
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(imported.stats.books, 5u);

    // Nested folders are one category each, named through the catalogues
    // (KR3l from KR3's own); a folder no catalogue names keeps its name.
    EXPECT_EQ(Contents(out.Path()),
              "經部·四書類 6\n"
              "  論語 3\n    學而第一 2\n    為政第二 1\n"
              "  孟子 3\n    梁惠王章句上 3\n"
              "子部·道家類 2\n"
              "  道德經 2\n    道德經 2\n"
              "雜纂 2\n"
              "  大學 1\n    大學 1\n"
              "  p10 1\n    p10 1\n");
    const std::vector<std::string> expected = {
        "1: <h4>學而第一</h4><p>子曰〔馬曰子者男子之通稱謂孔子也〕學而時習之，不亦說乎？<br>有朋自遠方來〔包曰同門曰朋〕，"
        "不亦樂乎？<br>人不知而不慍，不亦君子乎？</p> | 論語<br>學而第一<br>1a",
        "2: <p>有子曰：其為人也孝弟，而好犯上者，鮮矣<br>不好犯上，而好作亂者，未之有也。</p><p>子曰：巧言令色，鮮矣仁！</p>"
        " | 論語<br>學而第一<br>1b",
        "1: <h4>為政第二</h4><p>子曰：為政以德〔包曰德者無為猶北辰之不移而眾星共之〕，譬如北辰，<br>居其所而眾星共之。</p>"
        " | 論語<br>為政第二<br>2a",
        "1: <h4>梁惠王章句上</h4> | 孟子<br>梁惠王章句上",
        "2: <p>孟子見梁惠王〔孟子適梁魏惠王禮請孟子見之〕。王曰：叟〔叟長老之稱也〕不遠千里而來，亦將有以利吾國乎？</p>"
        " | 孟子<br>梁惠王章句上<br>1a",
        "3: <p>孟子對曰：王何必曰利？亦有仁義而已矣。</p> | 孟子<br>梁惠王章句上<br>1b",
        "1: <h4>道德經</h4><p>道可道，非常道；<br>名可名，非常名。<br>無名天地之始；<br>有名萬物之母。</p> | 道德經<br>道德經",
        "2: <p>天下皆知美之為美，斯惡已；<br>皆知善之為善，斯不善已。</p> | 道德經<br>道德經<br>2",
        "1: <p>大學之道，在明明德，在親民，在止於至善。</p> | 大學<br>大學",
        "1: <p>天命之謂性，率性之謂道，脩道之謂教。</p> | p10<br>p10",
    };
    EXPECT_EQ(Pages(out.Path()), expected);

    // The malformed file and the two hostile ones are skipped, each named
    // with the place of its problem.
    const std::string folder = (kFixtures / "雜纂").string();
    EXPECT_EQ(imported.skipped,
              (std::vector<std::string>{
                  folder + "/broken.xml:5:28: malformed XML: the end tag does not match the open element",
                  folder + "/laughs.xml:2:1: the DOCTYPE declares entities, which are not read",
                  folder + "/xxe.xml:2:1: the DOCTYPE declares entities, which are not read"}));
    EXPECT_EQ(imported.stats.skipped, 3u);
}

// Without --keep-going the first file that cannot be read ends the import,
// and the target folder keeps what it had.
TEST(TeiImport, MalformedFileStopsTheImport) {
    testlib::TempDir out;
    out.Write("keep.txt", "old");
    const Imported imported = Import(kFixtures, out.Path(), false);
    EXPECT_FALSE(imported.ok);
    EXPECT_EQ(imported.error, (kFixtures / "雜纂" / "broken.xml").string() +
                                  ":5:28: malformed XML: the end tag does not match the open element");
    EXPECT_TRUE(imported.skipped.empty());
    const auto files = Snapshot(out.Path());
    EXPECT_EQ(files.at("keep.txt"), "old");
    for (const char* name : CCollectionWriter::kFileNames) EXPECT_EQ(files.count(name), 0u) << name;
}

std::string Book(const std::string& text) {
    return "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><body><p>" + text + "</p></body></text></TEI>";
}

class TeiTree : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((m_tree.Path() / relative).parent_path());
        m_tree.Write(relative, text);
    }
    Imported Import(bool keepGoing = false) { return ::Import(m_tree.Path(), m_out.Path(), keepGoing); }

    testlib::TempDir m_tree, m_out;
};

// Books of the top folder are a category named for it; files and folders
// come in natural order, a folder's books before its subfolders; what is
// hidden, not *.xml, or reached through a link to a folder is passed over.
TEST_F(TeiTree, OrderOfFilesAndFoldersAndWhatIsPassedOver) {
    Write("卷10.xml", Book("十"));
    Write("卷2.xml", Book("二"));
    Write("Upper.XML", Book("大"));
    Write("notes.txt", "not a book");
    Write(".hidden.xml", "<not even XML");
    Write(".git/x.xml", "<not even XML");
    Write("b/卷1.xml", Book("乙"));
    Write("a10/卷1.xml", Book("甲十"));
    Write("a9/卷1.xml", Book("甲九"));
    fs::create_directory_symlink(m_tree.Path() / "b", m_tree.Path() / "c");
    const Imported imported = Import();
    ASSERT_TRUE(imported.ok) << imported.error;
    const std::string top = m_tree.Path().filename().string();
    EXPECT_EQ(Contents(m_out.Path()), top + " 3\n  Upper 1\n    Upper 1\n  卷2 1\n    卷2 1\n  卷10 1\n    卷10 1\n"
                                              "a9 1\n  卷1 1\n    卷1 1\n"
                                              "a10 1\n  卷1 1\n    卷1 1\n"
                                              "b 1\n  卷1 1\n    卷1 1\n");
}

// A folder's name comes from the nearest catalogue that lists its code,
// its own first: the top folder's too.
TEST_F(TeiTree, CataloguesNameFoldersNearestFirst) {
    const std::string top = m_tree.Path().filename().string();
    Write("catalogue.tsv", top + "\t總集\nA\t甲部\nB\t乙部\nA1\t外\n");
    Write("A/catalogue.tsv", "A1\t內\n");
    Write("書.xml", Book("文"));
    Write("A/A1/書.xml", Book("文"));
    Write("B/書.xml", Book("文"));
    Write("B/A1/書.xml", Book("文"));
    const Imported imported = Import();
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(Contents(m_out.Path()), "總集 1\n  書 1\n    書 1\n"
                                      "甲部·內 1\n  書 1\n    書 1\n"
                                      "乙部 1\n  書 1\n    書 1\n"
                                      "乙部·外 1\n  書 1\n    書 1\n");
}

// A catalogue that cannot be read is a file that cannot be read: it stops
// the import, or with --keep-going is skipped (its folders keep their
// codes).
TEST_F(TeiTree, BadCatalogue) {
    Write("catalogue.tsv", "A\t甲部\nB 乙部\n");
    Write("A/書.xml", Book("文"));
    const std::string problem = (m_tree.Path() / "catalogue.tsv").string() + ":2:1: expected CODE<TAB>NAME";
    Imported imported = Import();
    EXPECT_FALSE(imported.ok);
    EXPECT_EQ(imported.error, problem);
    imported = Import(true);
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(imported.skipped, std::vector<std::string>{problem});
    EXPECT_EQ(Contents(m_out.Path()), "A 1\n  書 1\n    書 1\n");
}

TEST_F(TeiTree, NothingToImport) {
    const std::string top = m_tree.Path().string();
    Imported imported = Import();
    EXPECT_EQ(imported.error, top + ": no TEI file (*.xml) found");
    Write("a/bad.xml", "<TEI>");
    imported = Import(true);
    EXPECT_FALSE(imported.ok);
    EXPECT_EQ(imported.error, top + ": no file could be read as a book");
    EXPECT_EQ(imported.skipped.size(), 1u);
    imported = ::Import(m_tree.Path() / "a" / "bad.xml", m_out.Path(), false);
    EXPECT_EQ(imported.error, (m_tree.Path() / "a" / "bad.xml").string() + ": not a folder");
}

TEST(TeiImport, NaturalOrder) {
    // Each name comes before the next: numbers by their value, names equal
    // but for leading zeros by their bytes.
    const std::vector<std::string> names = {
        "", "0", "00", "01", "1", "2", "9", "010", "10", "99999999999999999998", "99999999999999999999",
        "100000000000000000000", "A", "B", "KR1", "KR1a", "KR1a2", "KR1a10", "KR1b", "KR2", "KR10", "a", "a1b",
        "a01c", "卷2", "卷10", "卷十",
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            EXPECT_EQ(NaturalLess(names[i], names[j]), i < j) << names[i] << " / " << names[j];
        }
    }
}

TEST(TeiImport, CatalogueLines) {
    const struct {
        const char* what;
        std::string text;
        std::map<std::string, std::string> names;
        std::string problem;  // "LINE:COLUMN: message" when refused
    } cases[] = {
        {"entries, comments, empty lines, CRLF, a byte order mark, spaces and extra fields",
         "\xEF\xBB\xBF# codes\r\nKR1\t經部\r\n\r\n  KR1a \t 易類 \textra\n   \nKR3\t子部",
         {{"KR1", "經部"}, {"KR1a", "易類"}, {"KR3", "子部"}},
         ""},
        {"no tab", "KR1\t經部\nKR2 史部\n", {}, "2:1: expected CODE<TAB>NAME"},
        {"no code", "\t經部\n", {}, "1:1: expected CODE<TAB>NAME"},
        {"no name", "KR1\t \n", {}, "1:5: no name for the code \"KR1\""},
        {"a code twice", "KR1\t經部\nKR2\t史部\nKR1\t集部\n", {}, "3:1: the code \"KR1\" is listed again (first on line 1)"},
        {"not UTF-8", "KR1\t經\xff\n", {}, "1:6: not valid UTF-8"},
        {"a control character", "KR1\t經\x01部\n", {}, "1:6: control character U+0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> names;
        TextProblem problem;
        const bool read = ReadCatalogue(c.text, &names, &problem);
        EXPECT_EQ(read, c.problem.empty());
        if (read) EXPECT_EQ(names, c.names);
        else EXPECT_EQ(std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.message, c.problem);
    }
}

}  // namespace
