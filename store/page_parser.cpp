#include "store/page_parser.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void ParsePage(std::string_view page, std::vector<HTMLNode>& nodes) {
    // 0 before the title, 1 the title, 2 before the first cell, 3 the first
    // cell, 4 between the cells, 5 the second cell, 6 after it. The region
    // only ever grows, so nothing is read twice into a part.
    int region = 0;
    ByteString parts[3];
    auto target = [&]() -> ByteString* {
        switch (region) {
            case 1: return &parts[0];
            case 3: return &parts[1];
            case 5: return &parts[2];
            default: return nullptr;
        }
    };
    ScanMarkup(
        page,
        [&](std::string_view text, std::size_t) {
            if (ByteString* t = target()) t->append(text);
        },
        [&](std::string_view tag, std::size_t) {
            if (StartsWith(tag, "<title") && region == 0) {
                region = 1;
            } else if (StartsWith(tag, "<TD")) {
                if (region == 2 || region == 4) ++region;
            } else if (StartsWith(tag, "</title>") && region == 1) {
                region = 2;  // elsewhere a stray end tag like any other tag
            } else if (StartsWith(tag, "</TD")) {
                if (region == 3 || region == 5) ++region;
            } else if (ByteString* t = target()) {
                t->append(tag);
            }
        });
    for (auto& part : parts) nodes.push_back(HTMLNode{std::move(part), 2});
}

void SplitAnnotations(const HTMLNode& node, std::vector<FilterItem>& items) {
    bool inAnnotation = false;
    items.push_back(FilterItem{});
    ScanMarkup(
        node.text, [&](std::string_view text, std::size_t) { items.back().text.append(text); },
        [&](std::string_view tag, std::size_t at) {
            if (StartsWith(tag, kAnnotationOpen)) {
                inAnnotation = true;
                items.push_back(FilterItem{{}, 1, at + tag.size()});
            } else if (inAnnotation && StartsWith(tag, kAnnotationClose)) {
                inAnnotation = false;
                items.push_back(FilterItem{{}, 0, at + tag.size()});
            } else {
                items.back().text.append(tag);
            }
        });
}
