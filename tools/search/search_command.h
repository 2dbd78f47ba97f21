// vellumine-search: options and the two commands (search, show a page),
// writing to streams so that tests can run them in-process.
#pragma once

#include <iosfwd>

#include "tools/search/search_options.h"

// Runs the search or the page output that `options` ask for.
int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err);
