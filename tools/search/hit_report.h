// vellumine-search's outputs of hits in context (--context) and of where the
// hits fall (--by), written through a PieceWriter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "search/hit_distribution.h"
#include "store/hit_snippets.h"
#include "tools/search/output_writer.h"
#include "tools/search/search_options.h"

// One line per snippet: `indent`, then left【hit】right.
void WriteSnippetLines(PieceWriter& out, std::span<const HitSnippet> snippets, std::string_view indent);

// The snippets as a JSON array of {"left":…,"hit":…,"right":…}.
void WriteSnippetsJson(PieceWriter& out, std::span<const HitSnippet> snippets);

// The groups of a search for `keyword` with `pages` pages and `hits` hits
// in all. Text: a line naming the columns (the level's names, then 頁数 and
// 箇所), one line per group, tab-separated (an empty name where the group
// has no entry), and the totals line of a search if `summaryInText`. JSON: {"keyword":…,
// "groups":[…]}, each group {"category":…[,"book":…[,"volume":…]],
// "pages":…,"hits":…} with null for no entry. JSON Lines: each group so,
// one a line, then the summary line (WriteJsonSummaryLine).
void WriteGroups(PieceWriter& out, std::span<const HitGroup> groups, HitGrouping by, OutputFormat format,
                 std::u16string_view keyword, std::uint64_t pages, std::uint64_t hits, bool summaryInText);
