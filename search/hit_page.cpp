#include "search/hit_page.h"

#include "search/index.h"
#include "search/posting_format.h"
#include "store/page_composer.h"
#include "store/text_characters.h"

std::uint32_t VariantKeys::KeyOf(std::uint32_t codePoint) const {
    std::uint32_t group = 0;
    if (m_table.FindVariantGroup(codePoint, &group)) return group;
    return static_cast<std::uint32_t>(CharacterId(codePoint));
}

void VariantKeys::AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const {
    std::uint32_t group = 0;
    if (!m_table.FindVariantGroup(codePoint, &group)) {
        out.push_back(codePoint);
        return;
    }
    // The group's members whose key is the group (a member listed in an
    // earlier group too belongs to that one); the character itself is one.
    out.push_back(codePoint);
    for (std::uint32_t member : m_table.m_variantGroups[group - postings::kVariantGroupBase]) {
        std::uint32_t own = 0;
        if (member != codePoint && m_table.FindVariantGroup(member, &own) && own == group) out.push_back(member);
    }
}

int CIndex::GetHitPage(std::int32_t record, std::vector<std::uint8_t>& page, const std::u16string& keyword,
                       int scope, bool variants) {
    if (!variants) return BuildHitPage(m_fileList, record, page, keyword, scope);
    const VariantKeys keys(*this);
    return BuildHitPage(m_fileList, record, page, keyword, scope, keys);
}
