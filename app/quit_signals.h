// Ending cleanly when the system, not the user, ends the program: the quit
// signals close the main window the way "終了" does (the private temporary
// folder removed, the window layout written), and a lost display connection
// still removes the folder before the toolkit ends the process.
#pragma once

#include <functional>

// SIGTERM, SIGINT and SIGHUP: `onQuit` runs on the main loop after the
// signal arrives (never inside the signal handler). A signal ignored when
// the program started (a background job's SIGINT) is caught all the same.
void InstallQuitSignals(std::function<void()> onQuit);

// The display connection broke (the X server went away): `onLost` runs,
// then the toolkit's own handler ends the process. Nothing else of the
// toolkit may be used in `onLost`.
void InstallDisplayLossHandler(std::function<void()> onLost);
