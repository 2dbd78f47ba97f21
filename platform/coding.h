// Fixed-width little-endian integers and the variable-length number of the
// posting lists: the byte codecs every file format of a data set is written
// in (docs/formats.md). Header-only; no allocation but in the vector forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace coding {

// --- Little-endian fixed width ---
// The Get forms read 2 or 4 bytes at `p`, the Put forms write them; the
// caller has checked that they lie inside the buffer.

inline std::uint16_t GetLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void PutLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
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

// --- Variable-length number ---
// 1 byte for 0..127 (0xxxxxxx), 2 for ..16,383 (10xxxxxx + 1 byte), 3 for
// ..4,194,303 (11xxxxxx + 2 bytes); the payload is big-endian. Every first
// byte is valid, so a number is damaged only by being cut off.

// Largest value of a number (3 bytes).
inline constexpr std::uint32_t kMaxNumber = 0x3FFFFF;
// Most bytes one number takes.
inline constexpr std::size_t kMaxNumberLength = 3;

inline std::size_t NumberLength(std::uint32_t value) {
    return value < 0x80 ? 1 : value < 0x4000 ? 2 : 3;
}

// Length of the number whose first byte is `b0`.
inline std::size_t NumberLengthFromFirstByte(std::uint8_t b0) {
    return b0 < 0x80 ? 1 : b0 < 0xC0 ? 2 : 3;
}

// Writes `value` (at most kMaxNumber; higher bits are lost) at `out`, which
// has room for NumberLength(value) bytes; returns the end of what was
// written.
inline std::uint8_t* PutNumber(std::uint8_t* out, std::uint32_t value) {
    if (value < 0x80) {
        *out++ = static_cast<std::uint8_t>(value);
    } else if (value < 0x4000) {
        *out++ = static_cast<std::uint8_t>(0x80 | (value >> 8));
        *out++ = static_cast<std::uint8_t>(value);
    } else {
        *out++ = static_cast<std::uint8_t>(0xC0 | (value >> 16));
        *out++ = static_cast<std::uint8_t>(value >> 8);
        *out++ = static_cast<std::uint8_t>(value);
    }
    return out;
}

// Appends `value` (at most kMaxNumber) to `out`.
inline void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[kMaxNumberLength];
    out.insert(out.end(), bytes, PutNumber(bytes, value));
}

// The value of a number from its bytes: `b0` first; `b1` and `b2` are used
// only as far as NumberLengthFromFirstByte(b0) says.
inline std::uint32_t NumberFromBytes(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
    if (b0 < 0x80) return b0;
    if (b0 < 0xC0) return ((b0 - 0x80) << 8) | b1;
    return ((b0 - 0xC0) << 16) | (b1 << 8) | b2;
}

// Reads the number at `p` without reading at or past `limit`. Returns the
// byte after it with *value set, or null (and *value untouched) when the
// number is cut off by `limit`.
inline const std::uint8_t* GetNumber(const std::uint8_t* p, const std::uint8_t* limit,
                                     std::uint32_t* value) {
    if (p >= limit) return nullptr;
    const std::size_t length = NumberLengthFromFirstByte(*p);
    if (static_cast<std::size_t>(limit - p) < length) return nullptr;
    *value = NumberFromBytes(p[0], length > 1 ? p[1] : 0, length > 2 ? p[2] : 0);
    return p + length;
}

}  // namespace coding
