// The variant table: groups of characters that a search may treat as one,
// read from yitizi.txt, with a lookup from code point to the first group
// that holds it, built once per load. A data set (CIndex) is one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file.h"

class VariantTable {
public:
    // Empties the tables and opens <folder>/yitizi.txt without reading it:
    // the first lookup below reads it as LoadVariants does. A data set
    // searched without variants never pays for the table. A variant file
    // that cannot be opened gives no groups, and nothing is said about it.
    // It is read, not mapped: a text file edited in place must not fault
    // the reader.
    void OpenVariants(const std::u16string& folder);
    // The same for the variant file `file`; the file as opened (closed when
    // it could not be), for the caller to check.
    const platform::ReadOnlyFile& OpenVariantsFile(const std::filesystem::path& file);
    // Reads <folder>/yitizi.txt into m_variantGroups (emptied first; stays
    // empty when the file cannot be read) and builds the code-point lookup.
    // Lines end at LF, empty ones take no group number; fields are split at
    // ",", empty ones skipped, and read as strtoul(field, 0, 16) reads them
    // with a 32-bit unsigned long (a CR or other junk after the digits is
    // ignored, no digits give 0). Any bytes are accepted. What
    // OpenVariants left unread is dropped.
    void LoadVariants(const std::u16string& folder);
    // If a group holds `codePoint`, sets *id to the first such group's ID
    // (kVariantGroupBase + group) and returns true; else leaves *id alone.
    // A first group past the last ID (kMaxVariantGroups on) counts as none.
    bool FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const;
    // The members of the first group holding `unit`, in group order; or the
    // unit alone (always so for a surrogate half).
    std::vector<std::uint32_t> GetVariants(char16_t unit) const;
    // Replaces `spellings` by every spelling of `keyword`, one alternative
    // per unit, depth first with the last unit changing fastest; the keyword
    // itself is among them. Members above U+FFFF are written as surrogate
    // pairs, 0 and members above U+10FFFF not at all (search/variant_spelling.h).
    // Their number is the product of the alternatives' counts, unbounded:
    // CIndex::GetHitPage does not go through this.
    void ExpandVariants(std::u16string_view keyword, std::vector<std::u16string>& spellings) const;

    // Filled by LoadVariants, or by the first lookup after OpenVariants
    // (hence mutable: the lookups are const; one thread at a time, as
    // everywhere).
    mutable std::vector<std::vector<std::uint32_t>> m_variantGroups;
    // Code point -> index of the first group that holds it.
    mutable std::unordered_map<std::uint32_t, std::uint32_t> m_variantIndex;

private:
    // Reads the file OpenVariants opened into the tables, once.
    void LoadPendingVariants() const;

    mutable platform::ReadOnlyFile m_variantFile;  // closed once read, or when it could not be opened
    mutable bool m_bVariantsPending = false;
};
