// A builder stopped by SIGINT, SIGTERM or SIGHUP removes its build folder
// before it dies of the signal; one stopped while it moves a finished set
// into place finishes that first (docs/data-set-build.md).
#pragma once

#include <filesystem>

// Installs the handlers (once) and names the build folder they remove; an
// empty path: nothing to remove. Only the files a build makes are removed
// (by name), then the folders, so the handler does nothing a signal
// handler may not.
void RemoveOnSignal(const std::filesystem::path& buildDir);

// While an object of this class lives, a stopping signal waits: its
// destructor then acts on it. Without RemoveOnSignal it does nothing.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};
