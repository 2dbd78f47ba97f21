#include "search/hit_context.h"

#include "search/hit_page.h"
#include "store/page_composer.h"

std::vector<HitSnippet> GetHitsInContext(CIndex& index, std::int32_t record, const std::u16string& keyword,
                                         TextPart part, bool variants, std::size_t contextChars,
                                         std::size_t maxHits) {
    // The page GetHitPage would give, composed with its hits followed, and
    // the snippets cut from its working cell.
    HitPageBuilder builder;
    builder.TrackHits(true);
    if (!ComposeHitPage(index, record, keyword, ScopeOf(part), variants, builder)) return {};
    return CutHitSnippets(builder.CellText(), builder.Hits(), ScopeOf(part), contextChars, maxHits);
}
