/*
 * Extracts the text a page contributes to the index. IndexedRuns parses the page, splits one of
 * its nodes into filter items, and strips the markup from each item's text.
 * AppendIndexedCharacters converts UTF-8 text to code points and keeps only those that have a
 * character ID.
 */
#include "tools/build/page_text.h"

#include "platform/utf8.h"
#include "search/code_converter.h"

namespace {

// Text of `markup` without its tags. Stored text is escaped, so every "<"
// opens a tag; an unfinished tag at the end is dropped, as the parser does.
std::string StripTags(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        std::size_t lt = markup.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(markup.substr(i));
            break;
        }
        out.append(markup.substr(i, lt - i));
        std::size_t gt = markup.find('>', lt);
        // A "<" with no closing ">" ends the output, so everything after it is dropped.
        if (gt == std::string_view::npos) break;
        i = gt + 1;
    }
    return out;
}

}  // namespace

std::vector<FilterItem> IndexedRuns(std::string_view page, std::int32_t pageNumber) {
    std::vector<HTMLNode> nodes;
    ParsePage(page, nodes);
    std::vector<FilterItem> items;
    // Odd page numbers take node 2 and even ones node 1; for example, page 7 reads nodes[2] and
    // page 4 reads nodes[1]. The index is not checked, so ParsePage must have produced that node.
    SplitAnnotations(nodes[1 + (pageNumber % 2 != 0 ? 1 : 0)], items);
    for (FilterItem& item : items) item.text = StripTags(item.text);
    return items;
}

void AppendIndexedCharacters(std::string_view utf8, std::vector<std::uint32_t>& out) {
    std::u16string units = platform::Utf8ToU16(utf8);
    // Each code point takes at least one UTF-16 unit, so one slot per unit is always enough; for
    // example, a surrogate pair fills two units but yields one point. dst ends just past the last
    // point written.
    std::vector<std::uint32_t> points(units.size());
    const char16_t* src = units.data();
    std::uint32_t* dst = points.data();
    CCodeConverter::Utf16ToUtf32(&src, units.data() + units.size(), &dst,
                                 points.data() + points.size(), CCodeConverter::kLenient);
    for (const std::uint32_t* p = points.data(); p != dst; ++p)
        if (CCodeConverter::GetCharId(*p) != -1) out.push_back(*p);
}
