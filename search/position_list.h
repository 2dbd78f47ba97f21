// Decoding one page entry's position bytes, held whole in memory: the
// first position and then differences, each in the variable-length number
// form of posting_format.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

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
        const std::uint8_t b0 = bytes[i];
        const std::uint32_t n = b0 < 0x80 ? 1 : b0 < 0xC0 ? 2 : 3;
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
    std::uint32_t i = 0;
    *end = ListEnd::kIntact;
    while (i < length) {
        const std::uint32_t b0 = bytes[i];
        std::uint32_t value = 0;
        if (b0 < 0x80) {
            value = b0;
            i += 1;
        } else if (b0 < 0xC0) {
            if (length - i < 2) {
                *end = ListEnd::kOverrun;
                return;
            }
            value = ((b0 - 0x80) << 8) | bytes[i + 1];
            i += 2;
        } else {
            if (length - i < 3) {
                *end = ListEnd::kOverrun;
                return;
            }
            value = ((b0 - 0xC0) << 16) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) | bytes[i + 2];
            i += 3;
        }
        sum += value;
        out->push_back(sum);
    }
}

}  // namespace positions
