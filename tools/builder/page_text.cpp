#include "tools/builder/page_text.h"

#include <cstring>

#include "platform/unicode.h"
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
    unicode::ForEachCodePoint(utf8, [&](std::uint32_t cp) {
        if (CCodeConverter::GetCharId(cp) != -1) out.push_back(cp);
    });
}
