// vellumine-build's own messages, in English and Japanese: the help, the
// usage errors, the reports of a build and of --verify, the progress line.
// The problems the readers and writers find (a source file, the variant
// data, a file of the data set) are named in English, as they are made.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/command_line/messages.h"

enum class BuildMessage {
    kUsage,
    kUnknownOption,  // %1 the word
    kNeedsBooks,     // %1 the option
    kNeedsFile,      // %1 the option
    kBooksWithoutPoetry,
    kTeiWithPoetry,
    kKeepGoingWithoutTei,
    kWrongOperands,
    kVerifyOperand,
    kBuilt,          // %1 OUT, %2 pages, %3 characters, %4 contents entries, %5 variant groups
    kVerifyDamaged,  // %1 the folder, %2 how many problems
    kVerifyGood,     // %1 the folder
    kVerifyOldSet,   // %1 the folder, %2 the manifest's name
    kBuildFailed,    // %1 what went wrong
    kPagesRead,      // %1 pages
    kWritingIndex,   // %1 pages
    kFileSkipped,    // %1 the file's problem
    kFilesSkipped,   // %1 OUT, %2 how many files
    kCount
};

// The text of `id` in `language`, its arguments filled in (FillMessage).
std::string BuildText(BuildMessage id, Language language,
                      std::initializer_list<std::string_view> args = {});

// Every message of the program on standard error starts with this.
inline constexpr const char* kBuildMessagePrefix = "vellumine-build: ";

// vellumine-build's exit codes.
// kBuildSkipped: built, but --keep-going skipped source files.
enum BuildExit { kBuildOk = 0, kBuildSkipped = 1, kBuildUsage = 2, kBuildBadData = 3, kBuildWriteError = 4 };
