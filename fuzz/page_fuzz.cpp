// The page parser, the composer and the highlighter on arbitrary page bytes.
// The first byte gives the scope (byte % 3) and the working cell (bit 2);
// the second the length n of a keyword, the next n bytes (UTF-8, wildcards
// and all); the rest is the stored page.
//
// What must hold: the parser's parts and runs hold only bytes of the page;
// highlighting adds markup and drops nothing (the marked text is at least
// as long as the text, and with an empty pattern equal to it); the page
// builder, following its hits, gives the same page as composition passes
// run one by one, and hits that name every anchor once, in order.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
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

void CheckHighlighter(std::string_view text, std::string_view keyword) {
    std::vector<Seg> pattern;
    ParseKeyword(keyword, pattern);
    for (const Seg& seg : pattern) FUZZ_CHECK(!seg.text.empty());
    ByteString out;
    int anchors = 0;
    HighlightText(text, pattern, out, anchors);
    FUZZ_CHECK(anchors >= 0 && out.size() >= text.size());
    if (pattern.empty()) FUZZ_CHECK(out == text && anchors == 0);
}

// The hits the builder tracked: in anchor order, every anchor in one hit
// (unless the trail was lost: none), each span inside the cell; a snippet
// for each.
void CheckTrackedHits(HitPageBuilder& builder, int scope) {
    const std::vector<MarkedHit>& hits = builder.Hits();
    const ByteString& cell = builder.CellText();
    int next = 0;
    for (const MarkedHit& hit : hits) {
        FUZZ_CHECK(hit.firstAnchor == next && hit.anchors > 0);
        FUZZ_CHECK(hit.begin <= hit.end && hit.end <= cell.size());
        next += hit.anchors;
    }
    FUZZ_CHECK(hits.empty() || next == builder.AnchorCount());
    FUZZ_CHECK(CutHitSnippets(cell, hits, scope, 5).size() == hits.size());
}

// The builder, following its hits, against plain passes, one per distinct
// keyword.
void CheckComposer(std::string_view page, const std::vector<std::string>& keywords, int cell, int scope) {
    HitPageBuilder builder;
    builder.TrackHits(true);
    builder.Start(std::vector<std::uint8_t>(page.begin(), page.end()), cell, scope);
    for (const std::string& keyword : keywords) builder.AddKeywordUtf8(keyword);
    CheckTrackedHits(builder, scope);
    std::vector<std::uint8_t> built;
    const int builtAnchors = builder.Finish(built);

    std::vector<std::uint8_t> plain(page.begin(), page.end());
    int anchors = 0;
    std::vector<std::string> seen;
    for (const std::string& keyword : keywords) {
        bool repeat = false;
        for (const std::string& s : seen) repeat = repeat || s == keyword;
        if (repeat) continue;
        seen.push_back(keyword);
        std::vector<Seg> pattern;
        ParseKeyword(keyword, pattern);
        std::vector<std::uint8_t> next;
        ComposeWithPattern(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), pattern,
                           cell, scope, anchors, next);
        plain = std::move(next);
    }
    FUZZ_CHECK(builtAnchors == anchors);
    if (!keywords.empty()) FUZZ_CHECK(built == plain);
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
    CheckHighlighter(page, keyword);
    // Keyword texts never hold an empty keyword.
    std::vector<std::string> keywords = {"明月", "明*月", "月?"};
    if (!keyword.empty()) keywords.insert(keywords.begin(), keyword), keywords.push_back(keyword);
    CheckComposer(page, keywords, cell, scope);
    return 0;
}
