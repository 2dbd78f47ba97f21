/*
 * Turns a byte offset into an editor-style line and column and formats the report, where a line of
 * 0 marks a problem with no place.
 */
#include "tools/builder/source_position.h"

#include <algorithm>

std::string TextProblem::Describe(const std::string& file) const {
    if (line == 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

TextProblem ProblemAt(std::string_view text, std::size_t offset, std::string message) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    TextProblem problem;
    problem.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    problem.column = 1;
    // Counts every byte from the line's start that is not a continuation byte: with "a中" before
    // the offset (1 + 3 bytes), two are counted and the column is 3.
    for (std::size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++problem.column;
    problem.message = std::move(message);
    return problem;
}
