// What the index counts in a stored page. Positions are taken from the
// stored bytes themselves, through the same parser and the same walk over
// the characters of text that the result page uses
// (store/text_characters.h), so that search and highlighting always agree
// on a page's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/page_parser.h"

// The runs of the page's text cell (the first cell for an even
// `pageNumber`, the second for an odd one), main text and annotations in
// document order, markup kept.
std::vector<FilterItem> IndexedRuns(std::string_view page, std::int32_t pageNumber);
// The same into `items`, which is cleared first; `nodes` is scratch. Both
// keep their memory from call to call.
void IndexedRuns(std::string_view page, std::int32_t pageNumber, std::vector<HTMLNode>& nodes,
                 std::vector<FilterItem>& items);

// Appends to `out` the characters of text of `run` (ForEachTextCharacter),
// in order; the i-th appended one is the character at position i of the
// run's share of the text. Markup, punctuation and white space take no
// position.
void AppendIndexedCharacters(std::string_view run, std::vector<std::uint32_t>& out);

// Appends `run` to `out` with its tags removed (an unfinished tag at the end
// is dropped, as the parser drops it).
void AppendPlainText(std::string_view run, std::string& out);
