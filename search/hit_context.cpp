#include "search/hit_context.h"

#include "search/hit_page.h"
#include "search/index.h"
#include "store/page_composer.h"

std::vector<HitSnippet> GetHitsInContext(CIndex& index, std::int32_t record, const std::u16string& keyword,
                                         TextPart part, bool variants, std::size_t contextChars,
                                         std::size_t maxHits) {
    // The page GetHitPage would give, its hits as spans of the working
    // cell, and the snippets cut from that cell.
    static const PlainCharacterKeys kPlain;
    const VariantKeys variantKeys(index);
    const CharacterKeys& keys = variants ? static_cast<const CharacterKeys&>(variantKeys) : kPlain;
    std::vector<std::uint8_t> page;
    ByteString cell;
    std::vector<MarkedHit> hits;
    if (BuildHitPage(index.m_fileList, record, page, keyword, ScopeOf(part), keys, &cell, &hits) == 0) return {};
    return CutHitSnippets(cell, hits, ScopeOf(part), contextChars, maxHits);
}
