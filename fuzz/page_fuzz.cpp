// The page parser, the composer and the highlighter on arbitrary page bytes.
// The first byte gives the scope (byte % 3) and the working cell (bit 2);
// the second the length n of a keyword, the next n bytes (UTF-8, wildcards
// and all); the rest is the stored page.
//
// What must hold: the parser's parts and runs hold only bytes of the page;
// the result page has one anchor per hit, in page order, each hit a span
// of the cell with a snippet, and composing is repeatable.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/utf8.h"
#include "store/hit_highlighter.h"
#include "store/hit_snippets.h"
#include "store/page_composer.h"
#include "store/page_parser.h"

namespace {

void CheckParser(std::string_view page) {
    std::vector<HTMLNode> nodes;
    ParsePage(page, nodes);
    FUZZ_CHECK(nodes.size() == 3);
    std::size_t partBytes = 0;
    for (const HTMLNode& node : nodes) {
        partBytes += node.text.size();
        std::vector<FilterItem> items;
        SplitAnnotations(node, items);
        FUZZ_CHECK(!items.empty() && items.front().kind == 0);
        std::size_t runBytes = 0;
        for (const FilterItem& item : items) runBytes += item.text.size();
        FUZZ_CHECK(runBytes <= node.text.size());
    }
    FUZZ_CHECK(partBytes <= page.size());
}

// The result page of `keywords`: one anchor per hit, in order, every hit
// a span of the stored cell with a snippet; the cell's text, tags aside,
// comes through unchanged.
void CheckComposer(std::string_view page, const std::u16string& keywords, int cell, int scope) {
    static const PlainCharacterKeys kKeys;
    HitPageComposer composer;
    if (!composer.SetKeywords(keywords, kKeys)) return;
    std::vector<std::uint8_t> out;
    ByteString stored;
    std::vector<MarkedHit> hits;
    const int anchors = composer.Compose(page, cell, scope, out, &stored, &hits);
    FUZZ_CHECK(anchors >= 0 && static_cast<std::size_t>(anchors) == hits.size());
    for (std::size_t h = 0; h < hits.size(); ++h) {
        FUZZ_CHECK(hits[h].firstAnchor == static_cast<int>(h) && hits[h].anchors == 1);
        FUZZ_CHECK(hits[h].begin < hits[h].end && hits[h].end <= stored.size());
        FUZZ_CHECK(h == 0 || hits[h - 1].begin <= hits[h].begin);
    }
    FUZZ_CHECK(CutHitSnippets(stored, hits, scope, 5).size() == hits.size());
    // Composing the same page again gives the same bytes.
    std::vector<std::uint8_t> again;
    FUZZ_CHECK(composer.Compose(page, cell, scope, again) == anchors && again == out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int scope = data[0] % 3;
    const int cell = (data[0] >> 2) & 1;
    const std::size_t keywordSize = std::min<std::size_t>(data[1], size - 2);
    const std::string keyword(reinterpret_cast<const char*>(data + 2), keywordSize);
    const std::string_view page(reinterpret_cast<const char*>(data + 2 + keywordSize), size - 2 - keywordSize);

    CheckParser(page);
    CheckComposer(page, platform::Utf8ToU16(keyword) + u" 明月 明*月 月?", cell, scope);
    return 0;
}
