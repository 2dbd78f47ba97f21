// The result-page markup, written out for tests so that a change to the
// highlighter's constants shows up as a failure.
#pragma once

#include <cstdio>
#include <string>

namespace testlib {

// The anchor of hit n.
inline std::string A(int n) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "<a name=\"%04d\"></a>", n);
    return buffer;
}

// A marked piece.
inline std::string H(const std::string& text) {
    return "<b style='color:red;background:#D9D9D9;'>" + text + "</b>";
}

}  // namespace testlib
