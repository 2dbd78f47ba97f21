// The page composer: a stored page rebuilt from the result-page template
// with the hits of its keywords marked.
//
// The working cell (the first for even page numbers, the second for odd
// ones, as the builder writes the text) is split into main-text and
// annotation runs; the characters of text of the runs in the search scope
// are matched against every word of the keyword text at once
// (store/hit_finder.h), and every hit gets one anchor, numbered in page
// order, and its marks (store/hit_highlighter.h). The template is written
// back with the three parts in place, the text always in the wide column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/hit_finder.h"
#include "store/hit_highlighter.h"
#include "store/hit_pattern.h"
#include "store/page_parser.h"
#include "store/text_part.h"

class CFileList;

// The pieces of the result-page template, around the title, the first cell
// and the second cell. The text goes into the 450-pixel column and the
// other cell into the 80-pixel one: which cell is which follows the cell
// that holds the text.
inline constexpr std::string_view kTemplateHead =
    "<html><head>\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>";
inline constexpr std::string_view kTemplateTableStart =
    "</title></head><div align=\"center\"><center><BODY>\t\t<TABLE border=1 cellPadding=0 "
    "cellSpacing=1 class=wd_gray height=477 width=635 bordercolor=\"#FFCC66\">\t\t<tr>  ";
inline constexpr std::string_view kTemplateNarrowCell =
    "<TD height=477 width=80 vAlign=top align=\"center\" background=\"../Back.gif\">";
inline constexpr std::string_view kTemplateWideCell = "<TD height=477 width=450 vAlign=top align=\"center\">";
inline constexpr std::string_view kTemplateCellEnd = "</TD>\t\t";
inline constexpr std::string_view kTemplateTail =
    "</TD> \t\t</tr></table></div></div>\t\t</center></BODY></html>";

// Whether a run of the working cell is searched in `scope` (a scope number
// of store/text_part.h).
inline bool IsRunInScope(int scope, const FilterItem& item) { return InScope(scope, item.kind == 1); }

// Keyword texts are split into keywords at U+0020 and U+3000.
inline bool IsKeywordSeparator(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

// Calls onKeyword(std::u16string_view) for every keyword of `text`, in
// order; runs of separators give no empty keyword.
template <typename OnKeyword>
void ForEachKeyword(std::u16string_view text, OnKeyword&& onKeyword) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsKeywordSeparator(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !IsKeywordSeparator(text[end])) ++end;
        if (end > pos) onKeyword(text.substr(pos, end - pos));
        pos = end;
    }
}

// Result pages for one keyword text: its words compiled once, then any
// number of pages composed.
class HitPageComposer {
public:
    // Compiles the keywords of `keywords` with `keys` (kept by reference
    // until the next call). False when the text holds no keyword (only
    // separators, or nothing); a keyword that finds nothing anywhere (say,
    // punctuation only) still counts as one and simply marks nothing.
    bool SetKeywords(std::u16string_view keywords, const CharacterKeys& keys);

    // Appends to `out` the result page of the stored page `storedPage`: its
    // working cell (`cellSelector` 0 the first, anything else the second)
    // with every hit in `scope` (the scope number of a TextPart; another
    // value marks nothing) anchored and marked.
    // Returns the number of anchors, one per hit. With `cell` and `hits`,
    // also gives the working cell as stored and the hits as spans of it, in
    // anchor order.
    int Compose(std::string_view storedPage, int cellSelector, int scope, std::vector<std::uint8_t>& out,
                ByteString* cell = nullptr, std::vector<MarkedHit>* hits = nullptr);

    // The characters of text of the runs in `scope` of `cell`, with the
    // bytes each takes in the cell (the positions the index counts).
    struct TextChar {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

private:
    HitFinder m_finder;
    std::vector<HTMLNode> m_nodes;
    std::vector<FilterItem> m_items;
    std::vector<std::uint32_t> m_symbols;
    std::vector<TextChar> m_chars;
    std::vector<TextHit> m_hits;
    std::vector<std::uint8_t> m_marked;
};

// --- Result pages of a text store ---

// Reads `record` of `store` and the cell its text is in: the parity of the
// page number in the record's name (no number counts as 0, even). False
// when the store is closed or the record cannot be read.
bool ReadHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>* stored, int* cellSelector);

// The result form of `record` of `store`: the stored page rebuilt from the
// page template with every hit of the keywords of `keywords` (separated by
// U+0020 or U+3000) anchored and marked in text part `scope`, characters
// compared by `keys`. Returns the number of anchors placed; 0 with `page`
// untouched when the store is closed, when `keywords` holds no keyword, or
// when the record cannot be read. A repeated keyword (one that finds the
// same hits) marks nothing more. With `cell` and `hits`, as
// HitPageComposer::Compose.
int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 std::u16string_view keywords, int scope, const CharacterKeys& keys, ByteString* cell = nullptr,
                 std::vector<MarkedHit>* hits = nullptr);
// The same with every character its own key (no variant option).
int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 const std::u16string& keywords, int scope);
