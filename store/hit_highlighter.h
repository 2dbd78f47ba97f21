// The hit highlighter: marks the occurrences of one keyword inside one run
// of page text and gives every marked piece a numbered anchor, so that the
// reading view can step from hit to hit.
//
// A keyword is UTF-8 bytes in which "*" (any stretch, but never across a
// "<p>" or "<h4>") and "?" (exactly 3 bytes, one CJK character) are
// wildcards; the full-width question mark U+FF1F is read as "?", as the
// search reads it. Matching works on the raw bytes of the run, markup
// included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "store/page_parser.h"

// Markup written around a hit, and the anchor format (the counter of the
// page, zero-padded to at least four digits, never cut).
inline constexpr std::string_view kHighlightStart = "<b style='color:red;background:#D9D9D9;'>";
inline constexpr std::string_view kHighlightEnd = "</b>";
inline constexpr const char* kAnchorFormat = "<a name=\"%04d\"></a>";

// One literal piece of a parsed keyword.
struct Seg {
    enum Kind : std::int32_t {
        kAfterStar = 0,  // follows a "*": may start anywhere after the previous piece
        kAfterGap = 1,   // follows `count` "?": starts exactly 3 x count bytes after it
        kFirst = 2,      // the keyword's first piece
    };
    std::int32_t kind = kFirst;
    ByteString text;  // never empty in a finished pattern
    std::int32_t count = 0;  // for kAfterGap, the number of "?" before the piece
};

// Appends the pieces of `keyword` to `pattern`, every U+FF1F (bytes
// EF BC 9F) taken as "?". Runs of "*" separate chunks;
// "?" at the start or end of a chunk, and so of the keyword, is ignored (甲?*乙
// and 甲*?乙 behave as 甲*乙). A keyword of wildcards only gives no piece.
void ParseKeyword(std::string_view keyword, std::vector<Seg>& pattern);

// Adds the pieces of one "*"-free chunk. `pattern` must end with the piece
// the chunk opens (kind kFirst or kAfterStar, empty text); that piece takes
// the chunk's first literal, or is removed when the chunk has none. Does
// nothing when `pattern` is empty.
void ParseLiteral(std::string_view chunk, std::vector<Seg>& pattern);

// Told of the matches FindMatches finds.
class MatchSink {
public:
    // One match: where each piece's literal starts in the text, in pattern
    // order (literal i is pattern[i].text; pieces follow each other without
    // overlapping). The span lives for the call only.
    virtual void OnMatch(std::span<const std::size_t> literalStarts) = 0;

protected:
    ~MatchSink() = default;
};

// The matcher of the highlighter: finds the matches of `pattern` in `text`
// from left to right without overlapping and tells `sink` of each, in
// order. An empty pattern finds nothing. At most one attempt per byte of
// the text.
void FindMatches(std::string_view text, const std::vector<Seg>& pattern, MatchSink& sink);

// A hit as a marking pass writes it: the bytes of the output from the
// start of its first anchor to the end of its last highlight, and its
// anchors (one per literal and one per "?" gap, numbered on from
// firstAnchor).
struct MarkedHit {
    std::size_t begin = 0;
    std::size_t end = 0;
    int firstAnchor = 0;
    int anchors = 0;
};

// `bytes` bytes of markup written before byte `at` of a pass's input.
struct MarkupInsertion {
    std::size_t at = 0;
    std::size_t bytes = 0;
};

// What marking wrote, for a caller that follows hits from one pass to the
// next (HitPageBuilder::TrackHits): the new hits, and the markup inserted
// into the input, in input order, so that places in the input can be found
// again in the output.
struct MarkTrace {
    std::size_t inputBase = 0;  // added to every `at` recorded: where the text starts in the caller's input
    std::vector<MarkedHit> hits;               // offsets into `out`
    std::vector<MarkupInsertion> insertions;   // ascending `at`, one entry per place
};

// Appends `text` to `out` with every match of `pattern` (FindMatches)
// marked: each literal in the highlight markup after its own anchor, each
// "?" gap marked too with an anchor of its own, each "*" gap copied
// unmarked. Every byte of `text` is copied, in order; only markup is added.
// Advances `anchorCounter` by one per anchor written. An empty pattern
// copies the text unchanged. With `trace`, also records the hits and the
// insertions there (appended to what it holds).
void HighlightText(std::string_view text, const std::vector<Seg>& pattern, ByteString& out,
                   int& anchorCounter, MarkTrace* trace = nullptr);

// Appends `item`'s text to `out` with the occurrences of `keyword` (UTF-8,
// parsed as ParseKeyword parses it) marked; advances `anchorCounter` by one
// per anchor written.
void HighlightItem(const FilterItem& item, std::vector<std::uint8_t> keyword, ByteString& out,
                   int& anchorCounter);
