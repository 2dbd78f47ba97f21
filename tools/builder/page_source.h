// One page as a source describes it, before it is stored: a title, an
// optional margin and a body of headings and paragraphs whose runs are main
// text or annotation, a run possibly ending a line. All text is UTF-8 and
// unescaped.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SourceRun {
    std::string text;
    bool annotation = false;
    // The line ends after this run (stored as "<br>", outside an
    // annotation's wrapper); the block goes on on the next line.
    bool lineEnd = false;
};

struct SourceBlock {
    enum Kind { kParagraph, kHeading };
    Kind kind = kParagraph;
    std::vector<SourceRun> runs;
};

struct SourcePage {
    std::string title;
    // What the margin cell shows; when absent, the book and volume names.
    std::optional<std::string> margin;
    std::vector<SourceBlock> body;
};
