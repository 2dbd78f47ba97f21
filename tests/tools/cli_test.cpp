// vellumine-search and vellumine-build run as programs, the way a user or a
// script runs them: exit codes, messages on standard error with the
// program's name, --version, the "--name=value" form of every option with
// a value, JSON Lines read a line at a time, and the messages' language
// chosen by the locale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "search/mini_data_set.h"
#include "testlib/temp_dir.h"

namespace {

using nlohmann::json;

// The paths of the two built programs come from build-time macros. posix_spawn does not search
// PATH, so they must be paths.
const std::string kSearch = VELLUMINE_SEARCH_PROGRAM;
const std::string kBuild = VELLUMINE_BUILD_PROGRAM;

// code stays -1 when the spawn fails. Otherwise it holds the exit status, or 128 plus the signal
// number when the child was killed by a signal.
struct Ran {
    int code = -1;
    std::string out, err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` with `args` and nothing in its environment but `env`
// ("NAME=value"). Standard output goes to a file, or with `closedOutput`
// to a pipe whose reading end is already closed (a reader that went away).
Ran RunProgram(const testlib::TempDir& dir, const std::string& program,
        const std::vector<std::string>& args, const std::vector<std::string>& env = {"LANG=C"},
        bool closedOutput = false) {
    // Both files sit in the given folder and are truncated on every run, so one run's output never
    // mixes with the last one's.
    const std::string outPath = (dir.Path() / "run.out").string(),
                      errPath = (dir.Path() / "run.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    // A write to standard output then fails because nobody can read. The cases with a closed pipe
    // expect the program's own exit code 4, not death by SIGPIPE, which would show as 141.
    if (closedOutput) {
        EXPECT_EQ(pipe(pipeEnds), 0);
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        // Closing the original descriptor after the dup2 leaves the child only its standard output
        // as a write end.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The argv and envp vectors point into `program`, `args` and `env`, which outlive the
    // posix_spawn call. argv[0] is the program's path, which the programs print as their name in
    // messages.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The child sees only these entries. The default LANG=C selects English messages, and an empty
    // list gives no locale at all.
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    Ran ran;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end is closed, so the child holds the only one.
    if (closedOutput) close(pipeEnds[1]);
    EXPECT_EQ(spawned, 0) << program;
    // With no child there is nothing to wait for, and `code` stays -1 so the caller's checks fail.
    if (spawned != 0) return ran;
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, a child killed by SIGPIPE (signal 13) reports 141.
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // With a closed pipe nothing goes to run.out, so `out` stays empty instead of reading an older
    // run's file.
    if (!closedOutput) ran.out = ReadFile(outPath);
    ran.err = ReadFile(errPath);
    return ran;
}

// rfind from position 0 can match only at the start. An empty `start` always matches.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// The run ended with `code`, its output starts with `outStart` and its
// standard error with `errStart` (is empty for "").
void ExpectRun(const Ran& ran, int code, const std::string& outStart, const std::string& errStart) {
    // Standard error is streamed on failure because it usually says why the exit code differs.
    EXPECT_EQ(ran.code, code) << ran.err;
    EXPECT_TRUE(StartsWith(ran.out, outStart)) << ran.out;
    // An empty errStart demands an empty standard error, since StartsWith would accept anything
    // for "".
    if (errStart.empty())
        EXPECT_EQ(ran.err, "");
    else
        EXPECT_TRUE(StartsWith(ran.err, errStart)) << ran.err;
}

// Pages 0-4: 明月, 春風, 明月明月, 故鄉, 明月; no contents file.
class Cli : public ::testing::Test {
  protected:
    // 明月 occurs on pages 0, 2 and 4, twice on page 2, which gives the 3 pages and 4 places of the
    // summary below. The page-index error names 0 to 4.
    void SetUp() override {
        testlib::WriteMiniDataSet(data, {u"明月", u"春風", u"明月明月", u"故鄉", u"明月"});
        dataOption = "--data=" + data.Path().string();
    }
    testlib::TempDir data, work;
    std::string dataOption;
};

TEST_F(Cli, SearchExitCodesAndMessages) {
    // By default the totals sentence goes to standard error. With --summary it goes to standard
    // output and standard error stays empty.
    const std::string summary = "全部で 3 頁で、4 箇所でした。\n";
    // Exit codes: 0 found or shown, 1 nothing found, 2 bad command line or keyword, 3 unreadable
    // data set, 4 output not written.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool closedOutput;
        int code;
        std::string outStart, err;  // err: what it starts with
    } cases[] = {
        {"found",
         {dataOption, "明月"},
         false,
         0,
         "頁索引\t箇所\t類別\t書名\t巻\t頁\n0\t1\t",
         summary},
        {"--summary", {dataOption, "--summary", "明月"}, false, 0, "頁索引", ""},
        {"nothing found",
         {dataOption, "秋雨"},
         false,
         1,
         "頁索引\t箇所\t類別\t書名\t巻\t頁\n",
         "全部で 0 頁で、0 箇所でした。\n"},
        {"nothing found in JSON",
         {dataOption, "--json", "秋雨"},
         false,
         1,
         "{\"keyword\":\"秋雨\",\"pages\":[]}",
         ""},
        {"unknown option",
         {dataOption, "--bogus", "明月"},
         false,
         2,
         "",
         "vellumine-search: unknown option: --bogus\nusage: vellumine-search"},
        {"no keyword", {dataOption}, false, 2, "", "vellumine-search: no keyword given\nusage:"},
        {"missing value",
         {"明月", "--mode"},
         false,
         2,
         "",
         "vellumine-search: --mode needs a value\n"},
        {"bad value",
         {"--part=all", "明月"},
         false,
         2,
         "",
         "vellumine-search: --part is full, main or notes\n"},
        {"refused keyword",
         {dataOption, "明月1"},
         false,
         2,
         "",
         "vellumine-search: the keyword \"明月1\" cannot"},
        {"no such page",
         {dataOption, "--show=9"},
         false,
         2,
         "",
         "vellumine-search: there is no page index 9 (0 to 4)\n"},
        {"no data set",
         {"--data=" + (work.Path() / "none").string(), "明月"},
         false,
         3,
         "",
         "vellumine-search: "},
        {"closed pipe",
         {dataOption, "明月"},
         true,
         4,
         "",
         "vellumine-search: could not write the output\n"},
        {"closed pipe, nothing found",
         {dataOption, "秋雨"},
         true,
         4,
         "",
         "vellumine-search: could not write the output\n"},
        {"--version", {"--version"}, false, 0, "vellumine-search " VELLUMINE_VERSION "\n", ""},
        {"--help", {"--help"}, false, 0, "usage: vellumine-search", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = RunProgram(work, kSearch, c.args, {"LANG=C"}, c.closedOutput);
        ExpectRun(ran, c.code, c.outStart, c.err);
        // The totals sentence is never part of the output unless asked for.
        const bool summaryAsked =
            std::find(c.args.begin(), c.args.end(), "--summary") != c.args.end();
        // Standard output must contain 全部で exactly when --summary was given.
        EXPECT_EQ(ran.out.find("全部で") != std::string::npos, summaryAsked) << ran.out;
    }
    // --version is run once more with the default environment, outside the table.
    EXPECT_EQ(RunProgram(work, kSearch, {"--version"}).out, "vellumine-search " VELLUMINE_VERSION "\n");
}

TEST_F(Cli, BuildExitCodesAndMessages) {
    // One category, one book and one volume with two pages, hence "2 pages" in the "built" case.
    work.Write("good.json", R"({"categories":[{"name":"集部","books":[{"name":"詩","volumes":[
        {"name":"卷一","pages":[{"title":"一","body":["明月"]},{"title":"二","body":["春風"]}]}]}]}]})");
    // A truncated JSON document, used for an unreadable source.
    work.Write("bad.json", R"({"categories":[)");
    // A regular file, so the output folder "file/set" cannot be created and the build must exit
    // with 4.
    work.Write("file", "not a folder");
    const std::string good = (work.Path() / "good.json").string(),
                      out = (work.Path() / "set").string();
    // Exit codes: 0 done, 2 bad command line, 3 unreadable input, 4 output not written. The cases
    // run in array order: "verified" checks the set that "built" and "--quiet" wrote to `out`.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string outStart, err;  // err: what it starts with
    } cases[] = {
        {"built", {"--no-variants", good, out}, 0, out + ": 2 pages, ", ""},
        {"--quiet", {"--no-variants", "--quiet", good, out}, 0, "", ""},
        {"verified", {"--verify", out}, 0, out + ": every file agrees", ""},
        {"unknown option",
         {"-x", good, out},
         2,
         "",
         "vellumine-build: unknown option -x\nusage: vellumine-build"},
        {"missing value", {good, out, "--texts"}, 2, "", "vellumine-build: --texts needs a file\n"},
        {"one operand",
         {good},
         2,
         "",
         "vellumine-build: a source and a folder OUT are needed\nusage:"},
        {"bad source",
         {"--no-variants", (work.Path() / "bad.json").string(), out},
         3,
         "",
         "vellumine-build: "},
        {"bad variant data",
         {"--variants=" + (work.Path() / "none.txt").string(), good, out},
         3,
         "",
         "vellumine-build: "},
        {"nothing to verify",
         {"--verify", (work.Path() / "none").string()},
         3,
         "",
         "vellumine-build: "},
        {"unwritable folder",
         {"--no-variants", good, (work.Path() / "file" / "set").string()},
         4,
         "",
         "vellumine-build: "},
        {"--version", {"--version"}, 0, "vellumine-build " VELLUMINE_VERSION "\n", ""},
        {"--help", {"--help"}, 0, "usage: vellumine-build", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Standard error is no terminal: no progress line.
        ExpectRun(RunProgram(work, kBuild, c.args), c.code, c.outStart, c.err);
    }
    EXPECT_EQ(RunProgram(work, kBuild, {"--version"}).out, "vellumine-build " VELLUMINE_VERSION "\n");
}

// --tei on the fixture collection: a malformed file ends the build with its
// place; --keep-going names each file it skips, builds the rest and exits
// with 1; the set is searched like any other.
TEST_F(Cli, TeiImport) {
    // Paths are joined with "/" because the expected messages use that form for the fixture files.
    const std::string tree = VELLUMINE_TEI_FIXTURES;
    const std::string set = (work.Path() / "set").string();
    const std::string broken = tree + "/雜纂/broken.xml";
    const std::string brokenProblem =
        broken + ":5:28: malformed XML: the end tag does not match the open element";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string err;  // the whole of it
    } cases[] = {
        {"a malformed file", {"--no-variants", "--tei", tree, set}, 3, "vellumine-build: " + brokenProblem + "\n"},
        {"a file for the folder", {"--tei", broken, set}, 3, "vellumine-build: " + broken + ": not a folder\n"},
        {"--keep-going alone", {"--keep-going", broken, set}, 2, "vellumine-build: --keep-going applies to --tei only\n"},
        {"both importers",
         {"--tei", "--chinese-poetry", tree, set},
         2,
         "vellumine-build: --tei and --chinese-poetry exclude each other\n"},
    };
    // Every case is refused before any output, so standard output must be empty and standard error
    // must be exactly the one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = RunProgram(work, kBuild, c.args);
        EXPECT_EQ(ran.code, c.code);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, c.err);
    }

    // Exit code 1 means the build succeeded but skipped files. The fixture collection yields ten
    // pages.
    const Ran kept = RunProgram(work, kBuild, {"--no-variants", "--tei", "--keep-going", tree, set});
    EXPECT_EQ(kept.code, 1);
    EXPECT_TRUE(StartsWith(kept.out, set + ": 10 pages, ")) << kept.out;
    const std::string entities = ":2:1: the DOCTYPE declares entities, which are not read (skipped)\n";
    // Skipped files are reported in the order met within 雜纂, each with " (skipped)", followed by a
    // final line counting the three skips.
    EXPECT_EQ(kept.err, "vellumine-build: " + brokenProblem + " (skipped)\n" +
                            "vellumine-build: " + tree + "/雜纂/laughs.xml" + entities +
                            "vellumine-build: " + tree + "/雜纂/xxe.xml" + entities +
                            "vellumine-build: " + set + ": built, 3 source files skipped\n");
    // --quiet drops the standard output line. In Japanese the skip suffix uses full-width
    // parentheses with no space before it.
    const Ran japanese =
        RunProgram(work, kBuild, {"--quiet", "--no-variants", "--tei", "--keep-going", tree, set}, {"LANG=ja_JP.UTF-8"});
    EXPECT_EQ(japanese.code, 1);
    EXPECT_EQ(japanese.out, "");
    EXPECT_TRUE(StartsWith(japanese.err, "vellumine-build: " + brokenProblem + "（読み飛ばしました）\n")) << japanese.err;
    const std::string japaneseEnd = set + ": 作りました。読み飛ばした元データのファイルは 3 件です。\n";
    // Compares the end of standard error. Without the std::min, an err shorter than japaneseEnd
    // would make the substr position wrap around and throw instead of failing the check.
    EXPECT_EQ(japanese.err.substr(japanese.err.size() - std::min(japanese.err.size(), japaneseEnd.size())), japaneseEnd);

    // 同門 stands in a note only: found among the annotations, on the page
    // the note is on, and not in the main text.
    const Ran notes = RunProgram(work, kSearch, {"--data=" + set, "--json", "--part=notes", "同門"});
    ASSERT_EQ(notes.code, 0) << notes.err;
    // The note is on the set's first page, index 0, which is page 1 of 學而第一.
    EXPECT_EQ(json::parse(notes.out)["pages"],
              json::parse(R"([{"page":0,"hits":1,"category":"經部·四書類","book":"論語","volume":"學而第一","number":1}])"));
    // Exit code 1 means nothing was found, because in the main text 同門 does not occur.
    EXPECT_EQ(RunProgram(work, kSearch, {"--data=" + set, "--part=main", "同門"}).code, 1);
    // 子曰 (also in 有子曰) across the books of the category, by volume in
    // contents order.
    const Ran byVolume =
        RunProgram(work, kSearch, {"--data=" + set, "--within=經部·四書類", "--by=volume", "--order=contents", "子曰"});
    ASSERT_EQ(byVolume.code, 0) << byVolume.err;
    // 學而第一 has 子曰 once on page 1 and twice on page 2 (有子曰 and 子曰：巧言), which gives 2 pages and 3
    // places. 為政第二 adds 1 and 1. 孟子's text never has the two characters together, so it has no
    // row.
    EXPECT_EQ(byVolume.out, "類別\t書名\t巻\t頁数\t箇所\n經部·四書類\t論語\t學而第一\t2\t3\n經部·四書類\t論語\t為政第二\t1\t1\n");
}

// Every option with a value, given as "--name=value", does what
// "--name value" does.
TEST_F(Cli, EqualsFormOfEveryValueOption) {
    work.Write("good.json", R"({"categories":[{"name":"集部","books":[{"name":"詩","volumes":[
        {"name":"卷一","pages":[{"title":"一","body":["明月"]},{"title":"二","body":["春風"]}]}]}]}]})");
    const std::string good = (work.Path() / "good.json").string();
    const std::string set = (work.Path() / "set").string();
    // Every case after the first runs against this set, which, unlike the mini set, has a contents
    // file.
    ASSERT_EQ(RunProgram(work, kBuild, {"--quiet", "--no-variants", good, set}).code, 0);
    const std::string setData = "--data=" + set;
    struct Case {
        std::vector<std::string> spaced, joined;
    } cases[] = {
        {{"--data", data.Path().string(), "明月"}, {dataOption, "明月"}},
        {{"--data", set, "--mode", "or", "明月", "春風"}, {setData, "--mode=or", "明月", "春風"}},
        {{"--data", set, "--part", "main", "明月"}, {setData, "--part=main", "明月"}},
        {{"--data", set, "--within", "集部/詩", "明月"}, {setData, "--within=集部/詩", "明月"}},
        {{"--data", set, "--show", "1"}, {setData, "--show=1"}},
        {{"--data", set, "--show", "0", "--highlight", "明月"},
         {setData, "--show=0", "--highlight=明月"}},
        {{"--data", set, "--context", "1", "明月"}, {setData, "--context=1", "明月"}},
        {{"--data", set, "--by", "book", "--order", "contents", "明月"},
         {setData, "--by=book", "--order=contents", "明月"}},
    };
    for (const Case& c : cases) {
        // The trace shows the second joined argument, the first option after --data, or the
        // keyword in the first case.
        SCOPED_TRACE(c.joined[1]);
        const Ran spaced = RunProgram(work, kSearch, c.spaced), joined = RunProgram(work, kSearch, c.joined);
        // The joined form must succeed, so the two forms cannot match merely by both failing the
        // same way.
        EXPECT_EQ(joined.code, 0) << joined.err;
        EXPECT_EQ(joined.code, spaced.code);
        EXPECT_EQ(joined.out, spaced.out);
        EXPECT_EQ(joined.err, spaced.err);
    }

    // The builder's: --texts=, --variants= and --books= (with a package
    // folder that does not exist: the same refusal either way).
    const std::string texts = (work.Path() / "texts.txt").string();
    // A one-line variant file in the Unihan line form, for --variants=.
    work.Write("variants.txt", "U+660E\tkZVariant\tU+6719\n");
    const std::string variants = (work.Path() / "variants.txt").string();
    ASSERT_EQ(
        RunProgram(work, kBuild, {"--quiet", "--texts=" + texts, "--variants=" + variants, good, set})
            .code,
        0);
    // The file named by --texts= was written and holds the page text 明月.
    EXPECT_NE(ReadFile(texts).find("明月"), std::string::npos);
    // The folder "nowhere" does not exist, so both forms are refused with exit code 3. Only the
    // codes and messages are compared.
    const Ran spaced = RunProgram(work, kBuild, {"--chinese-poetry", "--books", "tang", "nowhere", set});
    const Ran joined = RunProgram(work, kBuild, {"--chinese-poetry", "--books=tang", "nowhere", set});
    EXPECT_EQ(joined.code, 3);
    EXPECT_EQ(joined.code, spaced.code);
    EXPECT_EQ(joined.err, spaced.err);
}

// JSON Lines read as a script reads it: every line one JSON value, the rows
// then the summary; --show PAGE --json is JSON too.
TEST_F(Cli, JsonLinesAndShownPageAsJson) {
    const Ran ran = RunProgram(work, kSearch, {dataOption, "--json-lines", "明月"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    std::vector<json> lines;
    std::istringstream in(ran.out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    // Three rows, one for each page with 明月, then the summary line.
    ASSERT_EQ(lines.size(), 4u);
    std::uint64_t hits = 0;
    // Sums the hits of every line but the last, the summary, so the rows must add up to its total
    // of 4.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        hits += lines[i].at("hits").get<std::uint64_t>();
    EXPECT_EQ(lines.back(), json::parse(R"({"summary":{"keyword":"明月","pages":3,"hits":4}})"));
    EXPECT_EQ(hits, 4u);

    const Ran page = RunProgram(work, kSearch, {dataOption, "--show", "3", "--json"});
    ASSERT_EQ(page.code, 0) << page.err;
    // Page 3 holds 故鄉 in its text cell and an empty margin cell.
    EXPECT_EQ(json::parse(page.out),
              (json{{"page", 3}, {"html", "<title>t</title><TD>故鄉</TD><TD></TD>"}}));
    const Ran marked =
        RunProgram(work, kSearch, {dataOption, "--show", "3", "--highlight", "故鄉", "--json-lines"});
    ASSERT_EQ(marked.code, 0) << marked.err;
    EXPECT_EQ(marked.err, "");
    // With one shown page, --json-lines prints one object, so the whole output parses as a single
    // JSON value. anchors counts the highlighted places.
    const json object = json::parse(marked.out);
    EXPECT_EQ(object["anchors"], 1);
    EXPECT_NE(object["html"].get<std::string>().find("故鄉</b>"), std::string::npos) << marked.out;
}

// LC_ALL, then LC_MESSAGES, then LANG: Japanese when the first one set
// starts with "ja", English otherwise.
TEST_F(Cli, MessagesInTheLocalesLanguage) {
    // An empty LC_ALL counts as unset, so the choice falls through to LANG. "LANG=ja" alone is
    // enough for Japanese, and an empty environment gives English.
    struct Case {
        std::vector<std::string> env;
        bool japanese;
    } cases[] = {
        {{"LANG=C"}, false},
        {{}, false},
        {{"LANG=ja_JP.UTF-8"}, true},
        {{"LANG=en_US.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, true},
        {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C"}, false},
        {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, false},
        {{"LANG=C", "LC_ALL=ja_JP.UTF-8"}, true},
        {{"LANG=C", "LC_ALL="}, false},
        {{"LANG=ja", "LC_ALL="}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.empty() ? "no locale" : c.env.back());
        const struct {
            std::string program, japanese, english;
        } programs[] = {
            {kSearch, "vellumine-search: 知らないオプションです: --bogus\n使い方:",
             "vellumine-search: unknown option: --bogus\nusage:"},
            {kBuild, "vellumine-build: 知らないオプションです: --bogus\n使い方:",
             "vellumine-build: unknown option --bogus\nusage:"},
        };
        for (const auto& p : programs) {
            // --bogus comes first, so both programs refuse it with exit code 2. The builder's
            // English message has no colon after "option", unlike the search program's, while both
            // Japanese messages are the same.
            const Ran refused = RunProgram(work, p.program, {"--bogus", dataOption}, c.env);
            EXPECT_EQ(refused.code, 2);
            EXPECT_TRUE(StartsWith(refused.err, c.japanese ? p.japanese : p.english)) << refused.err;
            // --help follows the same language choice, on standard output.
            EXPECT_TRUE(StartsWith(RunProgram(work, p.program, {"--help"}, c.env).out,
                                   c.japanese ? "使い方:" : "usage:"));
        }
    }
}

}  // namespace
