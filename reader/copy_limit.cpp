/*
 * Measures UTF-16 text in units of a double-byte code page and cuts it to a limit. Both loops step
 * one whole character at a time with CharLength and weigh each character by its first unit with
 * CharUnits.
 */
#include "reader/copy_limit.h"

#include "platform/unicode.h"

namespace {

// Length in UTF-16 units of the character starting at text[i].
std::size_t CharLength(std::u16string_view text, std::size_t i) {
    std::size_t units = 1;
    unicode::CodePointAt(text, i, &units);
    return units;
}

// Only the first UTF-16 unit is looked at, so a surrogate pair's high surrogate makes it weigh 2.
std::size_t CharUnits(char16_t first) { return first < 0x80 ? 1 : 2; }

}  // namespace

std::size_t CodePageUnits(std::u16string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) units += CharUnits(text[i]);
    return units;
}

std::optional<std::u16string> CutToCopyLimit(std::u16string_view text, std::size_t limit) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        units += CharUnits(text[i]);
        // The prefix ends before the character that passes the limit: with limit 3, u"a語b" counts
        // 1, 3, then 4 at 'b', so the result is u"a語".
        if (units > limit) return std::u16string(text.substr(0, i));
    }
    return std::nullopt;
}
