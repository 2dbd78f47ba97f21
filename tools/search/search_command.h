// vellumine-search: the two commands (search, show a page), writing to
// streams so that tests can run them in-process.
#pragma once

#include <iosfwd>

#include "tools/search/search_options.h"

// Runs the search or the page output that `options` ask for. A search
// stops writing rows once `out` has failed; FinishOutput then tells.
int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err);

// Flushes `out`; returns `code` if everything written to it went out, or
// else says so on `err` and returns kExitWriteError in place of kExitOk (a
// full disk: the output is incomplete and the run has failed).
int FinishOutput(std::ostream& out, std::ostream& err, int code);
