// The desktop program's command line: switches, the data folder, a
// document's name, help and usage errors.
#include "reader/command_line.h"

#include <gtest/gtest.h>

namespace {

using Outcome = AppCommandLine::Outcome;

// Switch names match whatever their case, after "/" or "-" (but not "--"), and a matched one turns
// the splash off; the first other word is the document and later ones are ignored; a later --data
// replaces an earlier one; "--" ends switches; parsing stops at the first help, version or unknown
// word, so {"x.txt", "--help", "--bogus"} gives help while {"--bogus", "--help"} gives an error.
TEST(AppCommandLine, ReadsSwitchesDataFolderAndDocument) {
    struct Case {
        std::vector<std::string> words;
        Outcome outcome;
        bool showSplash;
        std::string dataDir;  // empty: none given
        std::string document;
    } cases[] = {
        {{}, Outcome::kRun, true, "", ""},
        {{"/Embedding"}, Outcome::kRun, false, "", ""},
        {{"/automation"}, Outcome::kRun, false, "", ""},
        {{"-EMBEDDING"}, Outcome::kRun, false, "", ""},
        {{"-Automation", "x.txt"}, Outcome::kRun, false, "", "x.txt"},
        // A Linux path starts with "/": only the exact switch names are switches.
        {{"/Embedding/x.txt"}, Outcome::kRun, true, "", "/Embedding/x.txt"},
        {{"/home/u/book.txt", "second.txt"}, Outcome::kRun, true, "", "/home/u/book.txt"},
        {{"x.txt", "/Automation"}, Outcome::kRun, false, "", "x.txt"},
        {{"--data", "/srv/books"}, Outcome::kRun, true, "/srv/books", ""},
        {{"--data=/srv/books", "--data", "/srv/other"}, Outcome::kRun, true, "/srv/other", ""},
        {{"--data", "--help"}, Outcome::kRun, true, "--help", ""},  // a value is the next word, whatever it is
        {{"-", "--", "-h"}, Outcome::kRun, true, "", "-"},
        {{"--", "--data"}, Outcome::kRun, true, "", "--data"},
        {{"-h"}, Outcome::kHelp, true, "", ""},
        {{"--version"}, Outcome::kVersion, true, "", ""},
        {{"--version", "--help"}, Outcome::kVersion, true, "", ""},
        {{"--data", "--version"}, Outcome::kRun, true, "--version", ""},
        {{"x.txt", "--help", "--bogus"}, Outcome::kHelp, true, "", "x.txt"},
        {{"--bogus", "--help"}, Outcome::kError, true, "", ""},
        {{"-x"}, Outcome::kError, true, "", ""},
        {{"--data"}, Outcome::kError, true, "", ""},
        {{"--data="}, Outcome::kError, true, "", ""},
        {{"--embedding"}, Outcome::kError, true, "", ""},
    };
    for (const Case& c : cases) {
        std::string what;
        // Brackets keep empty words and word boundaries visible in a failure message.
        for (const std::string& word : c.words) what += "[" + word + "]";
        const AppCommandLine line = ParseAppCommandLine(c.words);
        EXPECT_EQ(line.outcome, c.outcome) << what;
        // For an error only the message is checked; the other fields are not compared.
        if (line.outcome == Outcome::kError) {
            EXPECT_FALSE(line.error.empty()) << what;
            // The message must fit on one line.
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << what;
            continue;
        }
        EXPECT_EQ(line.showSplash, c.showSplash) << what;
        // value_or("") maps an absent folder to the empty string the table uses for none.
        EXPECT_EQ(line.dataDir.value_or("").string(), c.dataDir) << what;
        EXPECT_EQ(line.documentName, c.document) << what;
    }
}

TEST(AppCommandLine, AnErrorNamesTheWordItStoppedAt) {
    // The message names "--bogus", the first unknown word, not the later "--worse"; a --data with
    // no value names itself.
    EXPECT_NE(ParseAppCommandLine({"x.txt", "--bogus", "--worse"}).error.find("--bogus"), std::string::npos);
    EXPECT_NE(ParseAppCommandLine({"--data"}).error.find("--data"), std::string::npos);
}

TEST(AppCommandLine, TheVersionLineNamesTheProjectVersion) {
    // The line is compared exactly: the program's name, the build's VELLUMINE_VERSION macro and a
    // trailing newline.
    EXPECT_EQ(std::string(AppVersionLine()), "vellumine " VELLUMINE_VERSION "\n");
}

}  // namespace
