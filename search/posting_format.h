// Constants and number coding of the index files, shared by the reader
// (CIndex, PostingCursor) and the collection builder. docs/formats.md gives
// the layout in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace postings {

inline constexpr std::uint32_t kIdCount = 100000;         // IDs 0..99,999
inline constexpr std::uint32_t kVariantGroupBase = 88065;  // ID of variant group 0
inline constexpr std::uint32_t kMaxVariantGroups = kIdCount - kVariantGroupBase;  // 11,935
inline constexpr std::uint32_t kNoList = 0xFFFFFFFF;       // first-block entry of an absent ID
inline constexpr std::uint32_t kBlockSize = 4096;

// Header file (-idx.h) layout.
inline constexpr std::uint64_t kFirstBlockOffset = 0;
inline constexpr std::uint64_t kReservedAOffset = 400000;  // 200,000 bytes, unused
inline constexpr std::uint64_t kReservedBOffset = 600000;  // 400,000 bytes, unused
inline constexpr std::uint64_t kLastPageOffset = 1000000;
inline constexpr std::uint64_t kNextBlockOffset = 1400000;  // also the smallest valid size

// Largest value of a variable-length number (3 bytes).
inline constexpr std::uint32_t kMaxNumber = 0x3FFFFF;
// Largest position length of one page entry.
inline constexpr std::uint32_t kMaxPositionBytes = 0xFFFF;

// Variable-length number: 1 byte for 0..127 (0xxxxxxx), 2 for ..16,383
// (10xxxxxx + 1), 3 for ..4,194,303 (11xxxxxx + 2), payload big-endian.
inline std::size_t NumberLength(std::uint32_t value) {
    return value < 0x80 ? 1 : value < 0x4000 ? 2 : 3;
}

// Appends `value` (at most kMaxNumber) in the variable-length form.
inline void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<std::uint8_t>(value));
    } else if (value < 0x4000) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (value >> 8)));
        out.push_back(static_cast<std::uint8_t>(value));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (value >> 16)));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value));
    }
}

// Length of the number whose first byte is `b0`.
inline std::size_t NumberLengthFromFirstByte(std::uint8_t b0) {
    return b0 < 0x80 ? 1 : b0 < 0xC0 ? 2 : 3;
}

inline std::uint32_t GetLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace postings
