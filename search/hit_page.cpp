#include "search/hit_page.h"

#include "search/index.h"
#include "search/posting_format.h"
#include "store/compatibility_ideographs.h"
#include "store/page_composer.h"

std::uint32_t VariantKeys::KeyOf(std::uint32_t codePoint) const { return m_index.SearchKeyOf(codePoint, true); }

void VariantKeys::AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const {
    AppendCodesOfIdeograph(codePoint, out);
    const std::uint32_t key = KeyOf(codePoint);
    if (key < postings::kVariantGroupBase) return;  // a character ID: the character's own codes have it
    // The group's members whose key is the group (a member listed in an
    // earlier group too belongs to that one), each with its other codes.
    const std::uint32_t unified = UnifiedIdeographOf(codePoint);
    for (std::uint32_t member : m_index.m_variantGroups[key - postings::kVariantGroupBase])
        if (member != codePoint && member != unified && KeyOf(member) == key) AppendCodesOfIdeograph(member, out);
}

int CIndex::GetHitPage(std::int32_t record, std::vector<std::uint8_t>& page, const std::u16string& keyword,
                       int scope, bool variants) {
    if (!variants) return BuildHitPage(m_fileList, record, page, keyword, scope);
    const VariantKeys keys(*this);
    return BuildHitPage(m_fileList, record, page, keyword, scope, keys);
}
