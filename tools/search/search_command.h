// vellumine-search: the two commands (search, show a page), writing to
// streams so that tests can run them in-process.
#pragma once

#include <iosfwd>

#include "search/contents.h"
#include "search/index.h"
#include "tools/command_line/messages.h"

#include "tools/search/search_options.h"

// Runs the search or the page output that `options` ask for and returns
// the exit code (SearchExit): kExitOk for a search that found pages and
// for a page written, kExitNotFound for a search that found none. Messages
// go to `err` in `options.language`, each starting with the program's
// name; so does the totals sentence of text output (unformatted) unless
// --summary asked for it on `out`. A search stops writing rows once `out`
// has failed; FinishOutput then tells.
int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err);

// What a run holds while it works: the data set and its contents, with the
// search's result lists.
struct SearchRunState {
    CIndex index;
    CContents contents;
};

// The same, holding what it opens in `state`. A program that ends after the
// run can leave `state` to the system, which takes the memory and the
// mappings back at once, faster than destroying them piece by piece.
int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err, SearchRunState& state);

// Flushes `out`; returns `code` if everything written to it went out, or
// else says so on `err` and returns kExitWriteError in place of kExitOk or
// kExitNotFound (a full disk, a closed pipe: the output is incomplete and
// the run has failed).
int FinishOutput(std::ostream& out, std::ostream& err, Language language, int code);
