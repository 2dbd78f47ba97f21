// Decoding one page entry's position bytes, held whole in memory: the
// first position and then differences, each in the variable-length number
// form of platform/coding.h.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/coding.h"

namespace positions {

// How a position list ended: at its last byte, or with a number whose
// length (told by its first byte) runs past the list: damage, which the
// caller reports when it reaches that number.
enum class ListEnd { kIntact, kOverrun };

// CountShort's answer for a list it leaves to Count.
inline constexpr std::uint32_t kNotShort = 0xFFFF;

namespace detail {

// For a list of `length` bytes (at most 8) and the mask of its bytes at or
// above 0x80 (bit i for byte i), read as numbers of one byte (below 0x80)
// and two (from 0x80): the count of numbers in the low byte and their first
// bytes as a mask in the high byte; kNotShort where the last number would
// run past the list.
struct ShortCounts {
    std::uint16_t at[9][256];
};

constexpr ShortCounts MakeShortCounts() {
    ShortCounts t{};
    for (std::uint32_t length = 0; length <= 8; ++length) {
        for (std::uint32_t high = 0; high < 256; ++high) {
            std::uint32_t i = 0, count = 0, starts = 0;
            while (i < length) {
                starts |= 1u << i;
                ++count;
                i += (high >> i) & 1 ? 2 : 1;
            }
            t.at[length][high] = static_cast<std::uint16_t>(i == length ? count | starts << 8 : kNotShort);
        }
    }
    return t;
}

inline constexpr ShortCounts kShortCounts = MakeShortCounts();

}  // namespace detail

// Count for a list of at most 8 bytes whose numbers are one or two bytes
// long (nearly every list): found by one table lookup on the bytes' high
// bits, without a branch on the bytes. Eight bytes are read from `bytes`,
// which must be readable even where the list is shorter. kNotShort for a
// list longer than 8 bytes, one with a longer number, or one whose last
// number overruns it: Count tells those.
inline std::uint32_t CountShort(const std::uint8_t* bytes, std::uint32_t length) {
    if constexpr (std::endian::native != std::endian::little) {
        return kNotShort;
    } else {
        if (length - 1 >= 8) return length == 0 ? 0 : kNotShort;
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        word &= ~std::uint64_t{0} >> (64 - 8 * length);  // the list's own bytes
        const std::uint64_t high = word & 0x8080808080808080ull;
        // The high bits gathered into one byte, bit i for byte i.
        const auto mask = static_cast<std::uint32_t>(((high >> 7) * 0x0102040810204080ull) >> 56);
        const std::uint32_t entry = detail::kShortCounts.at[length][mask];
        if (entry == kNotShort) return kNotShort;
        // A number of three bytes (its first byte at or above 0xC0) breaks
        // the reading of the table.
        const std::uint64_t top = high & (word << 1);
        const auto three = static_cast<std::uint32_t>(((top >> 7) * 0x0102040810204080ull) >> 56);
        if (three & (entry >> 8)) return kNotShort;
        return entry & 0xFF;
    }
}

// Numbers in `bytes[0, length)`, the count a word of one character needs
// on the page. Runs of one-byte numbers (nearly all of a real list) are
// counted eight bytes at a time: a word with no high bit set holds eight
// complete numbers. A number overrunning the list is not counted.
inline std::uint32_t Count(const std::uint8_t* bytes, std::uint32_t length, ListEnd* end) {
    *end = ListEnd::kIntact;
    // Most entries hold one position, in one byte.
    if (length == 1 && bytes[0] < 0x80) return 1;
    std::uint32_t count = 0;
    std::uint32_t i = 0;
    while (i < length) {
        if (length - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                count += 8;
                i += 8;
                continue;
            }
        }
        const auto n = static_cast<std::uint32_t>(coding::NumberLengthFromFirstByte(bytes[i]));
        if (n > length - i) {
            *end = ListEnd::kOverrun;
            return count;
        }
        ++count;
        i += n;
    }
    *end = ListEnd::kIntact;
    return count;
}

// The positions of `bytes[0, length)` in `out` (replaced), each the sum of
// the numbers up to it. The sums wrap as 32-bit arithmetic does, so adding
// one to a value gives what adding the differences one by one gives.
// Numbers before an overrunning one are kept.
inline void Decode(const std::uint8_t* bytes, std::uint32_t length, std::vector<std::uint32_t>* out,
                   ListEnd* end) {
    out->clear();
    std::uint32_t sum = 0;
    const std::uint8_t* const limit = bytes + length;
    for (const std::uint8_t* p = bytes; p != limit;) {
        std::uint32_t value = 0;
        p = coding::GetNumber(p, limit, &value);
        if (!p) {
            *end = ListEnd::kOverrun;
            return;
        }
        sum += value;
        out->push_back(sum);
    }
    *end = ListEnd::kIntact;
}

}  // namespace positions
