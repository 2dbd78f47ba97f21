/*
 * Implements the out-of-line conversions. One UTF-16 reader decides, unit by unit, between a pair,
 * an unpaired surrogate and a plain unit. A hand-written UTF-8 writer encodes what it reads, a
 * loop chains the two, and a one-sequence UTF-8 decoder rests on utfcpp's internal validator.
 */
#include "platform/unicode.h"

#include <utf8.h>

namespace unicode {

Utf16Read ReadUtf16(const char16_t** p, const char16_t* end, bool lenient, std::uint32_t* codePoint) {
    const char16_t* s = *p;
    // Read without a bound check: the caller guarantees [*p, end) is not empty.
    const std::uint32_t unit = *s;
    if (IsHighSurrogate(unit)) {
        // Checked before the mode, and *p is left as it was, so the caller can retry once more
        // units arrive.
        if (s + 1 >= end) return Utf16Read::kCutPair;
        const std::uint32_t next = s[1];
        if (IsLowSurrogate(next)) {
            *codePoint = CombineSurrogates(unit, next);
            *p = s + 2;
            return Utf16Read::kOk;
        }
        // Leniently, the lone high surrogate falls through as its own value; the unit after it is
        // read on the next call.
        if (!lenient) return Utf16Read::kUnpaired;
    } else if (IsLowSurrogate(unit) && !lenient) {
        return Utf16Read::kUnpaired;
    }
    *codePoint = unit;
    *p = s + 1;
    return Utf16Read::kOk;
}

void AppendUtf8(std::vector<std::uint8_t>& out, std::uint32_t c) {
    // Not utfcpp: it refuses surrogate values, which the lenient conversion
    // writes as they are.
    if (c < 0x80) {
        out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
        // For example, 0xE9 gives 0xC0 + 3 = 0xC3, then 0x80 + 0x29 = 0xA9.
        out.push_back(static_cast<std::uint8_t>(0xC0 + (c >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 + (c & 0x3F)));
    } else {
        // Replaced before the length is chosen, so an out-of-range value takes three bytes.
        if (c > kMaxCodePoint) c = kReplacementCharacter;
        if (c < 0x10000) {
            out.push_back(static_cast<std::uint8_t>(0xE0 + (c >> 12)));
        } else {
            // For example, 0x1F600 gives F0 9F 98 80.
            out.push_back(static_cast<std::uint8_t>(0xF0 + (c >> 18)));
            out.push_back(static_cast<std::uint8_t>(0x80 + ((c >> 12) & 0x3F)));
        }
        out.push_back(static_cast<std::uint8_t>(0x80 + ((c >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 + (c & 0x3F)));
    }
}

Utf16Read AppendUtf16AsUtf8(std::u16string_view text, bool lenient, std::vector<std::uint8_t>& out) {
    // Four bytes per unit is more than enough: one unit needs at most three, and a pair of two
    // units needs four.
    out.reserve(out.size() + text.size() * 4);
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        std::uint32_t c = 0;
        const Utf16Read read = ReadUtf16(&p, end, lenient, &c);
        if (read != Utf16Read::kOk) return read;
        AppendUtf8(out, c);
    }
    return Utf16Read::kOk;
}

std::size_t DecodeUtf8(std::string_view text, std::uint32_t* codePoint) {
    // utfcpp's one-sequence validator: the checked functions of its public
    // interface are built on it, but they throw where a bad byte is an
    // everyday result here.
    auto it = text.begin();
    std::uint32_t value = 0;
    // validate_next moves `it` past a good sequence, so the distance it moved is the length.
    if (utf8::internal::validate_next(it, text.end(), value) != utf8::internal::UTF8_OK) return 0;
    *codePoint = value;
    return static_cast<std::size_t>(it - text.begin());
}

}  // namespace unicode
