// The profile value of a split window: "hiddenCol size0 hiddenRow size1",
// four decimal integers separated by single spaces, stored in section
// "SplitterWnd" under the key "Panes_<level>".
#pragma once

#include <string>
#include <string_view>

struct SplitterProfile {
    int hiddenCol = -1;  // -1: no column hidden
    int size0 = 150;     // width (side by side) or height (stacked) of pane 0
    int hiddenRow = -1;  // -1: no row hidden
    int size1 = 150;     // the same for pane 1

    // The value as written; a size of -1 is written as 100.
    std::string Format() const;
    // Reads a value as "%d %d %d %d" does: fields up to the first one that
    // does not scan are taken, the rest keep the defaults above.
    static SplitterProfile Parse(std::string_view text);
};

inline constexpr const char* kSplitterSection = "SplitterWnd";
inline constexpr const char* kSplitterDefaultValue = "-1 150 -1 150";
std::string SplitterProfileKey(int level);  // "Panes_<level>"
