#include "tools/builder/natural_order.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits starting at `i`, without its leading zeros (one zero
// is kept for a run of zeros only, as the number 0).
std::string_view Number(std::string_view text, std::size_t i, std::size_t* end) {
    std::size_t j = i;
    while (j < text.size() && IsDigit(text[j])) ++j;
    *end = j;
    std::size_t first = i;
    while (first + 1 < j && text[first] == '0') ++first;
    return text.substr(first, j - first);
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = 0, endB = 0;
            const std::string_view numberA = Number(a, i, &endA), numberB = Number(b, j, &endB);
            // Without leading zeros, the longer number is the larger; of
            // equal length, the digits compare as text.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One ran out first: the shorter is first.
    if (i < a.size() || j < b.size()) return i == a.size();
    return a < b;  // equal but for leading zeros
}
