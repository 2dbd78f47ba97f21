// vellumine-search: search a data set, or print one of its pages, in a
// terminal or for a script.
#include <iostream>

#include "tools/search/search_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    SearchOptions options;
    const int parsed = ParseSearchOptions(argc, argv, &options, std::cout, std::cerr);
    const int code = parsed >= 0 ? parsed : RunSearchCommand(options, std::cout, std::cerr);
    return FinishOutput(std::cout, std::cerr, code);
}
