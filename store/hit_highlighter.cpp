/*
 * Writes a run's text with highlight tags around marked spans and numbered anchors before chosen
 * characters. Seal turns a cell's spans into sorted, disjoint ones. RunMarker passes a run's tags
 * through unchanged and its text through MarkText, whose span and anchor cursors persist across
 * calls, so text stretches must arrive in increasing offset.
 */
#include "store/hit_highlighter.h"

#include <algorithm>
#include <cstdio>

void AppendAnchor(ByteString& out, int number) {
    char anchor[48];
    const int n = std::snprintf(anchor, sizeof anchor, kAnchorFormat, number);
    out.append(anchor, static_cast<std::size_t>(n));
}

void CellMarks::Seal() {
    // Sorts, then drops empty spans and merges spans that overlap or touch: [2,5), [5,8) and
    // [10,10) become [2,8).
    std::sort(spans.begin(), spans.end());
    std::size_t kept = 0;
    for (const auto& span : spans) {
        if (span.first >= span.second) continue;
        if (kept > 0 && span.first <= spans[kept - 1].second) {
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        } else {
            spans[kept++] = span;
        }
    }
    spans.resize(kept);
}

void RunMarker::MarkRun(std::string_view run, std::size_t offset, ByteString& out) {
    ScanMarkup(
        run, [&](std::string_view text, std::size_t at) { MarkText(text, offset + at, out); },
        [&](std::string_view tag, std::size_t) { out.append(tag); });
}

void RunMarker::MarkText(std::string_view text, std::size_t offset, ByteString& out) {
    const auto& spans = m_marks.spans;
    const auto& anchors = m_marks.anchors;
    const std::size_t end = offset + text.size();
    // Anchors of characters before this stretch belong to text that was not
    // written through here (never so for hits found in the runs given).
    while (m_nextAnchor < anchors.size() && anchors[m_nextAnchor] < offset) ++m_nextAnchor;
    std::size_t x = offset;
    bool open = false;
    while (x < end) {
        while (m_nextAnchor < anchors.size() && anchors[m_nextAnchor] == x) {
            // An anchor's number is firstAnchor plus its index, so anchors skipped earlier still
            // use up their numbers.
            AppendAnchor(out, m_marks.firstAnchor + static_cast<int>(m_nextAnchor));
            ++m_nextAnchor;
        }
        while (m_nextSpan < spans.size() && spans[m_nextSpan].second <= x) ++m_nextSpan;
        const bool inside = m_nextSpan < spans.size() && spans[m_nextSpan].first <= x;
        if (inside && !open) out.append(kHighlightStart);
        if (!inside && open) out.append(kHighlightEnd);
        open = inside;
        std::size_t next = end;
        // The next stop is the current span's end or the next span's start, the next anchor, or
        // the stretch's end: six characters at offset 10 with span [12,14) are written as two
        // plain, two highlighted and two plain.
        if (m_nextSpan < spans.size()) next = std::min(next, inside ? spans[m_nextSpan].second : spans[m_nextSpan].first);
        if (m_nextAnchor < anchors.size()) next = std::min(next, anchors[m_nextAnchor]);
        out.append(text.substr(x - offset, next - x));
        x = next;
    }
    // A highlight still open at the end of the stretch is closed here and opened again in the next
    // stretch, so highlight tags never enclose one of the run's own tags.
    if (open) out.append(kHighlightEnd);
}
