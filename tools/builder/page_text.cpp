/*
 * Extracts what the index counts from a stored page. IndexedRuns parses the page and splits its
 * text cell into runs, choosing the cell by the page number's parity as ComposeStoredPage writes
 * it. The Append helpers then turn one run into code points or tag-free text.
 */
#include "tools/builder/page_text.h"

#include "store/text_characters.h"

void IndexedRuns(std::string_view page, std::int32_t pageNumber, std::vector<HTMLNode>& nodes,
                 std::vector<FilterItem>& items) {
    nodes.clear();
    items.clear();
    ParsePage(page, nodes);
    // Even pages take nodes[1], odd ones nodes[2].
    SplitAnnotations(nodes[1 + (pageNumber % 2 != 0 ? 1 : 0)], items);
}

std::vector<FilterItem> IndexedRuns(std::string_view page, std::int32_t pageNumber) {
    std::vector<HTMLNode> nodes;
    std::vector<FilterItem> items;
    IndexedRuns(page, pageNumber, nodes, items);
    return items;
}

void AppendIndexedCharacters(std::string_view run, std::vector<std::uint32_t>& out) {
    ForEachTextCharacter(run, [&](std::uint32_t cp, std::size_t, std::size_t) { out.push_back(cp); });
}

void AppendPlainText(std::string_view run, std::string& out) {
    ScanMarkup(
        run, [&](std::string_view text, std::size_t) { out.append(text); }, [](std::string_view, std::size_t) {});
}
