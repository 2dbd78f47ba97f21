// Decimal numbers written straight into an output buffer, for rows written
// by the hundred thousand: a digit takes a test, any other number below
// 10^8 a few multiplications, without a table or a loop.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace decimal_text {

// The most bytes Write and the writers below put down (they may put down
// this many even when the number is shorter; the end they return is the
// number's).
inline constexpr std::size_t kMaxBytes = 11;

// The eight decimal digits of hi * 10,000 + lo (each below 10,000), one a
// byte, the first in the lowest byte: the digits of both halves found at
// once by multiplications in the lanes of one 64-bit number.
inline std::uint64_t EightDigits(std::uint64_t hi, std::uint64_t lo) {
    const std::uint64_t merged = hi | lo << 32;
    const std::uint64_t top = ((merged * 10486) >> 20) & (std::uint64_t{0x7F} << 32 | 0x7F);  // / 100
    const std::uint64_t bottom = merged - 100 * top;                                          // % 100
    const std::uint64_t hundreds = (bottom << 16) + top;
    std::uint64_t tens = ((hundreds * 103) >> 10) & (std::uint64_t{0xF} << 48 | std::uint64_t{0xF} << 32 |
                                                     std::uint64_t{0xF} << 16 | 0xF);  // / 10
    tens += (hundreds - 10 * tens) << 8;                                                      // % 10
    return tens;
}

// Writes `value` at `out` (putting down up to kMaxBytes), returns the end.
inline char* Write(char* out, std::uint32_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (value < 100000000) {
            const std::uint64_t digits = EightDigits(value / 10000, value % 10000);
            const int zeros = std::countr_zero(digits) / 8;  // leading zeros: the low bytes
            const std::uint64_t text = (digits + 0x3030303030303030) >> (8 * zeros);
            std::memcpy(out, &text, sizeof text);
            return out + (8 - zeros);
        }
    }
    return std::to_chars(out, out + kMaxBytes, value).ptr;
}

// The same for a signed number (a page number may be negative).
inline char* Write(char* out, std::int32_t value) {
    if (value >= 0) return Write(out, static_cast<std::uint32_t>(value));
    return std::to_chars(out, out + kMaxBytes, value).ptr;
}

}  // namespace decimal_text
