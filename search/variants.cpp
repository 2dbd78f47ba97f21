#include "search/variants.h"

#include <limits>
#include <string_view>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/unicode.h"
#include "search/posting_format.h"
#include "search/variant_spelling.h"

namespace {

// Calls onToken(std::string_view) for every run of bytes between
// separators; runs of separators give no empty token.
template <typename OnToken>
void ForEachToken(std::string_view text, char separator, OnToken&& onToken) {
    std::size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(separator, pos);
        if (pos == std::string_view::npos) return;
        std::size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) end = text.size();
        onToken(text.substr(pos, end - pos));
        pos = end;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A member field, read as strtoul(field, nullptr, 16) reads it with a 32-bit
// unsigned long (the width the variant files were written for): white space
// skipped, an optional sign, an optional 0x / 0X, hexadecimal digits up to
// the first other byte, the rest ignored. No digits give 0; a value beyond
// 32 bits gives 0xFFFFFFFF; a minus sign negates modulo 2^32.
std::uint32_t ParseMember(std::string_view field) {
    std::size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < field.size() && isSpace(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
        HexDigit(field[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (int d; i < field.size() && (d = HexDigit(field[i])) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint64_t>(d);
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            overflow = true;
            value &= 0xFFFFFFFFu;  // keeps the arithmetic small; the result is saturated below
        }
    }
    if (overflow) return std::numeric_limits<std::uint32_t>::max();
    auto result = static_cast<std::uint32_t>(value);
    return negative ? 0u - result : result;
}

// Reads the groups of `text` into `groups` and `lookup` (both empty).
void ParseVariants(std::string_view text, std::vector<std::vector<std::uint32_t>>& groups,
                   std::unordered_map<std::uint32_t, std::uint32_t>& lookup) {
    ForEachToken(text, '\n', [&](std::string_view line) {
        std::vector<std::uint32_t> group;
        ForEachToken(line, ',', [&](std::string_view field) { group.push_back(ParseMember(field)); });
        groups.push_back(std::move(group));
    });
    // Earlier groups claim their members first: a character listed in
    // several groups belongs to the first, as a walk over the table finds it.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::uint32_t member : groups[g]) lookup.try_emplace(member, static_cast<std::uint32_t>(g));
    }
}

}  // namespace

void VariantTable::OpenVariants(const std::u16string& folder) {
    OpenVariantsFile(platform::PathFromU16(folder) / "yitizi.txt");
}

const platform::ReadOnlyFile& VariantTable::OpenVariantsFile(const std::filesystem::path& file) {
    m_variantGroups.clear();
    m_variantIndex.clear();
    m_variantFile.Open(file);
    m_bVariantsPending = true;
    return m_variantFile;
}

void VariantTable::LoadVariants(const std::u16string& folder) {
    // Whatever OpenVariants left to read later is superseded.
    m_bVariantsPending = false;
    m_variantFile.Close();
    m_variantGroups.clear();
    m_variantIndex.clear();
    std::string text;
    if (!platform::ReadWholeFile(platform::PathFromU16(folder) / "yitizi.txt", text)) return;
    ParseVariants(text, m_variantGroups, m_variantIndex);
}

void VariantTable::LoadPendingVariants() const {
    if (!m_bVariantsPending) return;
    m_bVariantsPending = false;
    // A file OpenVariants could not open stays closed, and one that cannot
    // be read whole now gives no groups: as LoadVariants does for such files.
    std::string text;
    const std::uint64_t size = m_variantFile.Size();
    if (m_variantFile.IsOpen() && size <= text.max_size()) {
        text.resize(static_cast<std::size_t>(size));
        if (size == 0 || m_variantFile.ReadAt(0, text.data(), text.size()))
            ParseVariants(text, m_variantGroups, m_variantIndex);
    }
    m_variantFile.Close();
}

bool VariantTable::FindVariantGroup(std::uint32_t codePoint, std::uint32_t* id) const {
    LoadPendingVariants();
    auto it = m_variantIndex.find(codePoint);
    // A group past the last index ID (a variant file longer than any index
    // can be built from) has no posting list to search: the character is
    // searched as itself.
    if (it == m_variantIndex.end() || it->second >= postings::kMaxVariantGroups) return false;
    *id = postings::kVariantGroupBase + it->second;
    return true;
}

std::vector<std::uint32_t> VariantTable::GetVariants(char16_t unit) const {
    LoadPendingVariants();
    if (!unicode::IsSurrogate(unit)) {
        auto it = m_variantIndex.find(unit);
        if (it != m_variantIndex.end()) return m_variantGroups[it->second];
    }
    return {unit};
}

void VariantTable::ExpandVariants(std::u16string_view keyword, std::vector<std::u16string>& spellings) const {
    spellings.clear();
    std::vector<std::vector<std::u16string>> alternatives;
    alternatives.reserve(keyword.size());
    for (char16_t unit : keyword) alternatives.push_back(SpellingAlternatives(*this, unit));

    // An odometer over the choices, the last unit turning fastest.
    std::vector<std::size_t> choice(keyword.size(), 0);
    while (true) {
        std::u16string spelling;
        spelling.reserve(keyword.size());
        for (std::size_t i = 0; i < keyword.size(); ++i) spelling += alternatives[i][choice[i]];
        spellings.push_back(std::move(spelling));
        std::size_t i = keyword.size();
        while (i > 0 && ++choice[i - 1] == alternatives[i - 1].size()) choice[--i] = 0;
        if (i == 0) return;
    }
}

bool AppendSpellingMember(std::uint32_t member, std::u16string& spelling) {
    if (member == 0) return false;
    if (member > unicode::kMaxCodePoint) return false;
    unicode::AppendUtf16(spelling, member);
    return true;
}

std::vector<std::u16string> SpellingAlternatives(const VariantTable& table, char16_t unit) {
    std::vector<std::u16string> alternatives;
    for (std::uint32_t member : table.GetVariants(unit)) {
        std::u16string written;
        if (member == unit) {
            written.push_back(unit);  // the unit itself, whatever it is
        } else if (!AppendSpellingMember(member, written)) {
            continue;
        }
        alternatives.push_back(std::move(written));
    }
    return alternatives;
}
