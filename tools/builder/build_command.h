// vellumine-build: its options and how the command line gives them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/builder/collection_writer.h"
#include "tools/builder/variant_groups.h"
#include "tools/command_line/messages.h"

struct BuildCommand {
    std::vector<std::string> operands;  // SOURCE.json (or DIR) and OUT when read well
    std::string variants = kDefaultUnihanVariants;
    bool useVariants = true;
    bool poetry = false;  // --chinese-poetry
    bool tei = false;     // --tei: DIR is a folder tree of TEI files
    bool keepGoing = false;  // --keep-going: with --tei, skip the files that cannot be read
    bool quiet = false;   // --quiet: errors only, no progress line or report
    bool verify = false;  // --verify DIR: check a data set, build nothing
    std::vector<std::string> books;  // --books, split at commas, empty keys dropped
    BuildOptions options;            // --texts
    Language language = Language::kEnglish;  // of the messages; set before parsing
};

// Reads argv into `command`, its messages in `command->language`. Returns
// -1 when the build is to run; otherwise the exit code (BuildExit), having
// written the help or the version to `out` (kBuildOk) or the problem to
// `err` ("vellumine-build: ...", kBuildUsage), followed by the help for an
// unknown option and when there are not two operands (one with --verify).
// --books needs --chinese-poetry, --keep-going needs --tei, and the two
// source kinds exclude each other.
int ParseBuildCommand(int argc, char** argv, BuildCommand* command, std::ostream& out,
                      std::ostream& err);
