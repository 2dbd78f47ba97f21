// vellumine-search: search a data set, or print one of its pages, in a
// terminal or for a script.
#include <csignal>
#include <iostream>

#include "tools/search/search_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#ifdef SIGPIPE
    // A reader that closes the pipe early (`| head`) makes the writes fail,
    // and the program ends as on any output it cannot write: exit status 4
    // with the message (FinishOutput), not killed by the signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    SearchOptions options;
    options.language = LanguageFromEnvironment();
    const int parsed = ParseSearchOptions(argc, argv, &options, std::cout, std::cerr);
    const int code = parsed >= 0 ? parsed : RunSearchCommand(options, std::cout, std::cerr);
    return FinishOutput(std::cout, std::cerr, options.language, code);
}
