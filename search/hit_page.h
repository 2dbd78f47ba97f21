// Result pages with variant spellings (CIndex::GetHitPage with variants).
//
// The page a user sees is defined by the plain steps: expand the keyword
// text into every spelling (ExpandVariants, depth first, the last unit
// changing fastest), join them with spaces, and let BuildHitPage run one
// composition pass per distinct keyword. That product grows without bound
// (ten characters with three forms each: 59,049 spellings), so:
//
//  - Only the first kMaxHitSpellings spellings of that order are
//    highlighted; the keyword itself, if it lies beyond them, is added after
//    them. Up to the cap, the page is byte for byte the plain one.
//  - Keywords that cannot occur in the page are not enumerated one by one:
//    where the keyword text splits into the same words in every spelling
//    (no separator has a non-separator form or the other way round), each
//    word's spellings are walked on their own, in the order in which the
//    plain steps meet them first, and a branch is cut as soon as its
//    current literal cannot occur in the working cell even with ASCII
//    bytes inserted (its non-ASCII runs in order, with only part of its
//    ASCII bytes between them; HitPageBuilder explains why that changes no
//    byte). A literal of ASCII bytes alone is never cut.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CIndex;
class HitPageBuilder;

// The most spellings of one keyword text that a result page highlights
// (beyond the keyword itself).
inline constexpr std::uint64_t kMaxHitSpellings = 65536;

enum class SpellingWalk {
    kBounded,  // the cut walk described above
    kPlain,    // every spelling up to the cap, one after another
};

// GetHitPage with variants, the cap and the walk given. Returns the number of
// anchors; 0 with `page` untouched when the data set is closed, the record
// cannot be read or the keyword text holds no keyword.
int BuildVariantHitPage(CIndex& index, std::int32_t record, std::vector<std::uint8_t>& page,
                        std::u16string_view keyword, int scope, std::uint64_t maxSpellings,
                        SpellingWalk walk = SpellingWalk::kBounded);

// The steps of BuildVariantHitPage, left in `builder` (started on `record`
// here, its tracking switch kept) for the caller to finish or read. False
// when the data set is closed, the record cannot be read or the keyword is
// empty; `builder` then holds nothing to use.
bool ComposeVariantHitPage(CIndex& index, std::int32_t record, std::u16string_view keyword, int scope,
                           std::uint64_t maxSpellings, SpellingWalk walk, HitPageBuilder& builder);

// The steps of CIndex::GetHitPage, left in `builder` the same way: its
// Finish gives the page GetHitPage gives. False as GetHitPage returns 0 with
// the page untouched.
bool ComposeHitPage(CIndex& index, std::int32_t record, const std::u16string& keyword, int scope, bool variants,
                    HitPageBuilder& builder);
