/*
 * Writes timestamped lines to standard error, only while an environment variable asks for them.
 */
#include "controls/wait_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void LogWait(const char* what) {
    // The variable is read once, on the first call; it must hold a non-empty value.
    static const bool enabled = [] {
        const char* value = std::getenv("VELLUMINE_WAIT_LOG");
        return value && *value;
    }();
    if (!enabled) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    std::fprintf(stderr, "vellumine-wait %.3f %s\n", ms, what);
    // Flushed at once, so a reader sees the line when the moment happens.
    std::fflush(stderr);
}
