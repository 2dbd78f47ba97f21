#include "store/hit_highlighter.h"

#include <gtest/gtest.h>

#include "testlib/result_markup.h"

#include <random>
#include <string>
#include <vector>

namespace {

using testlib::A;
using testlib::H;

struct Marked {
    std::string text;
    int anchors = 0;
};

Marked Mark(std::string_view keyword, std::string_view text, int counter = 0) {
    std::vector<Seg> pattern;
    ParseKeyword(keyword, pattern);
    Marked m;
    int start = counter;
    HighlightText(text, pattern, m.text, counter);
    m.anchors = counter - start;
    return m;
}

TEST(HitHighlighter, ParseKeyword) {
    using Pieces = std::vector<std::tuple<int, std::string, int>>;  // kind, text, count (kind 1 only)
    struct Case {
        const char* keyword;
        Pieces pieces;
    } cases[] = {
        {"甲", {{2, "甲", 0}}},
        {"甲?乙", {{2, "甲", 0}, {1, "乙", 1}}},
        {"甲??乙?丙", {{2, "甲", 0}, {1, "乙", 2}, {1, "丙", 1}}},
        {"甲*乙", {{2, "甲", 0}, {0, "乙", 0}}},
        {"甲**乙", {{2, "甲", 0}, {0, "乙", 0}}},
        {"甲?*乙", {{2, "甲", 0}, {0, "乙", 0}}},  // "?" at a chunk's end is ignored
        {"甲*?乙", {{2, "甲", 0}, {0, "乙", 0}}},  // and at its start
        {"?甲?", {{2, "甲", 0}}},
        {"*甲?乙", {{0, "甲", 0}, {1, "乙", 1}}},
        {"?*甲", {{0, "甲", 0}}},  // the first chunk has no literal
        {"*?**??", {}},
        {"", {}},
        // The full-width question mark is a "?" too.
        {"甲？乙", {{2, "甲", 0}, {1, "乙", 1}}},
        {"甲？?乙？", {{2, "甲", 0}, {1, "乙", 2}}},
        {"？*甲", {{0, "甲", 0}}},
        {"＊甲？", {{2, "＊甲", 0}}},  // the full-width star is no wildcard
    };
    for (const auto& c : cases) {
        std::vector<Seg> pattern;
        ParseKeyword(c.keyword, pattern);
        Pieces got;
        for (const Seg& s : pattern) got.emplace_back(s.kind, s.text, s.kind == 1 ? s.count : 0);
        EXPECT_EQ(got, c.pieces) << c.keyword;
    }
}

TEST(HitHighlighter, Marks) {
    const std::string hl = "<b style='color:red;background:#D9D9D9;'>";
    struct Case {
        const char* keyword;
        const char* text;
        std::string marked;
        int anchors;
    } cases[] = {
        {"甲", "甲乙甲", A(0) + H("甲") + "乙" + A(1) + H("甲"), 2},
        {"甲乙", "丙甲乙甲", "丙" + A(0) + H("甲乙") + "甲", 1},
        // "*": literals marked apart, the gap left as it is; never across
        // a paragraph or heading start.
        {"甲*乙", "甲丙乙", A(0) + H("甲") + "丙" + A(1) + H("乙"), 2},
        {"甲*乙", "甲丙<p>乙", "甲丙<p>乙", 0},
        {"甲*乙", "甲丙<h4>乙", "甲丙<h4>乙", 0},
        {"甲*乙", "甲<p>甲乙", "甲<p>" + A(0) + H("甲") + A(1) + H("乙"), 2},
        // "?": exactly 3 bytes, the gap marked with an anchor of its own.
        {"甲?乙", "甲丙乙", A(0) + H("甲") + hl + A(1) + "丙</b>" + A(2) + H("乙"), 3},
        {"甲?乙", "甲丙丁乙", "甲丙丁乙", 0},
        {"甲?乙", "甲丙丁乙甲戊乙",
         "甲丙丁乙" + A(0) + H("甲") + hl + A(1) + "戊</b>" + A(2) + H("乙"), 3},
        {"甲??乙", "甲丙", "甲丙", 0},  // the run ends inside the gap
        {"白？山", "白雲山", A(0) + H("白") + hl + A(1) + "雲</b>" + A(2) + H("山"), 3},
        {"白？山", "白？山", A(0) + H("白") + hl + A(1) + "？</b>" + A(2) + H("山"), 3},
        // Markup is text like any other.
        {"甲", "<img alt=\"甲\">", "<img alt=\"" + A(0) + H("甲") + "\">", 1},
        {"*?*", "甲乙", "甲乙", 0},
        {"", "甲乙", "甲乙", 0},
        // A leading "*" piece whose literal does not come again: the rest is
        // copied, once.
        {"*甲", "乙丙", "乙丙", 0},
        {"*甲", "甲乙", A(0) + H("甲") + "乙", 1},
        {"?*甲", "乙<p>丙甲丁", "乙<p>丙" + A(0) + H("甲") + "丁", 1},
        {"*甲", "乙<p>丙<h4>丁", "乙<p>丙<h4>丁", 0},
        {"*甲*乙", "甲丙", "甲丙", 0},
    };
    for (const auto& c : cases) {
        Marked m = Mark(c.keyword, c.text);
        EXPECT_EQ(m.text, c.marked) << c.keyword << " in " << c.text;
        EXPECT_EQ(m.anchors, c.anchors) << c.keyword << " in " << c.text;
    }
}

TEST(HitHighlighter, AnchorsCountOnPastFourDigits) {
    Marked m = Mark("甲", "甲乙甲", 9999);
    EXPECT_EQ(m.text, "<a name=\"9999\"></a>" + H("甲") + "乙<a name=\"10000\"></a>" + H("甲"));
    EXPECT_EQ(m.anchors, 2);
}

TEST(HitHighlighter, HighlightItemAppends) {
    ByteString out = "x";
    int counter = 3;
    HighlightItem(FilterItem{"乙甲", 1}, {0xE7, 0x94, 0xB2} /* 甲 */, out, counter);
    EXPECT_EQ(out, "x乙" + A(3) + H("甲"));
    EXPECT_EQ(counter, 4);
}

// Random keywords and runs: every attempt ends, every byte of the run comes
// out in order, and only markup is added (one anchor per counted anchor).
TEST(HitHighlighter, CopiesEveryByteAndEnds) {
    const std::vector<std::string> keyPieces = {"甲", "乙", "*", "?"};
    const std::vector<std::string> textPieces = {"甲", "乙", "丙", "<p>", "<h4>", "x"};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string keyword, text;
        for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n) keyword += keyPieces[rng() % keyPieces.size()];
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) text += textPieces[rng() % textPieces.size()];
        Marked m = Mark(keyword, text);
        std::string stripped = m.text;
        int anchors = 0;
        for (int i = 0;; ++i) {
            std::string anchor = A(i);
            std::size_t at = stripped.find(anchor);
            if (at == std::string::npos) break;
            stripped.erase(at, anchor.size());
            ++anchors;
        }
        for (const std::string& markup : {std::string("<b style='color:red;background:#D9D9D9;'>"),
                                          std::string("</b>")}) {
            for (std::size_t at; (at = stripped.find(markup)) != std::string::npos;)
                stripped.erase(at, markup.size());
        }
        ASSERT_EQ(stripped, text) << keyword << " in " << text;
        ASSERT_EQ(anchors, m.anchors) << keyword << " in " << text;
    }
}

// The trace of random markings: taking the recorded insertions out of the
// output gives the text back, every insertion is markup only, and each hit
// runs from its first anchor to the end of a highlight, its anchors
// numbered on without gaps.
TEST(HitHighlighter, TraceNamesTheMarkup) {
    const std::vector<std::string> keyPieces = {"甲", "乙", "*", "?"};
    const std::vector<std::string> textPieces = {"甲", "乙", "丙", "<p>", "<h4>", "x"};
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        std::string keyword, text;
        for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n) keyword += keyPieces[rng() % keyPieces.size()];
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) text += textPieces[rng() % textPieces.size()];
        std::vector<Seg> pattern;
        ParseKeyword(keyword, pattern);
        const std::string prefix = "xyz";  // output and input start elsewhere than 0
        std::string out = prefix;
        int counter = 5;
        MarkTrace trace;
        trace.inputBase = 100;
        HighlightText(text, pattern, out, counter, &trace);
        SCOPED_TRACE(keyword + " in " + text);

        std::string rebuilt;
        std::size_t copied = 0;  // of the text
        std::size_t read = prefix.size();  // of the output
        for (std::size_t i = 0; i < trace.insertions.size(); ++i) {
            const MarkupInsertion& insertion = trace.insertions[i];
            if (i > 0) {
                ASSERT_GT(insertion.at, trace.insertions[i - 1].at);  // one entry per place
            }
            ASSERT_GE(insertion.at, trace.inputBase);
            const std::size_t at = insertion.at - trace.inputBase;
            ASSERT_LE(at, text.size());
            rebuilt += out.substr(read, at - copied);
            read += at - copied;
            std::string markup = out.substr(read, insertion.bytes);
            // Markup only: anchors and highlight tags.
            for (const std::string& piece : {std::string("<b style='color:red;background:#D9D9D9;'>"),
                                            std::string("</b>")})
                for (std::size_t p; (p = markup.find(piece)) != std::string::npos;) markup.erase(p, piece.size());
            for (int n = 5; n < counter; ++n)
                for (std::size_t p; (p = markup.find(A(n))) != std::string::npos;) markup.erase(p, A(n).size());
            ASSERT_EQ(markup, "");
            read += insertion.bytes;
            copied = at;
        }
        rebuilt += out.substr(read);
        ASSERT_EQ(rebuilt, text);

        int next = 5;
        for (const MarkedHit& hit : trace.hits) {
            ASSERT_EQ(hit.firstAnchor, next);
            ASSERT_GT(hit.anchors, 0);
            next += hit.anchors;
            ASSERT_EQ(out.compare(hit.begin, A(hit.firstAnchor).size(), A(hit.firstAnchor)), 0);
            ASSERT_GE(hit.end, hit.begin + 4);
            ASSERT_EQ(out.substr(hit.end - 4, 4), "</b>");
        }
        ASSERT_EQ(next, counter);
    }
}

}  // namespace
