// Decimal numbers written straight into an output buffer, for rows written
// by the hundred thousand: two digits at a time from a table of the pairs
// "00" to "99", without a loop.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>

namespace decimal_text {

// The most bytes Write and the writers below put down (they may put down
// this many even when the number is shorter; the end they return is the
// number's).
inline constexpr std::size_t kMaxBytes = 11;

// "00" to "99", two characters each.
struct DigitPairs {
    char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
    DigitPairs pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs.text[2 * n] = static_cast<char>('0' + n / 10);
        pairs.text[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}
inline constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// The two digits of `value` (below 100), a leading zero included.
inline char* WriteTwo(char* out, std::uint32_t value) {
    std::memcpy(out, kDigitPairs.text + 2 * value, 2);
    return out + 2;
}

// `value` (below 10,000) without leading zeros. In a row the same column
// mostly keeps its number of digits from one row to the next, so the test
// of the length goes the same way.
inline char* WriteBelow10000(char* out, std::uint32_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100) return WriteTwo(out, value);
    const std::uint32_t high = value / 100, low = value % 100;
    if (high < 10) *out++ = static_cast<char>('0' + high);
    else out = WriteTwo(out, high);
    return WriteTwo(out, low);
}

// Writes `value` at `out` (putting down up to kMaxBytes), returns the end.
inline char* Write(char* out, std::uint32_t value) {
    if (value < 10000) return WriteBelow10000(out, value);
    if (value < 100000000) {
        const std::uint32_t high = value / 10000, low = value % 10000;
        out = WriteBelow10000(out, high);
        out = WriteTwo(out, low / 100);
        return WriteTwo(out, low % 100);
    }
    return std::to_chars(out, out + kMaxBytes, value).ptr;
}

// The same for a signed number (a page number may be negative).
inline char* Write(char* out, std::int32_t value) {
    if (value >= 0) return Write(out, static_cast<std::uint32_t>(value));
    return std::to_chars(out, out + kMaxBytes, value).ptr;
}

}  // namespace decimal_text
