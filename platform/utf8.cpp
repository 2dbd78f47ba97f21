/*
 * Turns strict UTF-8 and decimal numbers into UTF-16 strings.
 */
#include "platform/utf8.h"

#include <string>

#include "platform/unicode.h"

namespace platform {

std::u16string Utf8ToU16(std::string_view text) {
    std::u16string out;
    // One unit per byte is an upper bound: four bytes give at most two units, and a bad byte gives
    // one.
    out.reserve(text.size());
    unicode::ForEachCodePoint(text, [&](std::uint32_t cp) { unicode::AppendUtf16(out, cp); });
    return out;
}

std::u16string DecimalText(long long value) {
    const std::string text = std::to_string(value);
    // Digits and the minus sign are ASCII, so each char widens to the same unit.
    return std::u16string(text.begin(), text.end());
}

}  // namespace platform
