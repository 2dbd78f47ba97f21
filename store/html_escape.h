// HTML escaping of text written into the pages the programs make (stored
// pages, the distribution page, notices): the one escaper of the tree.
//
// "&", "<" and ">" are always written as &amp; &lt; &gt;; quotes only as a
// caller asks (HtmlQuotes), since stored pages and notices have always kept
// their quotes as they are. Only these ASCII entities are written, so an
// entity never carries a character that the index counts, and escaped text
// reads back (hit_snippets' entity rules) as the text given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which quotes are written as entities, besides & < >.
enum class HtmlQuotes {
    kNone,    // quotes as they are: text between tags
    kDouble,  // '"' as &quot;: text and double-quoted attribute values
    kBoth,    // '"' as &quot; and '\'' as &#39;: any attribute value
};

// Appends `utf8` to `out`, escaped. Every byte that is not escaped is copied
// as it is: bytes that are not UTF-8 stay as they were.
void AppendHtmlEscaped(std::string& out, std::string_view utf8, HtmlQuotes quotes);

// Appends UTF-16 `text` to `out` in UTF-8, escaped. A surrogate without its
// partner is written as U+FFFD, so the output is always well-formed UTF-8.
void AppendHtmlEscaped(std::vector<std::uint8_t>& out, std::u16string_view text, HtmlQuotes quotes);
