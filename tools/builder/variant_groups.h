// Variant groups derived from Unicode's Unihan variant data, and the variant
// file (yitizi.txt) that lists them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where the variant data lies on Debian (package unicode-data).
inline constexpr const char* kDefaultUnihanVariants = "/usr/share/unicode/Unihan_Variants.txt.bz2";

// The Unihan fields whose relations merge characters into one group.
// kSemanticVariant and kSpecializedSemanticVariant are left out: chained
// through the union they join words of different meaning (docs/data-set-build.md).
inline constexpr std::string_view kVariantFields[] = {"kSimplifiedVariant",
                                                      "kTraditionalVariant", "kZVariant"};

struct VariantGroups {
    // Each group's members in increasing code point order; groups ordered by
    // their first member. Every group has at least two members.
    std::vector<std::vector<std::uint32_t>> groups;
    // Group index of each character ID, -1 for none.
    std::vector<std::int32_t> groupOfId;
};

// Builds the groups from Unihan variant data (`text` in the format of
// Unihan_Variants.txt). Only relations of kVariantFields between code points
// that have a character ID count; the groups are the connected sets. False
// with *error ("<file>:<line>: problem") on a malformed line or when there
// are more groups than the index has IDs for (11,935).
bool BuildVariantGroups(std::string_view text, const std::string& fileName, VariantGroups* groups,
                        std::string* error);

// Reads `path` (bzip2-compressed when its name ends in ".bz2") and builds
// the groups from it.
bool LoadVariantGroups(const std::filesystem::path& path, VariantGroups* groups,
                       std::string* error);

// No groups: every character stands alone.
VariantGroups NoVariantGroups();

// The variant file: one group a line, members in hexadecimal separated by
// commas, lines ended by LF.
std::string VariantFileText(const VariantGroups& groups);
