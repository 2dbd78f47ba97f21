// Hits in context: the hits of one result page, each with some text on
// either side, for a row's tooltip or a list of lines. They are the hits of
// the page CIndex::GetHitPage composes for the same arguments, one for one
// and in the same order (its anchors' order: as the hits stand on the
// page), cut from that page as
// store/hit_snippets.h says: markup left out, a wildcard hit whole,
// context within the text part searched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/text_part.h"
#include "store/hit_snippets.h"

class CIndex;

// The hits of page `record` for `keyword` (the keyword as the search left
// it, SearchResults::keyword), `part` and `variants`, at most `maxHits` of
// them (the first ones), each with up to `contextChars` characters on
// either side. Empty when the data set is closed, the page cannot be read,
// the keyword holds no keyword or the page has no hit; exactly one per
// anchor otherwise (the first `maxHits`).
std::vector<HitSnippet> GetHitsInContext(CIndex& index, std::int32_t record, const std::u16string& keyword,
                                         TextPart part, bool variants, std::size_t contextChars,
                                         std::size_t maxHits = kEveryHit);
