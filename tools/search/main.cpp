// vellumine-search: search a data set, or print one of its pages, in a
// terminal or for a script.
#include <csignal>
#include <cstdlib>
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
    // Never destroyed: the process ends right after the run.
    auto* state = new SearchRunState;
    const int code = parsed >= 0 ? parsed : RunSearchCommand(options, std::cout, std::cerr, *state);
    const int status = FinishOutput(std::cout, std::cerr, options.language, code);
    // Everything written has been flushed and checked (a failed write made
    // `status` kExitWriteError). The data set's mappings, the contents and
    // the result lists go back to the system with the process, without
    // being freed one by one, and no destructor of a static object runs.
    std::cerr.flush();
    std::_Exit(status);
}
