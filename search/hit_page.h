// Result pages of a data set (CIndex::GetHitPage): the characters of the
// page and of the keyword compared as the search compares them, by the
// index's character IDs, or with the variant option by variant group.
#pragma once

#include <cstdint>
#include <vector>

#include "store/hit_pattern.h"

class CIndex;

// Keys of the variant option, the search's own (QueryMatcher::SearchKeyOf):
// a character in a variant group has the group's ID (as its posting list in
// the index), any other its character ID. The data set must outlive the
// keys.
class VariantKeys final : public CharacterKeys {
public:
    explicit VariantKeys(const CIndex& index) : m_index(index) {}
    std::uint32_t KeyOf(std::uint32_t codePoint) const override;
    void AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const override;

private:
    const CIndex& m_index;
};
