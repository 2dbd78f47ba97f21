// The limit of a copy from the reading view: 600 units measured as a
// double-byte code page measures text, one unit for an ASCII character and
// two for any other, so that the limit means 300 CJK characters on every
// system, as menu 130 promises.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kCopyLimitUnits = 600;

// The units `text` takes (a surrogate pair is one character: two units).
std::size_t CodePageUnits(std::u16string_view text);

// Nothing if `text` fits within `limit` units (it is then left exactly as it
// is); otherwise its longest prefix of whole characters that fits.
std::optional<std::u16string> CutToCopyLimit(std::u16string_view text, std::size_t limit = kCopyLimitUnits);
