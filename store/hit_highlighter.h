// The hit highlighter: writes the marks of a page's hits into the runs of
// its working cell. Which characters a hit covers is the hit finder's
// business (store/hit_finder.h); this file only writes markup.
//
// Every hit gets one anchor, placed just before its first character, so
// that the reading view steps from hit to hit, one stop per hit. The text
// a hit covers is marked in the highlight markup: each chunk of the word
// from its first character to its last, "?" places and any punctuation
// or white space between them included, a "*" gap left unmarked. A mark
// is written piece by piece in each stretch of text between tags, closed
// before a tag and opened again after it, so the page stays well-formed;
// nothing is ever written inside a tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "store/page_parser.h"

// Markup written around marked text, and the anchor format (the counter of
// the page, zero-padded to at least four digits, never cut).
inline constexpr std::string_view kHighlightStart = "<b style='color:red;background:#D9D9D9;'>";
inline constexpr std::string_view kHighlightEnd = "</b>";
inline constexpr const char* kAnchorFormat = "<a name=\"%04d\"></a>";

// Appends the anchor of number `number`.
void AppendAnchor(ByteString& out, int number);

// A hit as a result page holds it: the bytes of the working cell (as
// stored, without marks) from its first character to the end of its last,
// and its anchor. Hits in context are cut from these.
struct MarkedHit {
    std::size_t begin = 0;
    std::size_t end = 0;
    int firstAnchor = 0;
    int anchors = 1;
};

// The marks of one working cell, in the cell's byte offsets.
struct CellMarks {
    // Bytes to mark, [first, second), ascending and apart (neither
    // overlapping nor touching).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Where each anchor goes, ascending; anchor i has number firstAnchor + i.
    std::vector<std::size_t> anchors;
    int firstAnchor = 0;

    // Adds a span; Seal sorts and joins them.
    void AddSpan(std::size_t begin, std::size_t end) { spans.emplace_back(begin, end); }
    void Seal();
};

// Writes the runs of one cell with their marks, run after run in cell
// order. A mark that goes on past the end of a run (into a run that is not
// marked, or beyond) is closed there.
class RunMarker {
public:
    explicit RunMarker(const CellMarks& marks) : m_marks(marks) {}

    // Appends `run`, which starts at byte `offset` of the cell, to `out` with
    // the anchors and marks that fall inside it.
    void MarkRun(std::string_view run, std::size_t offset, ByteString& out);

    // Anchors written so far.
    std::size_t AnchorsWritten() const { return m_nextAnchor; }

private:
    void MarkText(std::string_view text, std::size_t offset, ByteString& out);

    const CellMarks& m_marks;
    std::size_t m_nextAnchor = 0;
    std::size_t m_nextSpan = 0;
};
