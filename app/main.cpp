// The program's entry. The command line is read here, before the toolkit
// starts: --help and --version answer without a display, and so does a
// usage error when there is no display to start on.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/book_app.h"
#include "reader/command_line.h"

wxIMPLEMENT_APP_NO_MAIN(CBookApp);

namespace {

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    const AppCommandLine line = ParseAppCommandLine(words);
    switch (line.outcome) {
    case AppCommandLine::Outcome::kHelp:
        std::fputs(kAppUsage, stdout);
        return kAppExitHelp;
    case AppCommandLine::Outcome::kVersion:
        std::fputs(AppVersionLine(), stdout);
        return kAppExitHelp;
    case AppCommandLine::Outcome::kError:
        // With a display the word may be one of GTK's own options
        // (--display, --gtk-module…), which GTK takes out before the
        // application reads the line again; without one nothing can start.
        if (!HaveDisplay()) {
            std::fprintf(stderr, "vellumine: %s\n", line.error.c_str());
            return kAppExitUsage;
        }
        break;
    case AppCommandLine::Outcome::kRun:
        break;
    }
    return wxEntry(argc, argv);
}
