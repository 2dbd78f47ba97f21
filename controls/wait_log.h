// What a person waits for in the desktop program, as moments on a clock a
// script can read: with VELLUMINE_WAIT_LOG set in the environment, each
// moment is a line on standard error,
//   vellumine-wait <milliseconds since the Unix epoch> <what>
// (bench/gui_waits.sh reads them to time the start and a search). Without
// it nothing is written.
#pragma once

// Writes the line for `what` (a fixed text without a line end).
void LogWait(const char* what);
