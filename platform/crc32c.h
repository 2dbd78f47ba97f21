// CRC-32C (Castagnoli, the reflected polynomial 0x82F63B78), the checksum a
// data set's manifest keeps for each of its files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Extends `crc` (0 for the start of the data) over `size` bytes at `data`:
// Crc32c(Crc32c(0, a), b) is the checksum of a followed by b. The check
// value: "123456789" gives 0xE3069283.
std::uint32_t Crc32c(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace platform
