// vellumine-build's command line: the texts, exit codes and what each
// option leaves in the command.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/builder/build_command.h"
#include "tools/builder/build_messages.h"

namespace {

// Expected texts are built from the message table, so only the structure of each message is pinned
// here.
const std::string kUsage = BuildText(BuildMessage::kUsage, Language::kEnglish);
// An operand error is followed by the whole usage text.
const std::string kOperands = "vellumine-build: a source and a folder OUT are needed\n" + kUsage;
const std::string kVerifyOperand = "vellumine-build: --verify takes one folder\n" + kUsage;

struct Parsed {
    int result;
    std::string out, err;
    BuildCommand command;
};

Parsed Parse(const std::vector<const char*>& args) {
    // ParseBuildCommand takes char**, so the literals are passed through const_cast; argv[0] is
    // the program name.
    std::vector<char*> argv = {const_cast<char*>("vellumine-build")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    Parsed p;
    std::ostringstream out, err;
    // Result -1 means the command was parsed and should run; 0 and 2 are exit codes to return at
    // once.
    p.result = ParseBuildCommand(static_cast<int>(argv.size()), argv.data(), &p.command, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Read left to right: the first problem met is the one reported, and
// --help answers at once.
TEST(BuildCommand, MessagesAndExitCodes) {
    // An unknown option is reported with a blank line, then the usage; the other errors below have
    // no usage.
    const std::string unknown = "\n" + kUsage;
    struct Case {
        std::vector<const char*> args;
        int result;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, kUsage, ""},
        {{"-h", "--bogus"}, 0, kUsage, ""},
        {{"a", "b", "c", "--help"}, 0, kUsage, ""},
        {{"--bogus", "--help"}, 2, "", "vellumine-build: unknown option --bogus" + unknown},
        {{"-x", "a", "b"}, 2, "", "vellumine-build: unknown option -x" + unknown},
        {{"a", "--", "b"}, 2, "", "vellumine-build: unknown option --" + unknown},
        {{"--books=tang", "a", "b"}, 2, "", "vellumine-build: --books applies to --chinese-poetry only\n"},
        {{"--quiet=1", "a", "b"}, 2, "", "vellumine-build: unknown option --quiet=1" + unknown},
        {{"a", "b", "--bogus", "--books"}, 2, "", "vellumine-build: unknown option --bogus" + unknown},
        {{"a", "b", "--books"}, 2, "", "vellumine-build: --books needs a list of books\n"},
        {{"a", "b", "--variants"}, 2, "", "vellumine-build: --variants needs a file\n"},
        {{"a", "b", "--texts"}, 2, "", "vellumine-build: --texts needs a file\n"},
        {{"--books", "tang", "a", "b"}, 2, "", "vellumine-build: --books applies to --chinese-poetry only\n"},
        {{}, 2, "", kOperands},
        {{"a"}, 2, "", kOperands},
        {{"a", "b", "c", "--books"}, 2, "", "vellumine-build: --books needs a list of books\n"},
        {{"a", "b", "c"}, 2, "", kOperands},
        {{"--books", "tang", "a"}, 2, "", kOperands},
        {{"-", "b"}, -1, "", ""},
        {{"--verify", "a"}, -1, "", ""},
        {{"--version", "--bogus"}, 0, VersionLine("vellumine-build") + "\n", ""},
        {{"--verify", "a", "b"}, 2, "", kVerifyOperand},
        {{"--verify"}, 2, "", kVerifyOperand},
        {{"--keep-going", "a", "b"}, 2, "", "vellumine-build: --keep-going applies to --tei only\n"},
        {{"--keep-going", "--chinese-poetry", "a", "b"}, 2, "", "vellumine-build: --keep-going applies to --tei only\n"},
        {{"--tei", "a", "--chinese-poetry", "b"}, 2, "", "vellumine-build: --tei and --chinese-poetry exclude each other\n"},
        {{"--tei", "--books=tang", "a", "b"}, 2, "", "vellumine-build: --books applies to --chinese-poetry only\n"},
        {{"--tei=1", "a", "b"}, 2, "", "vellumine-build: unknown option --tei=1" + unknown},
        {{"--tei", "a"}, 2, "", kOperands},
        {{"--tei", "--keep-going", "a", "b"}, -1, "", ""},
    };
    // Each case checks the result and both streams exactly. The trace names only the first
    // argument, so several cases can share a label.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.out, c.out);
        EXPECT_EQ(p.err, c.err);
    }
}

TEST(BuildCommand, OptionsAndOperands) {
    // "song" is seen first, then "tang,,song,"; the result {tang, song} shows empty items dropped
    // and song kept once.
    Parsed p = Parse({"--chinese-poetry", "--books", "song", "--books", "tang,,song,", "--no-variants", "pkg",
                      "--variants", "v.txt", "--quiet", "--texts", "t.txt", "out"});
    ASSERT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.command.operands, (std::vector<std::string>{"pkg", "out"}));
    EXPECT_EQ(p.command.books, (std::vector<std::string>{"tang", "song"}));
    EXPECT_TRUE(p.command.poetry);
    // --no-variants keeps useVariants false even though --variants names a file after it.
    EXPECT_FALSE(p.command.useVariants);
    EXPECT_EQ(p.command.variants, "v.txt");
    EXPECT_TRUE(p.command.quiet);
    EXPECT_EQ(p.command.options.textsPath, "t.txt");

    // The same with every value after '='.
    p = Parse({"--chinese-poetry", "--books=song", "--books=tang,,song,", "pkg", "--variants=v.txt",
               "--texts=t=1.txt", "out"});
    ASSERT_EQ(p.result, -1) << p.err;
    EXPECT_EQ(p.command.operands, (std::vector<std::string>{"pkg", "out"}));
    EXPECT_EQ(p.command.books, (std::vector<std::string>{"tang", "song"}));
    EXPECT_EQ(p.command.variants, "v.txt");
    EXPECT_EQ(p.command.options.textsPath, "t=1.txt");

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
    EXPECT_FALSE(p.command.tei);
    EXPECT_FALSE(p.command.keepGoing);

    // Options may come after operands: --tei at the end still applies to the --keep-going before
    // it.
    p = Parse({"texts", "--keep-going", "out", "--tei"});
    ASSERT_EQ(p.result, -1) << p.err;
    EXPECT_TRUE(p.command.tei);
    EXPECT_TRUE(p.command.keepGoing);
    EXPECT_FALSE(p.command.poetry);
    EXPECT_EQ(p.command.operands, (std::vector<std::string>{"texts", "out"}));
}

}  // namespace

namespace {

// The help in either language names every option and every exit code.
TEST(BuildCommand, HelpNamesEveryOptionAndExitCode) {
    // Both languages must mention each option and the exit codes 0 to 4. Each is checked as a
    // substring, so "0 " could also match elsewhere in the text.
    for (Language language : {Language::kEnglish, Language::kJapanese}) {
        const std::string help = BuildText(BuildMessage::kUsage, language);
        for (const char* word : {"--books", "--variants", "--no-variants", "--texts", "--quiet", "--verify",
                                 "--chinese-poetry", "--tei", "--keep-going", "--version", "--help", "--books=", "0 ", "1 ",
                                 "2 ", "3 ", "4 "})
            EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
