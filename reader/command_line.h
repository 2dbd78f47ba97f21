// The desktop program's command line, read without the toolkit:
//
//   vellumine [--data DIR | --data=DIR] [/Embedding | /Automation] [FILE]
//
// Words are read left to right; the first help or error met ends reading.
// - "/Embedding" and "/Automation" (any letter case, "/" or "-" first) start
//   the program without the splash screen. Only these exact names are
//   switches: every other word starting with "/" is a path.
// - "--data DIR" or "--data=DIR" opens the data set in DIR (default: the
//   executable's folder); a later one wins. The value is the next word,
//   whatever it looks like.
// - "-h" or "--help" asks for the usage (kAppUsage on standard output, exit
//   status 0); "--version" for the version line (AppVersionLine, exit
//   status 0). Both are answered before the toolkit starts: no display is
//   needed.
// - Any other word starting with "-" (one dash or two) is an unknown option:
//   an error, as is "--data" with no value or an empty one (one line on
//   standard error, exit status 2). "-" alone is a plain word.
// - "--" ends the options: the words after it are plain words.
// - The first plain word is a document's file name; it is only remembered
//   (nothing is read from it, the program starts as usual). Further plain
//   words are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppCommandLine {
    enum class Outcome { kRun, kHelp, kVersion, kError };
    Outcome outcome = Outcome::kRun;
    bool showSplash = true;
    std::optional<std::filesystem::path> dataDir;  // unset: the executable's folder
    std::string documentName;                      // UTF-8; empty when none was given
    std::string error;                             // for kError: one line, no line break
};

// `words`: the arguments after the program's name, UTF-8.
AppCommandLine ParseAppCommandLine(const std::vector<std::string>& words);

// The help text, ending in a line break.
extern const char kAppUsage[];

// "vellumine 0.1\n": the program's name and the project's version.
const char* AppVersionLine();

// Exit statuses when the program ends before opening its window.
constexpr int kAppExitHelp = 0;
constexpr int kAppExitUsage = 2;
constexpr int kAppExitNoData = 1;  // no data set, and none chosen instead
