/*
 * Reads Unihan variant data, bzip2-compressed or plain, and merges every pair of code points
 * related by one of kVariantFields into connected sets with a union-find keyed by code point.
 * LoadVariantGroups gets the text and hands it to BuildVariantGroups. BuildVariantGroups folds
 * compatibility ideographs into their unified ideographs and keeps only code points with a
 * character ID. Each set becomes a sorted group, and groupOfId maps every member's ID to its
 * group's index. VariantFileText writes the groups back out as hexadecimal lines.
 */
#include "tools/builder/variant_groups.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/file.h"
#include "search/code_converter.h"
#include "search/posting_format.h"
#include "store/compatibility_ideographs.h"

namespace {

// groupOfId gets this many slots, and every ID that CCodeConverter::GetCharId gives for a group
// member is used as an index into it.
constexpr std::size_t kCharIdCount = 84149;

// "U+4E07" (optionally followed by "<source...") -> 0x4E07.
bool ParseCodePoint(std::string_view field, std::uint32_t* value) {
    // Only uppercase hex digits count, and at most seven of them (indices 2 to 8). "U+4e07" stops
    // at 'e', which is not '<', so it fails. An eighth digit leaves a digit at index 9 and fails
    // the same way.
    if (field.size() < 3 || field[0] != 'U' || field[1] != '+') return false;
    std::uint32_t v = 0;
    std::size_t i = 2;
    for (; i < field.size() && i < 9; ++i) {
        char c = field[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        v = v * 16 + static_cast<std::uint32_t>(digit);
    }
    if (i == 2 || v > 0x10FFFF || (i < field.size() && field[i] != '<')) return false;
    *value = v;
    return true;
}

// Always yields at least one part: empty text gives one empty part, and a trailing separator gives
// an empty last part. The last substr takes npos - start, which is the rest of the text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

class UnionFind {
public:
    // A code point seen for the first time becomes its own root, so every code point that was ever
    // joined shows up in Parents. Every node met on the way is linked straight to the root.
    std::uint32_t Find(std::uint32_t x) {
        auto it = m_parent.try_emplace(x, x).first;
        if (it->second == x) return x;
        std::uint32_t root = Find(it->second);
        m_parent[x] = root;
        return root;
    }
    void Join(std::uint32_t a, std::uint32_t b) {
        a = Find(a);
        b = Find(b);
        // The larger root goes under the smaller, so each set's root is its smallest member. The
        // ordering of groups below relies on this.
        if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
    }
    const std::unordered_map<std::uint32_t, std::uint32_t>& Parents() const { return m_parent; }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> m_parent;
};

bool ReadBzip2(const std::filesystem::path& path, std::string& out, std::string* error) {
    std::string compressed;
    if (!platform::ReadWholeFile(path, compressed)) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
        *error = path.string() + ": cannot start bzip2 decompression";
        return false;
    }
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<unsigned>(compressed.size());
    // Output comes out in 64 KiB pieces, each appended to `out` before the next call reuses the
    // buffer.
    char buffer[1 << 16];
    int status = BZ_OK;
    while (status == BZ_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = BZ2_bzDecompress(&stream);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Status BZ_OK with no input left and room still in the buffer means the stream ended
        // early. Leaving with BZ_OK makes the check below report it as incomplete.
        if (status == BZ_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    BZ2_bzDecompressEnd(&stream);
    if (status != BZ_STREAM_END) {
        *error = path.string() + ": not a complete bzip2 stream (error " + std::to_string(status) +
                 ")";
        return false;
    }
    return true;
}

}  // namespace

VariantGroups NoVariantGroups() {
    // Every ID is -1, meaning in no group. BuildVariantGroups starts from this, so IDs outside all
    // groups keep -1.
    VariantGroups groups;
    groups.groupOfId.assign(kCharIdCount, -1);
    return groups;
}

bool BuildVariantGroups(std::string_view text, const std::string& fileName, VariantGroups* groups,
                        std::string* error) {
    UnionFind sets;
    std::size_t lineNumber = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A CR before the LF is dropped, and blank lines and '#' lines are skipped without
        // counting as errors.
        if (line.empty() || line[0] == '#') continue;
        auto fields = Split(line, '\t');
        std::uint32_t source = 0;
        if (fields.size() != 3 || !ParseCodePoint(fields[0], &source)) {
            *error = fileName + ":" + std::to_string(lineNumber) +
                     ": expected \"U+XXXX<TAB>field<TAB>values\"";
            return false;
        }
        // Lines with other fields are skipped, and their values are never checked.
        if (std::find(std::begin(kVariantFields), std::end(kVariantFields), fields[1]) ==
            std::end(kVariantFields))
            continue;
        // Values are split on single spaces, so two spaces in a row give an empty value, which
        // fails to parse. A value such as "U+4E07<kMatthews" parses as 0x4E07.
        for (std::string_view value : Split(fields[2], ' ')) {
            std::uint32_t target = 0;
            if (!ParseCodePoint(value, &target)) {
                *error = fileName + ":" + std::to_string(lineNumber) + ": \"" +
                         std::string(value) + "\" is not a code point";
                return false;
            }
            // A compatibility ideograph has its unified ideograph's ID and
            // group: it joins as that one.
            const std::uint32_t from = UnifiedIdeographOf(source);
            target = UnifiedIdeographOf(target);
            // Self-relations are dropped, and so is any relation where either side has no
            // character ID. This is what keeps every index in groupOfId in range.
            if (target == from || CCodeConverter::GetCharId(from) == -1 || CCodeConverter::GetCharId(target) == -1)
                continue;
            sets.Join(from, target);
        }
    }

    std::map<std::uint32_t, std::vector<std::uint32_t>> byRoot;  // ordered: deterministic
    for (const auto& entry : sets.Parents()) byRoot[sets.Find(entry.first)].push_back(entry.first);
    *groups = NoVariantGroups();
    for (auto& [root, members] : byRoot) {
        if (members.size() < 2) continue;
        // Members come out in hash-map order, so they are sorted here to be in increasing code
        // point order.
        std::sort(members.begin(), members.end());
        groups->groups.push_back(std::move(members));
    }
    // The root is the smallest member, so the map's order is the order of
    // first members.
    if (groups->groups.size() > postings::kMaxVariantGroups) {
        *error = fileName + ": " + std::to_string(groups->groups.size()) +
                 " variant groups; the index has IDs for at most 11,935";
        // By now *groups has already been reset and filled with the groups, so a false return
        // still leaves it changed.
        return false;
    }
    // A group's index is its place in first-member order. For example, a group {0x4E07, 0x842C} at
    // index 0 maps both of their IDs to 0.
    for (std::size_t g = 0; g < groups->groups.size(); ++g)
        for (std::uint32_t member : groups->groups[g])
            groups->groupOfId[static_cast<std::size_t>(CCodeConverter::GetCharId(member))] =
                static_cast<std::int32_t>(g);
    return true;
}

bool LoadVariantGroups(const std::filesystem::path& path, VariantGroups* groups,
                       std::string* error) {
    std::string text;
    // The test on the extension is exact: only a name ending in ".bz2" is decompressed.
    if (path.extension() == ".bz2") {
        if (!ReadBzip2(path, text, error)) return false;
    } else if (!platform::ReadWholeFile(path, text)) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    return BuildVariantGroups(text, path.string(), groups, error);
}

std::string VariantFileText(const VariantGroups& groups) {
    std::string text;
    char hex[16];
    for (const auto& group : groups.groups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            // For example, the group {0x4E07, 0x842C} gives "4E07,842C" and its LF. The 16-byte
            // buffer holds a comma, up to 8 hex digits and the terminator.
            std::snprintf(hex, sizeof hex, "%s%X", i ? "," : "", static_cast<unsigned>(group[i]));
            text += hex;
        }
        text += '\n';
    }
    return text;
}
