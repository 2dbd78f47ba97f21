/*
 * Folds CJK compatibility ideographs to their unified ideographs through kFolds, a table of pairs
 * sorted by compatibility code. UnifiedIdeographOf finds a pair by binary search, and
 * AppendCodesOfIdeograph scans the whole table for every code of one character.
 */
#include "store/compatibility_ideographs.h"

#include <algorithm>
#include <iterator>

namespace {

struct Fold {
    std::uint32_t compatibility;
    std::uint32_t unified;
};

constexpr Fold kFolds[] = {
#include "store/compatibility_ideographs.inc"
};

// The lower_bound below needs this order, so an unsorted table fails the build.
static_assert(std::is_sorted(std::begin(kFolds), std::end(kFolds),
                             [](const Fold& a, const Fold& b) {
                                 return a.compatibility < b.compatibility;
                             }));

}  // namespace

std::uint32_t UnifiedIdeographOf(std::uint32_t codePoint) {
    // Nearly every character is outside both blocks.
    if (codePoint < 0xF900 || (codePoint > 0xFAFF && codePoint < 0x2F800) || codePoint > 0x2FA1F)
        return codePoint;
    const Fold* fold =
        std::lower_bound(std::begin(kFolds), std::end(kFolds), codePoint,
                         [](const Fold& f, std::uint32_t c) { return f.compatibility < c; });
    return fold != std::end(kFolds) && fold->compatibility == codePoint ? fold->unified : codePoint;
}

// For a unified ideograph, unified equals codePoint, so only its compatibility forms follow it.
// For a compatibility ideograph, its unified form follows it, then the other forms of that unified
// ideograph, with codePoint itself skipped.
void AppendCodesOfIdeograph(std::uint32_t codePoint, std::vector<std::uint32_t>& out) {
    out.push_back(codePoint);
    const std::uint32_t unified = UnifiedIdeographOf(codePoint);
    if (unified != codePoint) out.push_back(unified);
    // Few unified ideographs have a compatibility form at all: the table is
    // short enough to read whole.
    for (const Fold& fold : kFolds)
        if (fold.unified == unified && fold.compatibility != codePoint) out.push_back(fold.compatibility);
}
