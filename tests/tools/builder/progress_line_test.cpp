// vellumine-build's progress line, on a clock the test moves.
#include "tools/builder/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using std::chrono::milliseconds;

// The clock lambda returns now, which only the test moves. The steps show the interval: the first
// call starts the clock and writes nothing; at 499 ms nothing is written, at 500 ms the line is
// written; 100 ms later nothing, and 400 ms after that (500 since the last write) it is written
// again.
TEST(ProgressLine, RewrittenInPlaceAtMostEveryIntervalAndCleared) {
    std::chrono::steady_clock::time_point now{};
    std::ostringstream out;
    {
        ProgressLine line(out, true, Language::kEnglish, [&now] { return now; });
        struct Step {
            milliseconds later;
            std::uint32_t pages;
            std::string written;  // what this step adds
        } steps[] = {
            {milliseconds(0), 1, ""},  // the first page starts the clock
            {milliseconds(499), 2, ""}, {milliseconds(1), 3, "\rvellumine-build: 3 pages read"},
            {milliseconds(100), 4, ""}, {milliseconds(400), 10, "\rvellumine-build: 10 pages read"},
        };
        for (const Step& step : steps) {
            now += step.later;
            const std::size_t before = out.str().size();
            line.PagesRead(step.pages);
            EXPECT_EQ(out.str().substr(before), step.written) << step.pages;
        }
        std::size_t before = out.str().size();
        line.Writing(10);
        EXPECT_EQ(out.str().substr(before),
                  "\rvellumine-build: 10 pages read, writing the data set");
        // The width is the length of the Writing line without its leading \r. Clear covers that
        // many bytes with spaces between two \r.
        const std::size_t width = out.str().size() - before - 1;
        before = out.str().size();
        line.Clear();
        EXPECT_EQ(out.str().substr(before), "\r" + std::string(width, ' ') + "\r");
        before = out.str().size();
        line.Clear();  // nothing left to clear, also when the line goes
        EXPECT_EQ(out.str().size(), before);
    }

    // A shorter line after a longer one is padded over it.
    std::ostringstream padded;
    // The longer line, from Writing(12345), sets the width. PagesRead(1) only starts the clock,
    // and 500 ms later the shorter line is padded with spaces until its byte length, \r included,
    // reaches width + 1.
    ProgressLine line(padded, true, Language::kJapanese, [&now] { return now; });
    line.Writing(12345);
    const std::size_t width = padded.str().size() - 1;
    line.PagesRead(1);
    now += milliseconds(500);
    const std::size_t before = padded.str().size();
    line.PagesRead(2);
    const std::string text = "\rvellumine-build: 2 頁を読みました";
    EXPECT_EQ(padded.str().substr(before), text + std::string(width + 1 - text.size(), ' '));
}

TEST(ProgressLine, SilentWhenNotShown) {
    std::chrono::steady_clock::time_point now{};
    std::ostringstream out;
    {
        // With false as the second argument nothing reaches the stream, even though each step is
        // 600 ms apart.
        ProgressLine line(out, false, Language::kEnglish, [&now] { return now; });
        for (std::uint32_t pages = 1; pages < 5; ++pages) {
            line.PagesRead(pages);
            now += milliseconds(600);
        }
        line.Writing(4);
        line.Clear();
    }
    EXPECT_EQ(out.str(), "");
}

}  // namespace
