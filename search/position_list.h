// Decoding one page entry's position bytes, held whole in memory: the
// first position and then differences, each in the variable-length number
// form of platform/coding.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/coding.h"

namespace positions {

// How a position list ended: at its last byte, or with a number whose
// length (told by its first byte) runs past the list: damage, which the
// caller reports when it reaches that number.
enum class ListEnd { kIntact, kOverrun };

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
