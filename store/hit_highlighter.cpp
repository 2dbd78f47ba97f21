#include "store/hit_highlighter.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

constexpr std::string_view kParagraphStart = "<p>";
constexpr std::string_view kHeadingStart = "<h4>";
constexpr std::size_t kGapUnitBytes = 3;  // one "?" stands for one 3-byte character
// The full-width question mark U+FF1F in UTF-8: a "?" too, as in searches.
constexpr std::string_view kFullWidthQuestion = "\xEF\xBC\x9F";

// Finds `needle` at or after positions that only grow within one run, and
// remembers the answer. Every piece of every attempt asks for its literal
// (a "*" piece also for the next paragraph and heading start), mostly from
// just after where it asked before; without the memory each question would
// scan the run to its end again, and a long run with many attempts would
// cost its length squared.
class NextFinder {
public:
    NextFinder(std::string_view text, std::string_view needle) : m_text(text), m_needle(needle) {}

    // Position of the first `needle` at or after `from`, or the text's size.
    std::size_t From(std::size_t from) {
        if (!m_valid || from < m_from || m_found < from) {
            std::size_t at = m_text.find(m_needle, from);
            m_found = at == std::string_view::npos ? m_text.size() : at;
            m_from = from;
            m_valid = true;
        }
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_needle;
    bool m_valid = false;
    std::size_t m_from = 0;
    std::size_t m_found = 0;
};

void AppendAnchor(ByteString& out, int& anchorCounter) {
    char anchor[48];
    int n = std::snprintf(anchor, sizeof anchor, kAnchorFormat, anchorCounter);
    out.append(anchor, static_cast<std::size_t>(n));
    ++anchorCounter;
}

}  // namespace

void ParseKeyword(std::string_view keyword, std::vector<Seg>& pattern) {
    // Its bytes EF BC 9F only ever stand for U+FF1F (EF starts a character,
    // it never continues one), so they are replaced wherever they occur.
    ByteString halfWidth;
    std::size_t from = 0;
    for (std::size_t at; (at = keyword.find(kFullWidthQuestion, from)) != std::string_view::npos;
         from = at + kFullWidthQuestion.size()) {
        halfWidth.append(keyword.substr(from, at - from));
        halfWidth.push_back('?');
    }
    if (from > 0) {
        halfWidth.append(keyword.substr(from));
        keyword = halfWidth;
    }
    std::size_t pos = 0;
    while (pos < keyword.size()) {
        std::size_t star = keyword.find('*', pos);
        if (star == std::string_view::npos) star = keyword.size();
        if (star > pos) {
            pattern.push_back(Seg{pos == 0 ? Seg::kFirst : Seg::kAfterStar, {}, 0});
            ParseLiteral(keyword.substr(pos, star - pos), pattern);
        }
        pos = star + 1;
    }
}

void ParseLiteral(std::string_view chunk, std::vector<Seg>& pattern) {
    if (pattern.empty()) return;
    std::int32_t gaps = 1;
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        std::size_t mark = chunk.find('?', pos);
        if (mark == std::string_view::npos) mark = chunk.size();
        if (mark > pos) {
            Seg& last = pattern.back();
            last.text.append(chunk.substr(pos, mark - pos));
            last.count = gaps;
            pattern.push_back(Seg{Seg::kAfterGap, {}, 0});
            gaps = 1;
        } else {
            ++gaps;
        }
        pos = mark + 1;
    }
    // The piece opened last is still empty: the one after the final literal,
    // or, for a chunk of "?" only, the chunk's own.
    pattern.pop_back();
}

void FindMatches(std::string_view text, const std::vector<Seg>& pattern, MatchSink& sink) {
    if (pattern.empty()) return;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t end = text.size();
    NextFinder paragraphs(text, kParagraphStart);
    NextFinder headings(text, kHeadingStart);
    std::vector<NextFinder> literals;
    literals.reserve(pattern.size());
    for (const Seg& seg : pattern) literals.emplace_back(text, seg.text);
    std::vector<std::size_t> found(pattern.size());

    std::size_t start = 0;
    std::size_t cursor = 0;
    // Every attempt moves `start` on, or ends the run (below): at most one
    // attempt per byte of the text.
    while (start < end) {
        // One attempt: every piece runs, from wherever the previous one left
        // the cursor, even after a piece has failed.
        bool complete = true;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const Seg& seg = pattern[i];
            found[i] = kNone;
            if (seg.kind == Seg::kFirst) {
                std::size_t at = literals[i].From(cursor);
                if (at < end) {
                    found[i] = at;
                    cursor = at + seg.text.size();
                } else {
                    cursor = end;
                }
            } else if (seg.kind == Seg::kAfterStar) {
                if (cursor < end) {
                    std::size_t literal = literals[i].From(cursor);
                    std::size_t paragraph = paragraphs.From(cursor);
                    std::size_t heading = headings.From(cursor);
                    if (paragraph < literal) {
                        cursor = std::min(paragraph + kParagraphStart.size(), end);
                    } else if (heading < literal) {
                        cursor = std::min(heading + kHeadingStart.size(), end);
                    } else if (literal < end) {
                        found[i] = literal;
                        cursor = literal + seg.text.size();
                    }
                }
            } else if (cursor < end) {  // Seg::kAfterGap
                std::size_t gap = kGapUnitBytes * static_cast<std::size_t>(std::max(seg.count, 0));
                if (gap < end - cursor) {
                    std::size_t x = cursor + gap;
                    std::size_t at = literals[i].From(x);
                    if (at == x) {
                        found[i] = x;
                        cursor = x + seg.text.size();
                    } else if (at == end) {
                        cursor = end;  // not found at all; found later, the cursor stays
                    }
                }
            }
            if (found[i] == kNone) complete = false;
        }

        if (complete) {
            sink.OnMatch(found);
        } else if (cursor == start) {
            // Nothing was found and the cursor did not move: only a leading
            // "*" piece does that, when its literal does not occur again and
            // no paragraph or heading start lies ahead. No later attempt can
            // fare better (the next one would start here again, for ever).
            return;
        }
        start = cursor;
    }
}

namespace {

// Writes the marked text: the bytes between matches copied, each match's
// pieces in their markup. With a trace, notes where markup went.
class Marker final : public MatchSink {
public:
    Marker(std::string_view text, const std::vector<Seg>& pattern, ByteString& out, int& anchorCounter,
           MarkTrace* trace)
        : m_text(text), m_pattern(pattern), m_out(out), m_anchors(anchorCounter), m_trace(trace) {}

    void OnMatch(std::span<const std::size_t> found) override {
        CopyTo(found[0]);
        const std::size_t hitBegin = m_out.size();
        const int firstAnchor = m_anchors;
        for (std::size_t i = 0; i < m_pattern.size(); ++i) {
            const std::size_t literalEnd = found[i] + m_pattern[i].text.size();
            Insert(found[i], [&] {
                AppendAnchor(m_out, m_anchors);
                m_out.append(kHighlightStart);
            });
            CopyTo(literalEnd);
            const bool last = i + 1 == m_pattern.size();
            const bool questionGap = !last && m_pattern[i + 1].kind == Seg::kAfterGap;
            Insert(literalEnd, [&] {
                m_out.append(kHighlightEnd);
                if (!questionGap) return;
                m_out.append(kHighlightStart);
                AppendAnchor(m_out, m_anchors);
            });
            if (last) break;
            CopyTo(found[i + 1]);
            if (questionGap) Insert(found[i + 1], [&] { m_out.append(kHighlightEnd); });
        }
        if (m_trace) m_trace->hits.push_back({hitBegin, m_out.size(), firstAnchor, m_anchors - firstAnchor});
    }

    // Copies the rest of the text.
    void Finish() { CopyTo(m_text.size()); }

private:
    void CopyTo(std::size_t to) {
        m_out.append(m_text.substr(m_copied, to - m_copied));
        m_copied = to;
    }

    // Writes markup before byte `at` of the text (all of it copied up to
    // there), and notes it; markup written at one place is one insertion.
    template <typename Write>
    void Insert(std::size_t at, Write&& write) {
        const std::size_t before = m_out.size();
        write();
        if (!m_trace) return;
        const std::size_t bytes = m_out.size() - before;
        const std::size_t where = m_trace->inputBase + at;
        std::vector<MarkupInsertion>& insertions = m_trace->insertions;
        if (!insertions.empty() && insertions.back().at == where) insertions.back().bytes += bytes;
        else insertions.push_back({where, bytes});
    }

    std::string_view m_text;
    const std::vector<Seg>& m_pattern;
    ByteString& m_out;
    int& m_anchors;
    MarkTrace* m_trace;
    std::size_t m_copied = 0;
};

}  // namespace

void HighlightText(std::string_view text, const std::vector<Seg>& pattern, ByteString& out,
                   int& anchorCounter, MarkTrace* trace) {
    Marker marker(text, pattern, out, anchorCounter, trace);
    FindMatches(text, pattern, marker);
    marker.Finish();
}

void HighlightItem(const FilterItem& item, std::vector<std::uint8_t> keyword, ByteString& out,
                   int& anchorCounter) {
    std::vector<Seg> pattern;
    ParseKeyword({reinterpret_cast<const char*>(keyword.data()), keyword.size()}, pattern);
    HighlightText(item.text, pattern, out, anchorCounter);
}
