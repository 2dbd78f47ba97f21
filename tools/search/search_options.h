// vellumine-search: its options and how the command line gives them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "search/hit_distribution.h"
#include "store/text_part.h"
#include "tools/command_line/messages.h"

// How results are written: text for a terminal, one JSON document, or JSON
// Lines (one object a line, for a reader that takes rows as they come).
enum class OutputFormat { kText, kJson, kJsonLines };

struct SearchOptions {
    std::filesystem::path data;  // folder of the data set
    bool orMode = false;         // --mode or
    TextPart part = TextPart::kFullText;  // --part full|main|notes
    bool variants = true;
    OutputFormat format = OutputFormat::kText;  // --json, --json-lines (the last given)
    bool summaryInOutput = false;        // --summary: the totals sentence on `out`, not `err`
    std::string within;                  // contents path, names joined with "/"
    std::optional<long long> showPage;   // --show PAGE
    std::optional<std::string> highlight;  // --highlight KEYWORD (with --show)
    std::optional<std::size_t> context;    // --context N: each hit with N characters a side
    std::optional<HitGrouping> by;         // --by category|book|volume: counts by group
    GroupOrder order = GroupOrder::kMostHits;  // --order hits|contents (with --by)
    std::string keyword;                 // UTF-8, as typed
    Language language = Language::kEnglish;  // of the messages; set before parsing
};

// Exit codes. kExitOk is also the code of --help, --version and --show.
// kExitUsage also covers what was typed but cannot be used: a keyword that
// cannot be searched or is not UTF-8, a page index or contents path that
// the data set does not have.
enum SearchExit { kExitOk = 0, kExitNotFound = 1, kExitUsage = 2, kExitNoData = 3, kExitWriteError = 4 };

// Every message of the program on standard error starts with this.
inline constexpr const char* kSearchMessagePrefix = "vellumine-search: ";

// Parses argv in the language `options->language` says; on failure writes
// the reason to `err` ("vellumine-search: ...") and returns kExitUsage.
// Returns -1 when parsing succeeded, kExitOk after --help or --version.
int ParseSearchOptions(int argc, char** argv, SearchOptions* options, std::ostream& out,
                       std::ostream& err);
