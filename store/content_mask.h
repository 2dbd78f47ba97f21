// The content mask of the page content file: every stored byte is the page
// byte XOR this value. Part of the data set format (docs/formats.md); the
// builder and the reader both take it from here.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kContentMask = 0x5A;
