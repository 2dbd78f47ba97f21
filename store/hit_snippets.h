// Hits in context: the text a hit of a result page stands in, cut from the
// page as composed, for lists and tooltips.
//
// The text of a cell is what a browser shows of it: the bytes outside tags
// ("<" to the first ">" after it, as the page parser reads them), UTF-8
// (a byte that starts no well-formed sequence reads as U+FFFD), with the
// entities &amp; &lt; &gt; &quot; &apos; &nbsp; and &#N; / &#xN; read as
// their character and every run of white space (space, tab, CR, LF, form
// feed) as one space. A character is a code point.
//
// Context stays within the text part searched:
//  - full text: the whole working cell, main text and annotations alike;
//  - main text: the main text only; annotations are skipped as if they
//    were not there, so the main text on either side of one joins up;
//  - annotations: the hit's own annotation only; a side ends where the
//    annotation does.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/hit_highlighter.h"

// One hit with the text on either side of it (UTF-16).
struct HitSnippet {
    std::u16string left;   // up to the asked number of characters before the hit
    std::u16string hit;    // the hit's own text, "*" gaps included
    std::u16string right;  // up to the asked number of characters after it
    int anchor = 0;        // the hit's first anchor on the result page ("%04d")
    bool operator==(const HitSnippet&) const = default;
};

inline constexpr std::size_t kEveryHit = std::numeric_limits<std::size_t>::max();

// The snippets of the first `maxHits` of `hits`, in their order: `cell` is
// a working cell and `hits` spans of it (the cell and hits
// HitPageComposer::Compose gives), `scope` the text part they were marked in
// (the scope number of a TextPart, store/text_part.h; any other gives
// nothing). Each side holds up to `contextChars` characters, fewer at the
// start or end of the text part's stretch; 0 gives empty sides. A hit's
// text is the characters that start inside its span, punctuation and
// "*" gaps included. A span that lies outside the cell gives no snippet.
std::vector<HitSnippet> CutHitSnippets(std::string_view cell, std::span<const MarkedHit> hits, int scope,
                                       std::size_t contextChars, std::size_t maxHits = kEveryHit);
