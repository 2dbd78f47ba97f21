// Taking a stored page apart: its title and two table cells, and a cell into
// main-text and annotation runs. Both are byte-level scanners over UTF-8
// HTML that recognise only the few tags the page format fixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using ByteString = std::string;  // raw bytes (UTF-8 HTML)

// One part of a parsed page.
struct HTMLNode {
    ByteString text;
    std::int32_t kind = 2;
};

// One run of a cell: kind 0 main text, 1 annotation (its own font tags
// removed).
struct FilterItem {
    ByteString text;
    std::int32_t kind = 0;
    // Where the run's bytes start in the text it was split from: a run is
    // one stretch of that text, between the wrapper tags left out.
    std::size_t offset = 0;
};

// The tag that opens an annotation, and the one that closes it.
inline constexpr std::string_view kAnnotationOpen = "<font size=-1 color=\"#993366\">";
inline constexpr std::string_view kAnnotationClose = "</font>";

// Calls onText(text, offset) for each stretch of bytes outside tags and
// onTag(tag, offset) for each complete tag ("<" up to and including the
// first ">" after it), in order, with where each starts in `text`. A "<"
// inside a tag belongs to the tag; an unfinished tag at the end is dropped.
template <typename OnText, typename OnTag>
void ScanMarkup(std::string_view text, OnText&& onText, OnTag&& onTag) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            // A run of text up to the next tag, at once.
            std::size_t lt = text.find('<', i);
            if (lt == std::string_view::npos) lt = text.size();
            onText(text.substr(i, lt - i), i);
            i = lt;
            continue;
        }
        std::size_t gt = text.find('>', i);
        if (gt == std::string_view::npos) return;
        onTag(text.substr(i, gt - i + 1), i);
        i = gt + 1;
    }
}

// Appends three nodes to `nodes`: the title, the first cell, the second
// cell. Text between the first "<title...>" and the "</title>" after it is
// the title; text between a tag starting "<TD" and one starting "</TD" is a
// cell, the first two cells after the title only. Other tags inside those
// parts, a stray "</title>" among them, are kept whole; everything else is
// dropped. A page without a title or a cell gives empty parts (cells count
// only after the title); an unfinished tag at the end is dropped.
void ParsePage(std::string_view page, std::vector<HTMLNode>& nodes);

// Appends the runs of `node` to `items`, in document order, each with its
// offset in the node's text. The first item always exists, is main text
// (possibly empty) and starts at offset 0. A tag starting with
// kAnnotationOpen starts an annotation run; while in one, a tag starting
// with kAnnotationClose ends it. Those two tags are not copied; every other
// tag is kept whole in its run. An unfinished tag at the end is dropped.
void SplitAnnotations(const HTMLNode& node, std::vector<FilterItem>& items);
