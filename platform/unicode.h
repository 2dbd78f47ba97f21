// Code points, UTF-16 surrogates and UTF-8: the one place the program does
// this arithmetic.
//
// Two kinds of conversion live here. UTF-8 read from outside (command-line
// arguments, JSON sources, page text, GUI text) is decoded strictly, by
// utfcpp: a sequence that is not well formed is a single bad byte. UTF-16
// read leniently (the engine's keywords, see CCodeConverter) lets a
// surrogate without its partner through as its own value, and the UTF-8
// writer below writes such a value as the three bytes its number gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace unicode {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// --- Surrogates ---

constexpr bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a surrogate pair (`high` and `low` must be one).
constexpr std::uint32_t CombineSurrogates(std::uint32_t high, std::uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends `codePoint` in UTF-16 to `out` (a string of 16-bit or wider
// units): below U+10000 as one unit, surrogate values included; from
// U+10000 to kMaxCodePoint as a surrogate pair. Larger values are the
// caller's to reject first.
template <typename Units>
void AppendUtf16(Units& out, std::uint32_t codePoint) {
    using Unit = typename Units::value_type;
    if (codePoint < 0x10000) {
        out.push_back(static_cast<Unit>(codePoint));
        return;
    }
    const std::uint32_t v = codePoint - 0x10000;
    out.push_back(static_cast<Unit>(0xD800 + (v >> 10)));
    out.push_back(static_cast<Unit>(0xDC00 + (v & 0x3FF)));
}

// The character at text[i] (i < text.size()): a high surrogate followed by
// a low one is one code point of two units; any other unit, a surrogate
// without its partner too, is its own value. *units tells how many units
// it took.
template <typename Char>
std::uint32_t CodePointAt(std::basic_string_view<Char> text, std::size_t i, std::size_t* units) {
    const std::uint32_t unit = static_cast<std::uint32_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<std::uint32_t>(text[i + 1]))) {
        *units = 2;
        return CombineSurrogates(unit, static_cast<std::uint32_t>(text[i + 1]));
    }
    *units = 1;
    return unit;
}

// --- UTF-16 read leniently or strictly ---

// What reading one place of UTF-16 gives.
enum class Utf16Read {
    kOk,        // a code point was read
    kCutPair,   // a high surrogate is the last unit: its partner may follow
    kUnpaired,  // strict reading only: a surrogate without its partner
};

// Reads one code point from [*p, end), which is not empty. A surrogate pair
// gives its code point. A high surrogate as the last unit gives kCutPair in
// either mode. Another surrogate without its partner gives kUnpaired when
// `lenient` is false, else its own value. *p moves past what was read on
// kOk and stays otherwise.
Utf16Read ReadUtf16(const char16_t** p, const char16_t* end, bool lenient, std::uint32_t* codePoint);

// --- UTF-8 written ---

// Appends the UTF-8 form of `codePoint`: 1 to 4 bytes by its size, a
// surrogate value in 3 bytes like any other below U+10000; a value above
// kMaxCodePoint is written as U+FFFD.
void AppendUtf8(std::vector<std::uint8_t>& out, std::uint32_t codePoint);

// Appends the UTF-8 form of `text` read by ReadUtf16 in the given mode.
// Stops at the first place that does not read kOk and returns what it
// read there; what was converted before it stays in `out`.
Utf16Read AppendUtf16AsUtf8(std::u16string_view text, bool lenient, std::vector<std::uint8_t>& out);

// --- UTF-8 read strictly (utfcpp) ---

// Decodes the sequence at the start of `text`. Returns its length (1 to 4)
// with *codePoint set when it is well formed (RFC 3629: shortest form, no
// surrogate, nothing above U+10FFFF) and lies wholly inside `text`;
// otherwise 0 with *codePoint untouched. Reads nothing past `text`.
std::size_t DecodeUtf8(std::string_view text, std::uint32_t* codePoint);

// Calls onCodePoint(std::uint32_t) for each character of `text`, in order;
// a byte that does not start a well-formed sequence gives one U+FFFD and
// the decoding goes on at the next byte.
template <typename OnCodePoint>
void ForEachCodePoint(std::string_view text, OnCodePoint&& onCodePoint) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            onCodePoint(static_cast<std::uint32_t>(b0));
            ++i;
            continue;
        }
        std::uint32_t codePoint = kReplacementCharacter;
        const std::size_t length = DecodeUtf8(text.substr(i), &codePoint);
        onCodePoint(codePoint);
        i += length == 0 ? 1 : length;
    }
}

}  // namespace unicode
