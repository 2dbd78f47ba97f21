// The page number written in a page record's name.
#pragma once

#include <cstdint>
#include <string_view>

// Takes the number between the last backslash of `name` and the last dot
// after it (at most 11 characters of it are read): leading blanks skipped, an
// optional sign, then decimal digits up to the first non-digit; 0 when there
// are no digits. A value beyond the 32-bit range saturates. False when the
// name has no backslash, or no dot after its last backslash.
bool ParsePageNumber(std::string_view name, std::int32_t* number);
