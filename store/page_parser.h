// Taking a stored page apart: its title and two table cells, and a cell into
// main-text and annotation runs. Both are byte-level scanners over UTF-8
// HTML that recognise only the few tags the page format fixes.
#pragma once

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
};

// The tag that opens an annotation, and the one that closes it.
inline constexpr std::string_view kAnnotationOpen = "<font size=-1 color=\"#993366\">";
inline constexpr std::string_view kAnnotationClose = "</font>";

// Appends three nodes to `nodes`: the title, the first cell, the second
// cell. Text between the first "<title...>" and the "</title>" after it is
// the title; text between a tag starting "<TD" and one starting "</TD" is a
// cell, the first two cells after the title only. Other tags inside those
// parts, a stray "</title>" among them, are kept whole; everything else is
// dropped. A page without a title or a cell gives empty parts (cells count
// only after the title); an unfinished tag at the end is dropped.
void ParsePage(std::string_view page, std::vector<HTMLNode>& nodes);

// Appends the runs of `node` to `items`, in document order. The first item
// always exists and is main text (possibly empty). A tag starting with
// kAnnotationOpen starts an annotation run; while in one, a tag starting
// with kAnnotationClose ends it. Those two tags are not copied; every other
// tag is kept whole in its run. An unfinished tag at the end is dropped.
void SplitAnnotations(const HTMLNode& node, std::vector<FilterItem>& items);
