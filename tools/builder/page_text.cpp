#include "tools/builder/page_text.h"

#include <cstring>

#include "search/code_converter.h"

namespace {

// Removes the tags of `markup` in place. Stored text is escaped, so every
// "<" opens a tag; an unfinished tag at the end is dropped, as the parser
// does.
void StripTags(std::string& markup) {
    std::size_t out = 0;
    std::size_t i = 0;
    const std::size_t n = markup.size();
    while (i < n) {
        std::size_t lt = markup.find('<', i);
        if (lt == std::string::npos) lt = n;
        if (out != i) std::memmove(&markup[out], &markup[i], lt - i);
        out += lt - i;
        if (lt == n) break;
        const std::size_t gt = markup.find('>', lt);
        if (gt == std::string::npos) break;
        i = gt + 1;
    }
    markup.resize(out);
}

}  // namespace

void IndexedRuns(std::string_view page, std::int32_t pageNumber, std::vector<HTMLNode>& nodes,
                 std::vector<FilterItem>& items) {
    nodes.clear();
    items.clear();
    ParsePage(page, nodes);
    SplitAnnotations(nodes[1 + (pageNumber % 2 != 0 ? 1 : 0)], items);
    for (FilterItem& item : items) StripTags(item.text);
}

std::vector<FilterItem> IndexedRuns(std::string_view page, std::int32_t pageNumber) {
    std::vector<HTMLNode> nodes;
    std::vector<FilterItem> items;
    IndexedRuns(page, pageNumber, nodes, items);
    return items;
}

void AppendIndexedCharacters(std::string_view utf8, std::vector<std::uint32_t>& out) {
    // The decoding of platform::Utf8ToU16 followed by the lenient
    // CCodeConverter::Utf16ToUtf32, without the UTF-16 step: Utf8ToU16 only
    // writes surrogates in pairs, which the second conversion joins again.
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    auto cont = [&](std::size_t k) { return i + k < n && (text[i + k] & 0xC0) == 0x80; };
    auto bits = [&](std::size_t k) { return static_cast<std::uint32_t>(text[i + k] & 0x3F); };
    while (i < n) {
        const unsigned char b0 = text[i];
        if (b0 < 0x80) {  // no ASCII character has a character ID
            ++i;
            continue;
        }
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
            cp = ((b0 & 0x1Fu) << 6) | bits(1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
            const std::uint32_t v = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
            const std::uint32_t v =
                ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            if (v >= 0x10000 && v < 0x110000) {
                cp = v;
                len = 4;
            }
        }
        i += len;
        if (CCodeConverter::GetCharId(cp) != -1) out.push_back(cp);
    }
}
