/*
 * Counts UTF-16 text by characters, one unit below 0x80 and two otherwise, with a surrogate pair
 * as a single character. CutToCopyLimit keeps the longest prefix of whole characters within the
 * limit.
 */
#include "app/copy_limit.h"

namespace {

// Length in UTF-16 units of the character starting at text[i].
std::size_t CharLength(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    // A lone high surrogate counts as a character of length one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        return 2;
    return 1;
}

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
        // With limit 3, "ab" followed by a non-ASCII character sums 1, 2, 4, so the text is cut at
        // i=2 and "ab" is returned.
        if (units > limit) return std::u16string(text.substr(0, i));
    }
    return std::nullopt;
}
