// Constants of the index files, shared by the reader (CIndex, PostingCursor)
// and the collection builder; their numbers and fixed-width fields are
// written with platform/coding.h. docs/formats.md gives the layout in full.
#pragma once

#include <cstdint>

#include "platform/coding.h"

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
inline constexpr std::uint32_t kMaxNumber = coding::kMaxNumber;
// Largest position length of one page entry.
inline constexpr std::uint32_t kMaxPositionBytes = 0xFFFF;

// The byte codecs the index files are written in (platform/coding.h), under
// the names the index code has always used.
using coding::GetLE32;
using coding::NumberLength;
using coding::NumberLengthFromFirstByte;
using coding::PutLE32;
using coding::PutNumber;

}  // namespace postings

namespace postings {

// A pair file set (<base>-pair.h, <base>-pair.m) is an index file set whose
// lists are of pairs of keys (a character's ID or a variant group's) that
// stand side by side: list k holds the positions of the first of the two.
// The header's reserved tables (from kReservedAOffset) name the pairs: the
// 8 bytes of kPairMagic, a count N (u32, at most kMaxPairs), then N pairs
// (first:u32, second:u32), both below kIdCount, strictly increasing by
// (first, second). Pair k has list ID k. A pair not named has no list
// here: its words are matched by their characters' lists.
inline constexpr char kPairMagic[8] = {'p', 'a', 'i', 'r', 's', 0, 0, 0};
inline constexpr std::uint64_t kPairCountOffset = kReservedAOffset + 8;
inline constexpr std::uint64_t kPairTableOffset = kReservedAOffset + 12;
inline constexpr std::uint32_t kMaxPairs =
    static_cast<std::uint32_t>((kLastPageOffset - kPairTableOffset) / 8);  // 74,998

}  // namespace postings
