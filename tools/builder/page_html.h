// The stored form of a page: a complete UTF-8 HTML document with a title and
// a table of exactly two cells, the text in one and the margin in the other.
#pragma once

#include <string>
#include <string_view>

#include "tools/builder/page_source.h"

// The stored page. The text goes into the first cell when `pageNumber` is
// even and into the second when it is odd; `margin` (plain text, lines
// separated by "\n", written with "<br>") fills the other cell. Paragraphs open with "<p>", headings with
// "<h4>", annotations are wrapped in kAnnotationOpen ... kAnnotationClose,
// and a line end is "<br>".
std::string ComposeStoredPage(const SourcePage& page, std::string_view margin,
                              std::int32_t pageNumber);
// The same into `out`, replacing what it held (and keeping its memory).
void ComposeStoredPage(const SourcePage& page, std::string_view margin, std::int32_t pageNumber,
                       std::string& out);
