/*
 * Parses a catalogue's text line by line into a map of codes to names. It stops at the first bad
 * line with a TextProblem placed at the offending byte's offset in the whole text. Each line is
 * first checked for encoding and control characters, then skipped if blank or a comment, then
 * split at tabs into a trimmed code and name.
 */
#include "tools/builder/tei_catalogue.h"

#include "platform/unicode.h"
#include "tools/builder/posting_writer.h"

namespace {

// Only spaces are dropped, so a line holding nothing but tabs is not blank and fails as lacking a
// code.
std::string_view Trimmed(std::string_view field) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return field;
}

// The offset of the first byte of `line` that is not valid UTF-8 or is a
// control character other than a tab; npos when there is none.
std::size_t FirstBadByte(std::string_view line, std::string* what) {
    for (std::size_t i = 0; i < line.size();) {
        std::uint32_t codePoint = 0;
        // A length of 0 marks bytes at `i` that do not start a valid UTF-8 sequence.
        const std::size_t length = unicode::DecodeUtf8(line.substr(i), &codePoint);
        if (length == 0) {
            *what = "not valid UTF-8";
            return i;
        }
        if ((codePoint < 0x20 && codePoint != '\t') || codePoint == 0x7F) {
            *what = "control character " + CodePointName(codePoint);
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace

bool ReadCatalogue(std::string_view text, std::map<std::string, std::string>* names, TextProblem* problem) {
    names->clear();
    std::map<std::string, std::size_t> lineOf;  // of each code
    std::size_t next = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (std::size_t number = 1; next < text.size(); ++number) {
        const std::size_t start = next;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        next = end + 1;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // `at` is an offset within the line; adding `start` places the problem in the whole text
        // for its line and column.
        auto fail = [&](std::size_t at, const std::string& message) {
            *problem = ProblemAt(text, start + at, message);
            return false;
        };

        std::string what;
        // The byte check runs before the comment test, so comment lines must also be valid UTF-8
        // without control characters.
        if (const std::size_t bad = FirstBadByte(line, &what); bad != std::string_view::npos) return fail(bad, what);
        // The "#" is tested on the untrimmed line: "  # note" is not a comment and fails for
        // lacking a tab.
        if (Trimmed(line).empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::string_view code = Trimmed(line.substr(0, tab));
        if (tab == std::string_view::npos || code.empty()) return fail(0, "expected CODE<TAB>NAME");
        const std::size_t nameEnd = line.find('\t', tab + 1);
        // With no second tab the name runs to the line end, otherwise it stops there; for " KR1 \t
        // 經部 \tmore" the code is "KR1" and the name "經部".
        const std::string_view name =
            Trimmed(line.substr(tab + 1, nameEnd == std::string_view::npos ? nameEnd : nameEnd - tab - 1));
        if (name.empty()) return fail(tab + 1, "no name for the code \"" + std::string(code) + "\"");
        // lineOf keeps each code's first line so that a repeat can cite it; `number` counts every
        // line from 1, blank and comment lines included.
        const auto [first, added] = lineOf.emplace(std::string(code), number);
        if (!added)
            return fail(0, "the code \"" + std::string(code) + "\" is listed again (first on line " +
                               std::to_string(first->second) + ")");
        names->emplace(std::string(code), std::string(name));
    }
    return true;
}
