// Writing marks: anchors before the characters they name, highlights that
// never run across a tag, and spans joined where they meet.
#include "store/hit_highlighter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testlib/result_markup.h"

namespace {

using testlib::A;
using testlib::H;

// Builds marks for one cell from byte spans and anchor offsets, seals them once everything is set,
// and marks a single run that starts at the given byte offset of the cell; firstAnchor is the
// number the first anchor gets.
std::string Mark(std::string_view run, std::size_t offset, std::vector<std::pair<std::size_t, std::size_t>> spans,
                 std::vector<std::size_t> anchors, int firstAnchor = 0) {
    CellMarks marks;
    for (auto [begin, end] : spans) marks.AddSpan(begin, end);
    marks.anchors = std::move(anchors);
    marks.firstAnchor = firstAnchor;
    marks.Seal();
    RunMarker marker(marks);
    ByteString out;
    marker.MarkRun(run, offset, out);
    return out;
}

TEST(HitHighlighter, Marks) {
    struct Case {
        const char* what;
        std::string run;
        std::size_t offset;
        // Spans and anchors are byte offsets into the cell's UTF-8, three bytes per ideograph
        // here: in "甲，</p><p>乙" the span 13-16 is 乙, after 3 + 3 + 7 bytes.
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::vector<std::size_t> anchors;
        std::string marked;
    } cases[] = {
        {"one hit", "甲乙", 0, {{0, 3}}, {0}, A(0) + H("甲") + "乙"},
        {"a hit over a tag is marked piece by piece", "甲，</p><p>乙", 0, {{0, 6}, {13, 16}}, {0},
         A(0) + H("甲，") + "</p><p>" + H("乙")},
        {"spans that meet or overlap are one mark", "甲乙丙", 0, {{0, 6}, {3, 9}}, {0, 3},
         A(0) + H("甲" + A(1) + "乙丙")},
        {"a run later in the cell", "乙丙", 10, {{13, 16}}, {13}, "乙" + A(0) + H("丙")},
        {"a mark going on past the run is closed at its end", "甲乙", 0, {{3, 40}}, {3}, "甲" + A(0) + H("乙")},
        {"a tag inside a span is never marked", "甲<i title=\"乙\">乙</i>", 0, {{0, 24}}, {0},
         A(0) + H("甲") + "<i title=\"乙\">" + H("乙") + "</i>"},
        {"no marks", "甲<p>乙", 0, {}, {}, "甲<p>乙"},
    };
    for (const Case& c : cases) EXPECT_EQ(Mark(c.run, c.offset, c.spans, c.anchors), c.marked) << c.what;
}

// Starting the count at 10000 gives a five-digit anchor name, written in full.
TEST(HitHighlighter, AnchorsCountOnPastFourDigits) {
    EXPECT_EQ(Mark("甲", 0, {{0, 3}}, {0}, 10000), "<a name=\"10000\"></a>" + H("甲"));
}

// One marker carries its anchor count from run to run: the second run begins at byte 10, so its
// span 10-13 covers 丙 and gets anchor 1.
TEST(HitHighlighter, AnchorsRunOnAcrossRuns) {
    CellMarks marks;
    marks.AddSpan(0, 3);
    marks.AddSpan(10, 13);
    marks.anchors = {0, 10};
    marks.Seal();
    RunMarker marker(marks);
    ByteString out;
    marker.MarkRun("甲乙", 0, out);
    marker.MarkRun("丙", 10, out);
    EXPECT_EQ(out, A(0) + H("甲") + "乙" + A(1) + H("丙"));
    EXPECT_EQ(marker.AnchorsWritten(), 2u);
}

}  // namespace
