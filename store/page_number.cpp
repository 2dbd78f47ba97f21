/*
 * Reads the page number from a page record's name, taking the stem between the last backslash and
 * the last dot and parsing it like atoi, saturating at the 32-bit limits.
 */
#include "store/page_number.h"

#include <cstdint>
#include <limits>

bool ParsePageNumber(std::string_view name, std::int32_t* number) {
    std::size_t slash = name.rfind('\\');
    if (slash == std::string_view::npos) return false;
    std::size_t dot = name.rfind('.');
    // A dot before the last backslash lies in a folder name, so the file itself has no extension.
    if (dot == std::string_view::npos || dot < slash) return false;
    std::string_view text = name.substr(slash + 1, dot - slash - 1);
    if (text.size() > 11) text = text.substr(0, 11);

    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');  // 11 digits stay far inside 64 bits
    }
    if (negative) value = -value;
    // Eleven digits can exceed 32 bits: "99999999999" clamps to 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) value = std::numeric_limits<std::int32_t>::min();
    *number = static_cast<std::int32_t>(value);
    return true;
}
