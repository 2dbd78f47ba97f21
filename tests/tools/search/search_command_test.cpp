#include "tools/search/search_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <sstream>
#include <streambuf>
#include <utility>

#include "search/contents.h"
#include "search/mini_data_set.h"
#include "testlib/contents_fixture.h"
#include "testlib/store_fixture.h"
#include "tools/search/search_messages.h"

namespace {

using nlohmann::json;

// Two volumes: pages 0-1 are 集部/詩/卷一 (numbers 1, 2), pages 2-3 are
// 集部/詩/卷二 (numbers 5, 6); page 4 lies outside the contents.
class SearchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        testlib::WriteMiniDataSet(dir, {u"明月", u"春風", u"明月明月", u"故鄉", u"明月"}, {{0x660E, 0x6719}});
        std::vector<std::uint8_t> bytes;
        auto add = [&](const std::u16string& name, int level, int docID, int docNo, int first) {
            std::uint8_t record[kContentsRecordSize];
            EncodeContentsRecord({name, level, docID, docNo, static_cast<std::uint16_t>(first)}, record);
            bytes.insert(bytes.end(), record, record + kContentsRecordSize);
        };
        add(u"集部", 1, 1, 4, 1);
        add(u"詩", 2, 1, 4, 1);
        add(u"卷一", 3, 1, 2, 1);
        add(u"卷二", 3, 3, 2, 5);
        dir.Write("dwtk.dir", bytes);
        options.data = dir.Path();
        options.language = Language::kJapanese;
    }
    int Run() {
        out.str("");
        err.str("");
        return RunSearchCommand(options, out, err);
    }
    testlib::TempDir dir;
    SearchOptions options;
    std::ostringstream out, err;
};

TEST_F(SearchCommand, JsonResults) {
    options.format = OutputFormat::kJson;
    options.keyword = "明月　故鄉";  // an ideographic space separates words too
    options.orMode = true;
    ASSERT_EQ(Run(), kExitOk) << err.str();
    json result = json::parse(out.str());
    EXPECT_EQ(result["keyword"], "明月\u3000故鄉");
    json expected = json::parse(R"([
        {"page":0,"hits":1,"category":"集部","book":"詩","volume":"卷一","number":1},
        {"page":2,"hits":2,"category":"集部","book":"詩","volume":"卷二","number":5},
        {"page":4,"hits":1,"category":null,"book":null,"volume":null,"number":null},
        {"page":3,"hits":1,"category":"集部","book":"詩","volume":"卷二","number":6}])");
    EXPECT_EQ(result["pages"], expected);

    options.within = "集部/詩/卷二";
    ASSERT_EQ(Run(), kExitOk);
    result = json::parse(out.str());
    ASSERT_EQ(result["pages"].size(), 2u);
    EXPECT_EQ(result["pages"][0]["page"], 2);
    EXPECT_EQ(result["pages"][1]["page"], 3);
}

// The totals sentence goes to `err` after the rows, or with --summary ends
// the output; a search that finds nothing says so in its exit code.
TEST_F(SearchCommand, TextResultsAndErrors) {
    options.keyword = "明月";
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_NE(out.str().find("2\t2\t集部\t詩\t卷二\t5\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("全部で"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "全部で 3 頁で、4 箇所でした。\n");
    const std::string rows = out.str();
    options.summaryInOutput = true;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), rows + "全部で 3 頁で、4 箇所でした。\n");
    EXPECT_EQ(err.str(), "");
    options.summaryInOutput = false;

    options.keyword = "秋雨";
    EXPECT_EQ(Run(), kExitNotFound);
    EXPECT_EQ(out.str(), "頁索引\t箇所\t類別\t書名\t巻\t頁\n");
    EXPECT_EQ(err.str(), "全部で 0 頁で、0 箇所でした。\n");

    options.keyword = "明月1";
    EXPECT_EQ(Run(), kExitUsage);
    EXPECT_NE(err.str().find("明月1"), std::string::npos);

    options.keyword = "明月";
    options.within = "集部/無い";
    EXPECT_EQ(Run(), kExitUsage);
    EXPECT_EQ(err.str(), "vellumine-search: 目録に「集部/無い」はありません。\n");
    options.language = Language::kEnglish;
    EXPECT_EQ(Run(), kExitUsage);
    EXPECT_EQ(err.str(), "vellumine-search: the contents have no \"集部/無い\"\n");

    options.within.clear();
    options.data = dir.Path() / "missing";
    EXPECT_EQ(Run(), kExitNoData);
    EXPECT_EQ(err.str(), "vellumine-search: データを開けませんでした。\n" +
                             (dir.Path() / "missing" / "Index-idx.h").string() + ": ファイルがありません。\n");
}

TEST_F(SearchCommand, ShowPage) {
    options.showPage = 3;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), "<title>t</title><TD>故鄉</TD><TD></TD>");
    // Highlighted: the result page with its anchors, their number on err.
    // Page 3 is numbered 4: its text is in the first cell.
    options.highlight = "故鄉 故";
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(err.str(), "2\n");
    // Both hits start at 故: two anchors there, one mark over both.
    EXPECT_NE(out.str().find("<a name=\"0000\"></a><a name=\"0001\"></a><b style='color:red;background:#D9D9D9;'>"
                             "故鄉</b>"),
              std::string::npos) << out.str();
    options.highlight.reset();

    options.showPage = 5;
    EXPECT_EQ(Run(), kExitUsage);
    EXPECT_EQ(err.str(), "vellumine-search: 頁索引 5 はありません（0 から 4 まで）。\n");
    options.showPage = -1;
    EXPECT_EQ(Run(), kExitUsage);

    // As JSON: the page's HTML in one object, the anchors' number in it.
    options.format = OutputFormat::kJson;
    options.showPage = 3;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), "{\"page\":3,\"html\":\"<title>t</title><TD>故鄉</TD><TD></TD>\"}\n");
    options.highlight = "故鄉 故";
    options.format = OutputFormat::kJsonLines;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(err.str(), "");
    const json page = json::parse(out.str());
    EXPECT_EQ(page["page"], 3);
    EXPECT_EQ(page["anchors"], 2);
    EXPECT_NE(page["html"].get<std::string>().find("故鄉</b>"), std::string::npos) << out.str();
}

// Text that is not UTF-8 (a terminal in another encoding) is refused with
// the place of the first bad byte, never searched as U+FFFD.
TEST_F(SearchCommand, KeywordsThatAreNotUtf8AreRefused) {
    const struct {
        const char* what;
        std::string keyword, highlight, within;
        bool show;
    } cases[] = {
        {"a Shift_JIS keyword", "\x96\xBE\x8C\x8E", "", "", false},
        {"a cut sequence", "明\xE6\x9C", "", "", false},
        {"an encoded surrogate", "\xED\xA0\x80", "", "", false},
        {"a bad --within", "明月", "", "集部/\xFF", false},
        {"a bad --highlight", "", "故\xC0\x80", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options = {};
        options.data = dir.Path();
        options.keyword = c.keyword;
        options.within = c.within;
        if (!c.highlight.empty()) options.highlight = c.highlight;
        options.language = Language::kJapanese;
        if (c.show) options.showPage = 3;
        EXPECT_EQ(Run(), kExitUsage);
        EXPECT_NE(err.str().find("UTF-8 として読めません"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// Output that stops going out after `room` bytes, as on a full disk.
class FullDevice : public std::streambuf {
public:
    explicit FullDevice(std::size_t room) : m_room(room) {}
    std::string written;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto taken = static_cast<std::streamsize>(std::min<std::size_t>(m_room, static_cast<std::size_t>(n)));
        written.append(s, static_cast<std::size_t>(taken));
        m_room -= static_cast<std::size_t>(taken);
        return taken;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t m_room;
};

// A write that fails is a failed run, whatever the output and wherever the
// output stops; output that fits is the same as in a string.
TEST_F(SearchCommand, WriteErrorFailsTheRun) {
    struct Case {
        OutputFormat format;
        std::optional<long long> show;
        std::optional<std::size_t> context = {};
        std::optional<HitGrouping> by = {};
    } outputs[] = {{OutputFormat::kText, {}},
                   {OutputFormat::kJson, {}},
                   {OutputFormat::kJsonLines, {}},
                   {OutputFormat::kText, 3},
                   {OutputFormat::kText, {}, 2},
                   {OutputFormat::kJson, {}, 2},
                   {OutputFormat::kJsonLines, {}, 2},
                   {OutputFormat::kText, {}, {}, HitGrouping::kVolume},
                   {OutputFormat::kJson, {}, {}, HitGrouping::kBook},
                   {OutputFormat::kJsonLines, {}, {}, HitGrouping::kBook}};
    for (const Case& c : outputs) {
        options.keyword = "明月";
        options.format = c.format;
        options.showPage = c.show;
        options.context = c.context;
        options.by = c.by;
        ASSERT_EQ(Run(), kExitOk);
        const std::string whole = out.str();
        const std::string wholeErrors = err.str();
        for (std::size_t room : {std::size_t{0}, std::size_t{10}, whole.size() - 1, whole.size()}) {
            SCOPED_TRACE(whole.substr(0, 20) + " room " + std::to_string(room));
            FullDevice device(room);
            std::ostream stream(&device);
            std::ostringstream errors;
            const int code =
                FinishOutput(stream, errors, options.language, RunSearchCommand(options, stream, errors));
            EXPECT_EQ(device.written, whole.substr(0, room));
            if (room < whole.size()) {
                EXPECT_EQ(code, kExitWriteError);
                EXPECT_NE(errors.str().find("vellumine-search: 出力を書き込めませんでした。\n"), std::string::npos)
                    << errors.str();
            } else {
                EXPECT_EQ(code, kExitOk);
                EXPECT_EQ(errors.str(), wholeErrors);
            }
        }
    }
}

// The fixture's pages again with the text in both cells, so that every
// result page marks its hits whatever its number's parity.
void TextInBothCells(const testlib::TempDir& dir) {
    std::vector<std::pair<std::string, std::string>> pages;
    const char* texts[] = {"明月", "春風", "明月明月", "故鄉", "明月"};
    for (int p = 0; p < 5; ++p)
        pages.push_back({"b\\v\\" + std::to_string(p + 1) + ".htm",
                         std::string("<title>t</title><TD>") + texts[p] + "</TD><TD>" + texts[p] + "</TD>"});
    testlib::WriteTextStore(dir, "Index", pages);
}

// Every line that does not start with a tab: the output without --context.
std::string WithoutHitLines(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.empty() || line[0] != '\t') out += line + "\n";
    return out;
}

TEST_F(SearchCommand, HitsInContext) {
    TextInBothCells(dir);
    options.keyword = "明月";
    ASSERT_EQ(Run(), kExitOk);
    const std::string plain = out.str(), plainJson = [&] {
        options.format = OutputFormat::kJson;
        Run();
        options.format = OutputFormat::kText;
        return out.str();
    }();

    options.context = 1;
    ASSERT_EQ(Run(), kExitOk) << err.str();
    EXPECT_EQ(out.str(),
              "頁索引\t箇所\t類別\t書名\t巻\t頁\n"
              "0\t1\t集部\t詩\t卷一\t1\n"
              "\t【明月】\n"
              "2\t2\t集部\t詩\t卷二\t5\n"
              "\t【明月】明\n"
              "\t月【明月】\n"
              "4\t1\t\t\t\t\n"
              "\t【明月】\n");
    EXPECT_EQ(err.str(), "全部で 3 頁で、4 箇所でした。\n");
    EXPECT_EQ(WithoutHitLines(out.str()), plain);

    options.format = OutputFormat::kJson;
    ASSERT_EQ(Run(), kExitOk);
    json result = json::parse(out.str());
    EXPECT_EQ(result["pages"][1]["snippets"],
              json::parse(R"([{"left":"","hit":"明月","right":"明"},{"left":"月","hit":"明月","right":""}])"));
    // Without the snippets, the pages are those of the output without --context.
    for (auto& page : result["pages"]) page.erase("snippets");
    EXPECT_EQ(result, json::parse(plainJson));

    // One page: its hits, one a line or as JSON.
    options.format = OutputFormat::kText;
    options.showPage = 2;
    options.highlight = "明月";
    options.context = 0;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), "【明月】\n【明月】\n");
    options.format = OutputFormat::kJson;
    options.context = 5;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(json::parse(out.str()),
              json::parse(R"({"page":2,"snippets":[{"left":"","hit":"明月","right":"明月"},{"left":"明月","hit":"明月","right":""}]})"));
}

TEST_F(SearchCommand, CountsByGroup) {
    struct Case {
        std::string keyword;
        HitGrouping by;
        GroupOrder order;
        std::string within;
        std::string text;
        int code = kExitOk;
    } cases[] = {
        {"明月", HitGrouping::kVolume, GroupOrder::kMostHits, "",
         "類別\t書名\t巻\t頁数\t箇所\n集部\t詩\t卷二\t1\t2\n集部\t詩\t卷一\t1\t1\n\t\t\t1\t1\n"},
        {"明月", HitGrouping::kVolume, GroupOrder::kContents, "",
         "類別\t書名\t巻\t頁数\t箇所\n集部\t詩\t卷一\t1\t1\n集部\t詩\t卷二\t1\t2\n\t\t\t1\t1\n"},
        {"明月", HitGrouping::kCategory, GroupOrder::kMostHits, "", "類別\t頁数\t箇所\n集部\t2\t3\n\t1\t1\n"},
        {"明月 故鄉", HitGrouping::kBook, GroupOrder::kMostHits, "", "類別\t書名\t頁数\t箇所\n",
         kExitNotFound},  // no page has both
    };
    for (const Case& c : cases) {
        options.keyword = c.keyword;
        options.by = c.by;
        options.order = c.order;
        options.within = c.within;
        ASSERT_EQ(Run(), c.code) << err.str();
        EXPECT_EQ(out.str(), c.text) << c.keyword;
        EXPECT_EQ(err.str().rfind("全部で", 0), 0u) << c.keyword;  // the totals line
    }
    // The totals line is the search's; the range, mode and parts are honoured.
    options.keyword = "明月 故鄉";
    options.orMode = true;
    options.within = "集部/詩/卷二";
    options.by = HitGrouping::kBook;
    options.summaryInOutput = true;  // --summary: the totals line ends the output
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), "類別\t書名\t頁数\t箇所\n集部\t詩\t2\t3\n全部で 2 頁で、3 箇所でした。\n");
    EXPECT_EQ(err.str(), "");

    options.within.clear();
    options.format = OutputFormat::kJson;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(json::parse(out.str()), json::parse(R"({"keyword":"明月　故鄉","groups":[
        {"category":"集部","book":"詩","pages":3,"hits":4},
        {"category":null,"book":null,"pages":1,"hits":1}]})"));
}

// The lines of `text`, each of which must be a JSON value on its own and
// end with a newline.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> lines;
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// JSON Lines: the rows of the JSON document, one a line, in its order, then
// a summary whose totals are those of the rows.
TEST_F(SearchCommand, JsonLinesHoldTheJsonRows) {
    TextInBothCells(dir);
    struct Case {
        std::string keyword;
        bool orMode = false;
        std::string within = {};
        std::optional<std::size_t> context = {};
    } cases[] = {
        {"明月"},
        {"明月　故鄉", true},
        {"明月 故鄉", true, "集部/詩/卷二"},
        {"明月", false, "", 1},
        {"明月 故鄉"},  // no page has both: the summary alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        options.keyword = c.keyword;
        options.orMode = c.orMode;
        options.within = c.within;
        options.context = c.context;
        options.format = OutputFormat::kJson;
        const int found = Run();
        const json document = json::parse(out.str());
        EXPECT_EQ(found, document["pages"].empty() ? kExitNotFound : kExitOk) << err.str();
        options.format = OutputFormat::kJsonLines;
        ASSERT_EQ(Run(), found) << err.str();
        const std::vector<json> lines = JsonLines(out.str());
        ASSERT_EQ(lines.size(), document["pages"].size() + 1);
        std::uint64_t hits = 0;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i], document["pages"][i]);
            hits += lines[i]["hits"].get<std::uint64_t>();
        }
        EXPECT_EQ(lines.back(), (json{{"summary",
                                       {{"keyword", document["keyword"]},
                                        {"pages", document["pages"].size()},
                                        {"hits", hits}}}}));
    }
}

// Where the output is not rows of pages, JSON Lines follows the JSON form:
// groups one a line with the summary after them, and one page's hits in
// context as its one-line JSON object.
TEST_F(SearchCommand, JsonLinesOfGroupsAndOfOnePage) {
    TextInBothCells(dir);
    options.keyword = "明月";
    options.by = HitGrouping::kVolume;
    options.format = OutputFormat::kJson;
    ASSERT_EQ(Run(), kExitOk);
    const json document = json::parse(out.str());
    options.format = OutputFormat::kJsonLines;
    ASSERT_EQ(Run(), kExitOk);
    std::vector<json> lines = JsonLines(out.str());
    ASSERT_EQ(lines.size(), document["groups"].size() + 1);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], document["groups"][i]);
    EXPECT_EQ(lines.back(), json::parse(R"({"summary":{"keyword":"明月","pages":3,"hits":4}})"));

    options.by.reset();
    options.showPage = 2;
    options.highlight = "明月";
    options.context = 1;
    options.format = OutputFormat::kJson;
    ASSERT_EQ(Run(), kExitOk);
    const std::string one = out.str();
    options.format = OutputFormat::kJsonLines;
    ASSERT_EQ(Run(), kExitOk);
    EXPECT_EQ(out.str(), one);
    EXPECT_EQ(JsonLines(out.str()).size(), 1u);
}

// Contents of 200,010 entries (ten categories of 1,000 books of 19 one-page
// volumes): --within a book or a volume far past slot 65,535 finds its own
// pages, every row named by its own entries; without it every page is
// named so.
TEST(SearchCommandLargeContents, WithinFindsTheRangesOwnPages) {
    const std::vector<int> books(10, 1000);
    constexpr int kVolumes = 19;
    testlib::TempDir dir;
    std::vector<std::u16string> texts(190000, u"乙");
    for (std::size_t k = 0; k < texts.size(); k += 3) texts[k] = u"甲乙";
    testlib::WriteMiniDataSet(dir, texts);
    testlib::WriteContentsFile(dir, testlib::GeneratedContents(books, kVolumes));
    SearchOptions options;
    options.data = dir.Path();
    options.keyword = "甲";
    options.format = OutputFormat::kJson;
    options.language = Language::kJapanese;
    auto run = [&](const std::string& within) {
        options.within = within;
        std::ostringstream out, err;
        const int code = RunSearchCommand(options, out, err);
        EXPECT_EQ(err.str(), "");
        const json pages = json::parse(out.str())["pages"];
        EXPECT_EQ(code, pages.empty() ? kExitNotFound : kExitOk);
        return pages;
    };
    // The rows a range must list: its pages holding 甲, each named as the
    // rule that made the contents says.
    auto expected = [&](std::uint32_t first, std::uint32_t count) {
        json pages = json::array();
        for (std::uint32_t k = first; k < first + count; ++k) {
            if (k % 3 != 0) continue;
            const testlib::GeneratedPlace place = testlib::GeneratedPlaceOf(books, kVolumes, k);
            pages.push_back({{"page", k}, {"hits", 1}, {"category", "部" + std::to_string(place.category)},
                             {"book", "書" + std::to_string(place.book)}, {"volume", "巻" + std::to_string(place.volume)},
                             {"number", 1}});
        }
        return pages;
    };
    auto byPage = [](json pages) {
        std::sort(pages.begin(), pages.end(), [](const json& a, const json& b) { return a["page"] < b["page"]; });
        return pages;
    };
    const std::uint32_t book = (8 * 1000 + 876) * kVolumes;  // 部9 > 書877: slot 177,530
    EXPECT_EQ(byPage(run("部9/書877")), expected(book, kVolumes));
    EXPECT_EQ(run("部9/書877/巻5"), expected(book + 4, 1));
    EXPECT_EQ(run("部9/書877/巻6"), json::array());
    // The whole collection: every third page, each named within its
    // category.
    EXPECT_EQ(byPage(run("")), expected(0, 190000));

    // The same file damaged: cut inside its last record, one volume of
    // absurd level. What was read still scopes the search; the damage is
    // said once, before the rows.
    std::vector<ContentsRecord> records = testlib::GeneratedContents(books, kVolumes);
    records[records.size() - 5].level = INT32_MIN;
    testlib::WriteContentsFile(dir, records);
    std::filesystem::resize_file(dir.Path() / "dwtk.dir", records.size() * kContentsRecordSize - 16);
    options.within = "部9/書877";
    std::ostringstream out, err;
    EXPECT_EQ(RunSearchCommand(options, out, err), kExitOk);
    EXPECT_EQ(err.str(), "vellumine-search: 目録ファイルは壊れています。階層が 1 から 19 の外の記録 1 件を読み飛ばしました。"
                         "末尾の 200 バイトは記録の途中で切れています。\n");
    EXPECT_EQ(byPage(json::parse(out.str())["pages"]), expected(book, kVolumes));

    // Without a range the contents are read only to name rows: a search
    // that lists a page tells the damage before its rows, one that lists
    // none reads no contents and has nothing to tell.
    options.within.clear();
    for (const auto& [keyword, found] : {std::pair{"甲", true}, std::pair{"丙", false}}) {
        options.keyword = keyword;
        std::ostringstream out2, err2;
        EXPECT_EQ(RunSearchCommand(options, out2, err2), found ? kExitOk : kExitNotFound) << keyword;
        EXPECT_EQ(err2.str().find("目録ファイルは壊れています") != std::string::npos, found) << keyword;
        EXPECT_EQ(json::parse(out2.str())["pages"].empty(), !found) << keyword;
    }
}

TEST(SearchCommandOptions, Parsing) {
    struct Case {
        std::vector<const char*> args;
        int result;
    } cases[] = {
        {{"明月"}, -1},
        {{"--mode", "or", "--part", "notes", "--no-variants", "--json", "明月"}, -1},
        {{"--show", "12", "--highlight", "明月"}, -1},
        {{"--highlight", "明月"}, kExitUsage},
        {{"--mode", "xor", "明月"}, kExitUsage},
        {{"--show", "12x"}, kExitUsage},
        {{"--bogus", "明月"}, kExitUsage},
        {{"--data"}, kExitUsage},
        {{}, kExitUsage},
        {{"--help"}, kExitOk},
        {{"--context", "3", "明月"}, -1},
        {{"--context", "0", "--json", "明月"}, -1},
        {{"--show", "1", "--highlight", "明", "--context", "2"}, -1},
        {{"--by", "volume", "--order", "contents", "明月"}, -1},
        {{"--by", "book", "--within", "集部", "--part", "main", "--no-variants", "--mode", "or", "明月"}, -1},
        {{"--by=book", "--within=集部", "--part=main", "--mode=or", "--order=contents", "--data=d", "明月"}, -1},
        {{"--show=1", "--highlight=明", "--context=2", "--json-lines"}, -1},
        {{"--summary", "明月"}, -1},
        {{"--version"}, kExitOk},
        {{"--mode=xor", "明月"}, kExitUsage},
        {{"--summary=yes", "明月"}, kExitUsage},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("vellumine-search")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        SearchOptions options;
        std::ostringstream out, err;
        EXPECT_EQ(ParseSearchOptions(static_cast<int>(argv.size()), argv.data(), &options, out, err), c.result)
            << (c.args.empty() ? "" : c.args[0]);
    }
    SearchOptions options;
    std::ostringstream out, err;
    std::vector<const char*> args = {"x", "--part", "main", "明月", "故鄉"};
    ParseSearchOptions(5, const_cast<char**>(args.data()), &options, out, err);
    EXPECT_EQ(options.part, TextPart::kMainText);
    EXPECT_EQ(options.keyword, "明月 故鄉");
}

// The command line read left to right: the first problem met is the one
// reported, --help answers at once, and a later option overrides an
// earlier one.
TEST(SearchCommandOptions, MessagesOrderAndOverrides) {
    const std::string usage = SearchText(SearchMessage::kUsage, Language::kJapanese);
    const std::string name = "vellumine-search: ";
    struct Case {
        std::vector<const char*> args;
        int result;
        std::string out, err;
    } cases[] = {
        {{"--help"}, kExitOk, usage, ""},
        {{"-h", "--bogus"}, kExitOk, usage, ""},
        {{"--help", "--mode", "xor"}, kExitOk, usage, ""},
        {{"--mode", "xor", "--help"}, kExitUsage, "", name + "--mode は and か or です。\n"},
        {{"--part", "all", "明月"}, kExitUsage, "", name + "--part は full・main・notes のどれかです。\n"},
        {{"--show", "12x"}, kExitUsage, "", name + "--show には頁索引（数）を与えて下さい。\n"},
        {{"--show", ""}, kExitUsage, "", name + "--show には頁索引（数）を与えて下さい。\n"},
        {{"--bogus", "--mode", "xor"}, kExitUsage, "", name + "知らないオプションです: --bogus\n" + usage},
        {{"明月", "--mode", "xor", "--bogus"}, kExitUsage, "", name + "--mode は and か or です。\n"},
        {{"--json", "--data"}, kExitUsage, "", name + "--data には値が要ります。\n"},
        {{"--bogus", "--data"}, kExitUsage, "", name + "知らないオプションです: --bogus\n" + usage},
        {{"明月", "--within"}, kExitUsage, "", name + "--within には値が要ります。\n"},
        {{"--show", "1", "--highlight"}, kExitUsage, "", name + "--highlight には値が要ります。\n"},
        {{"--highlight", "明月"}, kExitUsage, "", name + "--highlight は --show と一緒に使います。\n"},
        {{"--json"}, kExitUsage, "", name + "キーワードがありません。\n" + usage},
        {{"--mode=or", "明月"}, -1, "", ""},
        {{"--mode=xor", "明月"}, kExitUsage, "", name + "--mode は and か or です。\n"},
        {{"--data=", "明月", "--within="}, -1, "", ""},
        {{"明月", "--json=1"}, kExitUsage, "", name + "知らないオプションです: --json=1\n" + usage},
        {{"--", "--bogus"}, -1, "", ""},
        {{"--version", "--bogus"}, kExitOk, VersionLine("vellumine-search") + "\n", ""},
        {{"--bogus", "--version"}, kExitUsage, "", name + "知らないオプションです: --bogus\n" + usage},
        {{"--context", "x", "明月"}, kExitUsage, "", name + "--context には 0 から 10000 までの字数を与えて下さい。\n"},
        {{"--context", "-1", "明月"}, kExitUsage, "", name + "--context には 0 から 10000 までの字数を与えて下さい。\n"},
        {{"--context", "10001", "明月"}, kExitUsage, "", name + "--context には 0 から 10000 までの字数を与えて下さい。\n"},
        {{"--context", "", "明月"}, kExitUsage, "", name + "--context には 0 から 10000 までの字数を与えて下さい。\n"},
        {{"--show", "1", "--context", "2"}, kExitUsage, "", name + "--show の頁で --context を使うには --highlight が要ります。\n"},
        {{"--by", "shelf", "明月"}, kExitUsage, "", name + "--by は category・book・volume のどれかです。\n"},
        {{"--by", "book", "--show", "1"}, kExitUsage, "", name + "--by は --show と一緒には使えません。\n"},
        {{"--by", "book", "--context", "2", "明月"}, kExitUsage, "", name + "--by と --context は一緒には使えません。\n"},
        {{"--order", "hits", "明月"}, kExitUsage, "", name + "--order は --by と一緒に使います。\n"},
        {{"--by", "book", "--order", "size", "明月"}, kExitUsage, "", name + "--order は hits か contents です。\n"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("vellumine-search")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        SearchOptions options;
        options.language = Language::kJapanese;
        std::ostringstream out, err;
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(ParseSearchOptions(static_cast<int>(argv.size()), argv.data(), &options, out, err), c.result);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }

    // What each reading leaves in the options.
    auto parse = [](std::vector<const char*> args) {
        std::vector<char*> argv = {const_cast<char*>("vellumine-search")};
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        SearchOptions options;
        std::ostringstream out, err;
        EXPECT_EQ(ParseSearchOptions(static_cast<int>(argv.size()), argv.data(), &options, out, err), -1)
            << err.str();
        return options;
    };
    SearchOptions o = parse({"--mode", "or", "--mode", "and", "--no-variants", "--variants", "--part", "notes",
                             "--part", "full", "--data", "a", "--data", "b", "明月"});
    EXPECT_FALSE(o.orMode);
    EXPECT_TRUE(o.variants);
    EXPECT_EQ(o.part, TextPart::kFullText);
    EXPECT_EQ(o.data, "b");
    o = parse({"--variants", "--no-variants", "--json", "--within", "集部/詩", "--show", "-1", "--highlight", "月"});
    EXPECT_FALSE(o.variants);
    EXPECT_EQ(o.format, OutputFormat::kJson);
    EXPECT_EQ(o.within, "集部/詩");
    EXPECT_EQ(o.showPage, -1);
    EXPECT_EQ(o.highlight, "月");
    // A value is the next word, whatever it looks like.
    o = parse({"--within", "--json", "--data", "-h", "明月"});
    EXPECT_EQ(o.within, "--json");
    EXPECT_EQ(o.data, "-h");
    EXPECT_EQ(o.format, OutputFormat::kText);
    // Words with one dash are keyword words; "--" takes the next word as the
    // keyword, in place of any before it, and options go on after it.
    o = parse({"-x", "明月", "-", "-1", "-hx", "--within", "--a=b"});
    EXPECT_EQ(o.keyword, "-x 明月 - -1 -hx");
    EXPECT_EQ(o.within, "--a=b");
    o = parse({"春風", "--", "--json", "明月", "--no-variants"});
    EXPECT_EQ(o.keyword, "--json 明月");
    EXPECT_EQ(o.format, OutputFormat::kText);
    EXPECT_FALSE(o.variants);
    // --json and --json-lines: the last one given.
    EXPECT_EQ(parse({"--json", "--json-lines", "明月"}).format, OutputFormat::kJsonLines);
    EXPECT_EQ(parse({"--json-lines", "--json", "明月"}).format, OutputFormat::kJson);
    o = parse({"--show", "3", "--"});
    EXPECT_EQ(o.keyword, "");
    EXPECT_EQ(o.showPage, 3);
    // A value after '=' is all the word holds after the first '=', whatever
    // it looks like; a flag given a value is no option it knows.
    o = parse({"--data=a=b", "--within=--json", "--show=-2", "--highlight=", "--mode=or", "--summary", "--", "--json=1"});
    EXPECT_EQ(o.data, "a=b");
    EXPECT_EQ(o.within, "--json");
    EXPECT_EQ(o.showPage, -2);
    EXPECT_EQ(o.highlight, "");
    EXPECT_TRUE(o.orMode);
    EXPECT_TRUE(o.summaryInOutput);
    EXPECT_EQ(o.keyword, "--json=1");
    EXPECT_EQ(o.format, OutputFormat::kText);
}

}  // namespace

namespace {

// The help in either language names every option and every exit code.
TEST(SearchCommandOptions, HelpNamesEveryOptionAndExitCode) {
    for (Language language : {Language::kEnglish, Language::kJapanese}) {
        const std::string help = SearchText(SearchMessage::kUsage, language);
        for (const char* word : {"--data", "--mode", "--part", "--variants", "--no-variants", "--within", "--json",
                                 "--json-lines", "--summary", "--show", "--highlight", "--context", "--by", "--order",
                                 "--version", "--help", "--data=DIR", "0 ", "1 ", "2 ", "3 ", "4 "})
            EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
