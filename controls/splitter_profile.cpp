/*
 * Converts a splitter's four profile fields to and from their space-separated text, and builds the
 * key each nesting level is stored under.
 */
#include "controls/splitter_profile.h"

#include <cstdio>

std::string SplitterProfile::Format() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d", hiddenCol, size0 == -1 ? 100 : size0, hiddenRow,
                  size1 == -1 ? 100 : size1);
    return buffer;
}

SplitterProfile SplitterProfile::Parse(std::string_view text) {
    SplitterProfile profile;
    // The copy supplies the terminating null that sscanf needs and a string_view does not promise.
    std::string copy(text);
    std::sscanf(copy.c_str(), "%d %d %d %d", &profile.hiddenCol, &profile.size0, &profile.hiddenRow,
                &profile.size1);
    return profile;
}

std::string SplitterProfileKey(int level) { return "Panes_" + std::to_string(level); }
