/*
 * Builds small search data sets for tests from page texts. Each text becomes a stored HTML page,
 * and IndexTexts turns the texts into posting lists keyed by character id. Those lists go to
 * WriteDataSet, or to WriteIndexFiles alone. Characters with a negative id or that count as
 * punctuation are skipped. Each position is also posted under the id of every variant group
 * holding the character's unified ideograph.
 */
#include "mini_data_set.h"

#include <cstdio>
#include <map>
#include <set>

#include "search/code_converter.h"
#include "search/posting_format.h"
#include "store/compatibility_ideographs.h"
#include "store/text_characters.h"
#include "testlib/store_fixture.h"

namespace testlib {

namespace {

using Lists = std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>;

// The posting lists of `texts`, page i holding texts[i].
Lists IndexTexts(const std::vector<std::u16string>& texts, const std::vector<std::vector<char32_t>>& groups) {
    Lists lists;
    auto add = [&](std::uint32_t id, std::uint32_t page, std::uint32_t position) {
        auto& list = lists[id];
        // Pages are visited in rising order, so checking only the last entry is enough to gather
        // each page's positions into one entry.
        if (list.empty() || list.back().first != page) list.push_back({page, {}});
        list.back().second.push_back(position);
    };
    for (std::uint32_t p = 0; p < texts.size(); ++p) {
        const std::u16string& text = texts[p];
        std::uint32_t position = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t cp = text[i];
            // A high surrogate followed by another unit is joined into one code point, and the
            // second unit is skipped. For example, D840 DC00 gives 0x10000 + (0x40 << 10) + 0 =
            // 0x20000.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            std::int32_t id = CCodeConverter::GetCharId(cp);
            if (id < 0 || IsPunctuation(cp)) continue;
            add(static_cast<std::uint32_t>(id), p, position);
            for (std::size_t g = 0; g < groups.size(); ++g) {
                bool member = false;
                // As the builder: a compatibility ideograph is in its
                // unified ideograph's group.
                for (char32_t m : groups[g]) member = member || m == UnifiedIdeographOf(cp);
                if (member) add(postings::kVariantGroupBase + static_cast<std::uint32_t>(g), p, position);
            }
            // Positions count only indexed characters, so skipped punctuation leaves no gap.
            ++position;
        }
    }
    return lists;
}

}  // namespace

namespace {

// A stored page with `text` in the cell its page number's parity picks, as
// the builder writes it (the first for even numbers, the second for odd).
std::string StoredPage(const std::string& text, bool odd) {
    return odd ? "<title>t</title><TD></TD><TD>" + text + "</TD>" : "<title>t</title><TD>" + text + "</TD><TD></TD>";
}

}  // namespace

void WriteMiniDataSet(const TempDir& dir, const std::vector<std::u16string>& pageTexts,
                      const std::vector<std::vector<char32_t>>& groups) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (std::uint32_t p = 0; p < pageTexts.size(); ++p) {
        std::vector<std::uint8_t> utf8;
        CCodeConverter::Utf16ToUtf8(pageTexts[p], utf8, CCodeConverter::kLenient);
        // Page files are numbered from 1, so texts[0] goes in 1.htm. That is an odd page, so its
        // text sits in the second cell.
        pages.push_back({"b\\v\\" + std::to_string(p + 1) + ".htm",
                         StoredPage(std::string(utf8.begin(), utf8.end()), (p + 1) % 2 != 0)});
    }
    WriteDataSet(dir, pages, IndexTexts(pageTexts, groups));
    if (!groups.empty()) {
        std::string text;
        for (const auto& group : groups) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                char buf[16];
                // Code points in a group are written in hex and joined by commas, one group per
                // line; {0x4E00, 0x5F0C} gives 4E00,5F0C.
                std::snprintf(buf, sizeof buf, "%s%X", i ? "," : "", static_cast<unsigned>(group[i]));
                text += buf;
            }
            text += "\n";
        }
        dir.Write("yitizi.txt", text);
    }
}

void WriteMiniIndex(const TempDir& dir, const std::string& base, const std::vector<std::u16string>& indexedTexts,
                    const std::vector<std::vector<char32_t>>& groups) {
    // Only the index files are written, under base, with no stored pages or group file.
    WriteIndexFiles(dir, base, IndexTexts(indexedTexts, groups));
}

}  // namespace testlib
