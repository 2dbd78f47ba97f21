// vellumine-build's command line: the texts, exit codes and what each
// option leaves in the command.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/builder/build_command.h"

namespace {

const std::string kUsage =
    "usage: vellumine-build [options] SOURCE.json OUT\n"
    "       vellumine-build [options] --chinese-poetry DIR OUT\n"
    "       vellumine-build --verify OUT\n"
    "\n"
    "Builds a data set (text store, index files, dwtk.dir, yitizi.txt) into the\n"
    "folder OUT. SOURCE.json is a collection in the source format\n"
    "(docs/source-format.md); DIR is the chinese-poetry package folder that\n"
    "holds dist/. An existing data set in OUT is replaced only when the build\n"
    "succeeds, and then whole: a program reading OUT meanwhile sees the old set\n"
    "or the new one, never a mix.\n"
    "\n"
    "options:\n"
    "  --books KEYS       with --chinese-poetry: only these books, comma-separated\n"
    "                     (shijing,daxue,zhongyong,lunyu,mengzi,chuci,yuding,tang,song);\n"
    "                     default: every book the package holds\n"
    "  --variants FILE    Unihan variant data (.bz2 or plain text); default\n"
    "                     /usr/share/unicode/Unihan_Variants.txt.bz2\n"
    "  --no-variants      build without variant groups (an empty yitizi.txt)\n"
    "  --texts FILE       also write each page's text, markup removed, one page a line\n"
    "  --quiet            print nothing on success\n"
    "  --verify           check every file of the data set OUT against its manifest\n"
    "                     (size and checksum) and its headers; exit 1 on damage\n"
    "  --help             show this text\n";

struct Parsed {
    int result;
    std::string out, err;
    BuildCommand command;
};

Parsed Parse(const std::vector<const char*>& args) {
    std::vector<char*> argv = {const_cast<char*>("vellumine-build")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    Parsed p;
    std::ostringstream out, err;
    p.result = ParseBuildCommand(static_cast<int>(argv.size()), argv.data(), &p.command, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Read left to right: the first problem met is the one reported, and
// --help answers at once.
TEST(BuildCommand, MessagesAndExitCodes) {
    const std::string unknown = "\n" + kUsage + "\n";
    struct Case {
        std::vector<const char*> args;
        int result;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, kUsage, ""},
        {{"-h", "--bogus"}, 0, kUsage, ""},
        {{"a", "b", "c", "--help"}, 0, kUsage, ""},
        {{"--bogus", "--help"}, 1, "", "vellumine-build: unknown option --bogus" + unknown},
        {{"-x", "a", "b"}, 1, "", "vellumine-build: unknown option -x" + unknown},
        {{"a", "--", "b"}, 1, "", "vellumine-build: unknown option --" + unknown},
        {{"--books=tang", "a", "b"}, 1, "", "vellumine-build: unknown option --books=tang" + unknown},
        {{"a", "b", "--bogus", "--books"}, 1, "", "vellumine-build: unknown option --bogus" + unknown},
        {{"a", "b", "--books"}, 1, "", "vellumine-build: --books needs a list of books\n"},
        {{"a", "b", "--variants"}, 1, "", "vellumine-build: --variants needs a file\n"},
        {{"a", "b", "--texts"}, 1, "", "vellumine-build: --texts needs a file\n"},
        {{"--books", "tang", "a", "b"}, 1, "", "vellumine-build: --books applies to --chinese-poetry only\n"},
        {{}, 2, "", kUsage},
        {{"a"}, 2, "", kUsage},
        {{"a", "b", "c", "--books"}, 1, "", "vellumine-build: --books needs a list of books\n"},
        {{"a", "b", "c"}, 2, "", kUsage},
        {{"--books", "tang", "a"}, 2, "", kUsage},
        {{"-", "b"}, -1, "", ""},
        {{"--verify", "a"}, -1, "", ""},
        {{"--verify", "a", "b"}, 2, "", kUsage},
        {{"--verify"}, 2, "", kUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.out, c.out);
        EXPECT_EQ(p.err, c.err);
    }
}

TEST(BuildCommand, OptionsAndOperands) {
    Parsed p = Parse({"--chinese-poetry", "--books", "song", "--books", "tang,,song,", "--no-variants", "pkg",
                      "--variants", "v.txt", "--quiet", "--texts", "t.txt", "out"});
    ASSERT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.command.operands, (std::vector<std::string>{"pkg", "out"}));
    EXPECT_EQ(p.command.books, (std::vector<std::string>{"tang", "song"}));
    EXPECT_TRUE(p.command.poetry);
    EXPECT_FALSE(p.command.useVariants);
    EXPECT_EQ(p.command.variants, "v.txt");
    EXPECT_TRUE(p.command.quiet);
    EXPECT_EQ(p.command.options.textsPath, "t.txt");

    // A value is the next word, whatever it looks like.
    p = Parse({"--texts", "--quiet", "--variants", "-h", "src.json", "out"});
    ASSERT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.command.options.textsPath, "--quiet");
    EXPECT_EQ(p.command.variants, "-h");
    EXPECT_FALSE(p.command.quiet);
    EXPECT_FALSE(p.command.poetry);
    EXPECT_TRUE(p.command.useVariants);
    EXPECT_EQ(p.command.variants, "-h");
    EXPECT_EQ(p.command.operands, (std::vector<std::string>{"src.json", "out"}));
}

}  // namespace
