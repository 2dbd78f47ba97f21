// How the members of a variant group are written into the spellings of a
// keyword (VariantTable::ExpandVariants).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VariantTable;

// Appends `member` to a spelling: a code point up to U+FFFF as one unit
// (surrogate code points included, as the lenient UTF-8 encoding of the
// highlighter takes them), one from U+10000 to U+10FFFF as its surrogate
// pair, so that the highlighter looks for the real character. 0 and values
// above U+10FFFF (what damaged fields of the variant file give) are no
// character: false, nothing appended.
bool AppendSpellingMember(std::uint32_t member, std::u16string& spelling);

// The alternatives of one keyword unit, in group order, as written into a
// spelling (see AppendSpellingMember); the unit itself is always written
// as it is. Never empty: the group that holds the unit holds the unit, and
// a unit in no group (or a surrogate half) is its own only alternative.
std::vector<std::u16string> SpellingAlternatives(const VariantTable& table, char16_t unit);
