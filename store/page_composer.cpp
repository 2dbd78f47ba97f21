#include "store/page_composer.h"

#include <algorithm>
#include <utility>

#include "platform/unicode.h"
#include "store/file_list.h"

namespace {

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void Append(std::vector<std::uint8_t>& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// True when `after` is `before` with bytes below 0x80 inserted and nothing
// else changed. Matching greedily is exact here: a byte of `after` that
// equals the next byte of `before` may always be taken as that byte.
bool IsAsciiInsertion(std::string_view before, std::string_view after) {
    std::size_t i = 0;
    for (char c : after) {
        if (i < before.size() && c == before[i]) {
            ++i;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return i == before.size();
}

// Whether a run of the working cell is marked in `scope`.
bool IsMarked(int scope, const FilterItem& item) {
    const bool annotation = item.kind == 1;
    return scope == kScopeFullText || (scope == kScopeMainText && !annotation) ||
           (scope == kScopeAnnotations && annotation);
}

}  // namespace

void ComposeWithPattern(std::string_view page, const std::vector<Seg>& pattern, int cellSelector,
                        int scope, int& anchorCounter, std::vector<std::uint8_t>& out, MarkTrace* trace) {
    std::vector<HTMLNode> nodes;
    ParsePage(page, nodes);
    HTMLNode& cell = nodes[cellSelector == 0 ? 1 : 2];

    std::vector<FilterItem> items;
    SplitAnnotations(cell, items);
    ByteString marked;
    marked.reserve(cell.text.size() + cell.text.size() / 4 + 256);
    std::size_t inserted = 0;  // bytes the trace has recorded as inserted
    // The marked cell is the cell with bytes inserted: wrappers are written
    // back as they were read, but a closing tag is also written after an
    // annotation that had none (one followed by another, or the last). Any
    // such bytes are noted where the next run starts (or at the end).
    auto noteWrapperBytes = [&](std::size_t at) {
        const std::size_t expected = at + inserted;
        if (marked.size() <= expected) return;
        trace->insertions.push_back({at, marked.size() - expected});
        inserted = marked.size() - at;
    };
    for (const FilterItem& item : items) {
        const bool annotation = item.kind == 1;
        if (annotation) marked.append(kAnnotationOpen);
        if (trace) {
            noteWrapperBytes(item.offset);
            trace->inputBase = item.offset;
        }
        if (IsMarked(scope, item)) {
            const std::size_t before = marked.size();
            HighlightText(item.text, pattern, marked, anchorCounter, trace);
            if (trace) inserted += marked.size() - before - item.text.size();
        } else {
            marked.append(item.text);
        }
        if (annotation) marked.append(kAnnotationClose);
    }
    if (trace) noteWrapperBytes(cell.text.size());
    cell.text = std::move(marked);

    out.reserve(out.size() + kTemplateHead.size() + kTemplateAfterTitle.size() +
                kTemplateBetweenCells.size() + kTemplateTail.size() + nodes[0].text.size() +
                nodes[1].text.size() + nodes[2].text.size());
    Append(out, kTemplateHead);
    Append(out, nodes[0].text);
    Append(out, kTemplateAfterTitle);
    Append(out, nodes[1].text);
    Append(out, kTemplateBetweenCells);
    Append(out, nodes[2].text);
    Append(out, kTemplateTail);
}

// --- Result pages of a text store ---

void ComposePage(const std::vector<std::uint8_t>& pageBytes, std::vector<std::uint8_t>& out,
                 const std::vector<std::uint8_t>& keyword, int cellSelector, int scope, int& anchorCounter) {
    std::vector<Seg> pattern;
    ParseKeyword(AsText(keyword), pattern);
    ComposeWithPattern(AsText(pageBytes), pattern, cellSelector, scope, anchorCounter, out);
}

bool StartHitPage(CFileList& store, std::int32_t record, int scope, HitPageBuilder& builder) {
    std::vector<std::uint8_t> stored;
    if (!store.ReadPage(record, stored)) return false;
    std::int32_t number = 0;
    if (!store.GetPageNumber(record, &number)) number = 0;
    // Odd page numbers mark the second cell; a negative odd number is odd
    // too (a plain "% 2" would give -1 and pick the title).
    builder.Start(std::move(stored), (number & 1) != 0 ? 1 : 0, scope);
    return true;
}

bool ApplyHitKeywords(CFileList& store, std::int32_t record, const std::u16string& keywords, int scope,
                      HitPageBuilder& builder) {
    if (!store.m_bOpen || keywords.empty()) return false;
    if (!StartHitPage(store, record, scope, builder)) return false;
    ForEachKeyword(keywords, [&](std::u16string_view keyword) { builder.AddKeyword(keyword); });
    return true;
}

int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 const std::u16string& keywords, int scope) {
    HitPageBuilder builder;
    if (!ApplyHitKeywords(store, record, keywords, scope, builder)) return 0;
    return builder.Finish(page);
}

// --- HitPageBuilder ---

void HitPageBuilder::Start(std::vector<std::uint8_t> storedPage, int cellSelector, int scope) {
    const bool track = m_bTrackHits;
    *this = HitPageBuilder{};
    m_bTrackHits = track;
    m_page = std::move(storedPage);
    m_nCellSelector = cellSelector;
    m_nScope = scope;
}

void HitPageBuilder::AddKeyword(std::u16string_view keyword) {
    std::vector<std::uint8_t> utf8;
    unicode::AppendUtf16AsUtf8(keyword, /*lenient=*/true, utf8);  // as CCodeConverter, kLenient
    AddKeywordUtf8(ByteString(utf8.begin(), utf8.end()));
}

void HitPageBuilder::AddKeywordUtf8(ByteString keyword) {
    std::vector<Seg> pattern;
    ParseKeyword(keyword, pattern);
    if (!m_seen.insert(std::move(keyword)).second) return;
    m_bApplied = true;
    // A pass that marks nothing would give back the page as it is.
    if (m_bSettled && !CanMark(pattern)) return;
    RunPass(pattern);
}

bool HitPageBuilder::CanMark(const std::vector<Seg>& pattern) {
    if (pattern.empty()) return false;
    // Every literal must occur in the cell: cheap, and enough to rule out
    // nearly every keyword that is not on the page.
    for (const Seg& seg : pattern) {
        if (!CellContains(seg.text)) return false;
    }
    // Then the highlighter itself, on the runs a pass would mark, without
    // the rest of the pass.
    if (!m_bItemsValid) {
        m_items.clear();
        SplitAnnotations(HTMLNode{CellText(), 2}, m_items);
        m_bItemsValid = true;
    }
    ByteString scratch;
    int anchors = 0;
    for (const FilterItem& item : m_items) {
        if (!IsMarked(m_nScope, item)) continue;
        scratch.clear();
        HighlightText(item.text, pattern, scratch, anchors);
        if (anchors > 0) return true;
    }
    return false;
}

bool HitPageBuilder::CellContains(std::string_view bytes) {
    const ByteString& cell = CellText();
    // The spellings of one keyword share their short literals (a character
    // between wildcards): each is looked for once while the cell stays as
    // it is. Longer ones are mostly met once.
    constexpr std::size_t kMaxRemembered = 1 << 16;
    constexpr std::size_t kShortLiteral = 6;
    if (bytes.size() > kShortLiteral) return cell.find(bytes) != ByteString::npos;
    if (m_contains.size() >= kMaxRemembered) m_contains.clear();
    auto [it, added] = m_contains.try_emplace(ByteString(bytes), false);
    if (added) it->second = cell.find(bytes) != ByteString::npos;
    return it->second;
}

const ByteString& HitPageBuilder::CellText() {
    if (!m_bCellValid) {
        std::vector<HTMLNode> nodes;
        ParsePage(AsText(m_page), nodes);
        m_cell = std::move(nodes[m_nCellSelector == 0 ? 1 : 2].text);
        m_bCellValid = true;
        m_bItemsValid = false;
        m_contains.clear();
    }
    return m_cell;
}

void HitPageBuilder::RunPass(const std::vector<Seg>& pattern) {
    ByteString cellBefore;
    if (m_bOmitted) cellBefore = CellText();
    const bool tracking = m_bTrackHits && !m_bHitsLost;
    const std::size_t cellSizeBefore = tracking ? CellText().size() : 0;
    MarkTrace trace;
    const int anchorsBefore = m_nAnchors;
    std::vector<std::uint8_t> out;
    ComposeWithPattern(AsText(m_page), pattern, m_nCellSelector, m_nScope, m_nAnchors, out,
                       tracking ? &trace : nullptr);
    ++m_nPasses;

    if (m_nAnchors == anchorsBefore && out == m_page) {
        m_bSettled = true;
        return;
    }
    m_page = std::move(out);
    m_bCellValid = false;
    m_bItemsValid = false;
    m_bSettled = false;
    if (tracking) FollowHits(trace, cellSizeBefore);
    if (!m_bOmitted) return;
    // Keywords left out earlier stay unable to mark anything only while the
    // working cell changes by inserted markup alone, and the omissions still
    // to come need a settled page.
    if (m_nAnchors == anchorsBefore || !IsAsciiInsertion(cellBefore, CellText()) ||
        !VerifySettled())
        m_bBroken = true;
}

void HitPageBuilder::FollowHits(const MarkTrace& trace, std::size_t cellSizeBefore) {
    // before[i]: the bytes inserted before insertion i.
    std::vector<std::size_t> before(trace.insertions.size() + 1, 0);
    for (std::size_t i = 0; i < trace.insertions.size(); ++i)
        before[i + 1] = before[i] + trace.insertions[i].bytes;
    // The working cell of the new page must be the marked cell: the old one
    // with the insertions. Re-parsing gives a part of the marked cell, so
    // its size tells.
    if (CellText().size() != cellSizeBefore + before.back()) {
        m_bHitsLost = true;
        m_hits.clear();
        return;
    }
    // An old place moves on by the bytes inserted before it; markup
    // inserted exactly at a hit's edge goes outside the hit.
    auto moved = [&](std::size_t place, bool atStart) {
        auto first = std::partition_point(trace.insertions.begin(), trace.insertions.end(),
                                          [&](const MarkupInsertion& insertion) {
                                              return atStart ? insertion.at <= place : insertion.at < place;
                                          });
        return place + before[static_cast<std::size_t>(first - trace.insertions.begin())];
    };
    for (MarkedHit& hit : m_hits) {
        hit.begin = moved(hit.begin, true);
        hit.end = moved(hit.end, false);
    }
    m_hits.insert(m_hits.end(), trace.hits.begin(), trace.hits.end());
}

bool HitPageBuilder::VerifySettled() {
    if (!m_bSettled) {
        int anchors = 0;
        std::vector<std::uint8_t> out;
        ComposeWithPattern(AsText(m_page), {}, m_nCellSelector, m_nScope, anchors, out);
        ++m_nPasses;
        m_bSettled = out == m_page;
    }
    return m_bSettled;
}

bool HitPageBuilder::TryOmit() {
    // Nothing applied yet: the first pass rebuilds the stored page, and that
    // is never a pass to leave out.
    if (m_bBroken || !m_bApplied || !VerifySettled()) return false;
    m_bOmitted = true;
    return true;
}

int HitPageBuilder::Finish(std::vector<std::uint8_t>& page) {
    if (!m_bApplied) return 0;
    page = std::move(m_page);
    return m_nAnchors;
}
