// vellumine-build: its options and how the command line gives them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/builder/collection_writer.h"
#include "tools/builder/variant_groups.h"

struct BuildCommand {
    std::vector<std::string> operands;  // SOURCE.json (or DIR) and OUT when read well
    std::string variants = kDefaultUnihanVariants;
    bool useVariants = true;
    bool poetry = false;  // --chinese-poetry
    bool quiet = false;
    bool verify = false;  // --verify DIR: check a data set, build nothing
    std::vector<std::string> books;  // --books, split at commas, empty keys dropped
    BuildOptions options;            // --texts
};

// Reads argv into `command`. Returns -1 when the build is to run; otherwise
// the exit code, having written the help to `out` (0) or the problem to
// `err`: 1 for a bad option ("vellumine-build: ..."), 2 with the usage
// text when there are not two operands (one with --verify).
int ParseBuildCommand(int argc, char** argv, BuildCommand* command, std::ostream& out,
                      std::ostream& err);
