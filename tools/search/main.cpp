// vellumine-search: search a data set, or print one of its pages, in a
// terminal or for a script.
#include <iostream>

#include "tools/search/search_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    SearchOptions options;
    int parsed = ParseSearchOptions(argc, argv, &options, std::cout, std::cerr);
    if (parsed >= 0) return parsed;
    int code = RunSearchCommand(options, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
