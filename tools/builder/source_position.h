// Where a problem lies in a text file: its line and column, the way an
// editor shows them, and the "FILE:LINE:COLUMN: message" form of the
// builder's reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct TextProblem {
    std::size_t line = 0;    // from 1; 0 when the problem has no place in the text
    std::size_t column = 0;  // from 1, in characters
    std::string message;

    // "FILE:LINE:COLUMN: message", or "FILE: message" without a place.
    std::string Describe(const std::string& file) const;
};

// The problem `message` at byte `offset` of `text` (clamped to its end):
// lines end at "\n" (a "\r" before it is part of the line), and a column
// is a UTF-8 character (every byte but the continuation bytes 10xxxxxx
// starts one).
TextProblem ProblemAt(std::string_view text, std::size_t offset, std::string message);
