/*
 * Rebuilds a stored page as a result page. SetKeywords compiles each keyword into the finder once.
 * Each Compose then parses the page and gathers the characters of text of the working cell's
 * in-scope runs with their byte ranges. The finder finds hits and marks characters, which become
 * anchors and byte spans; every run is written back through RunMarker, and the template is filled.
 * The member vectors are cleared rather than rebuilt, so their capacity carries over from page to
 * page.
 */
#include "store/page_composer.h"

#include "store/file_list.h"
#include "store/text_characters.h"

namespace {

void Append(std::vector<std::uint8_t>& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

bool HitPageComposer::SetKeywords(std::u16string_view keywords, const CharacterKeys& keys) {
    std::vector<HitPattern> patterns;
    bool any = false;
    ForEachKeyword(keywords, [&](std::u16string_view keyword) {
        any = true;
        HitPattern pattern;
        // A keyword that compiles to nothing is still pushed, with no chunks, and still makes
        // SetKeywords return true.
        CompileHitPattern(keyword, keys, &pattern);  // one that finds nothing stays empty
        patterns.push_back(std::move(pattern));
    });
    m_finder.SetPatterns(patterns, keys);
    return any;
}

int HitPageComposer::Compose(std::string_view storedPage, int cellSelector, int scope, std::vector<std::uint8_t>& out,
                             ByteString* cellOut, std::vector<MarkedHit>* hitsOut) {
    m_nodes.clear();
    ParsePage(storedPage, m_nodes);
    HTMLNode& cell = m_nodes[cellSelector == 0 ? 1 : 2];
    m_items.clear();
    SplitAnnotations(cell, m_items);

    // The characters of text of the runs searched, as the index counts them.
    m_symbols.clear();
    m_chars.clear();
    // Mostly three-byte characters: room for them all at once.
    m_symbols.reserve(cell.text.size() / 3 + 16);
    m_chars.reserve(cell.text.size() / 3 + 16);
    for (const FilterItem& item : m_items) {
        if (!IsRunInScope(scope, item)) continue;
        ForEachTextCharacter(item.text, [&](std::uint32_t codePoint, std::size_t begin, std::size_t end) {
            m_symbols.push_back(m_finder.SymbolOf(codePoint));
            m_chars.push_back({static_cast<std::uint32_t>(item.offset + begin),
                               static_cast<std::uint32_t>(item.offset + end)});
        });
    }
    m_finder.Find(m_symbols, m_hits, m_marked);

    CellMarks marks;
    marks.anchors.reserve(m_hits.size());
    // Anchors are numbered from 0 in m_hits order. This matches the CellMarks default firstAnchor
    // of 0 and the firstAnchor given to each MarkedHit below.
    for (const TextHit& hit : m_hits) marks.anchors.push_back(m_chars[hit.first].begin);
    // Each stretch of marked characters is one span, from the first byte of
    // its first character to the end of its last (what lies between them,
    // punctuation and markup, included; the marker skips the tags).
    for (std::size_t i = 0; i < m_marked.size();) {
        if (!m_marked[i]) {
            ++i;
            continue;
        }
        // j runs to the last character of a marked stretch. With m_marked 0,1,1,0,1 the spans are
        // chars[1].begin to chars[2].end and chars[4].begin to chars[4].end.
        std::size_t j = i;
        while (j + 1 < m_marked.size() && m_marked[j + 1]) ++j;
        marks.AddSpan(m_chars[i].begin, m_chars[j].end);
        i = j + 1;
    }
    marks.Seal();
    if (hitsOut) {
        hitsOut->clear();
        for (std::size_t h = 0; h < m_hits.size(); ++h)
            hitsOut->push_back({m_chars[m_hits[h].first].begin, m_chars[m_hits[h].last].end, static_cast<int>(h), 1});
    }

    ByteString marked;
    marked.reserve(cell.text.size() + m_hits.size() * 64 + 256);
    RunMarker marker(marks);
    // Annotation runs are wrapped in kAnnotationOpen and kAnnotationClose whether or not they are
    // searched. Runs go in cell order, as RunMarker needs, and runs out of scope are copied
    // unmarked.
    for (const FilterItem& item : m_items) {
        const bool annotation = item.kind == 1;
        if (annotation) marked.append(kAnnotationOpen);
        if (IsRunInScope(scope, item)) {
            marker.MarkRun(item.text, item.offset, marked);
        } else {
            marked.append(item.text);
        }
        if (annotation) marked.append(kAnnotationClose);
    }
    // The stored cell is moved out before the marked one replaces it, so `cellOut` gets the bytes
    // that the hit spans are offsets into.
    if (cellOut) *cellOut = std::move(cell.text);
    cell.text = std::move(marked);

    // The cell holding the text takes the wide column: the first column when the text is in the
    // first cell, otherwise the second.
    const bool textFirst = cellSelector == 0;
    out.reserve(out.size() + 600 + m_nodes[0].text.size() + m_nodes[1].text.size() + m_nodes[2].text.size());
    Append(out, kTemplateHead);
    Append(out, m_nodes[0].text);
    Append(out, kTemplateTableStart);
    Append(out, textFirst ? kTemplateWideCell : kTemplateNarrowCell);
    Append(out, m_nodes[1].text);
    Append(out, kTemplateCellEnd);
    Append(out, textFirst ? kTemplateNarrowCell : kTemplateWideCell);
    Append(out, m_nodes[2].text);
    Append(out, kTemplateTail);
    return static_cast<int>(m_hits.size());
}

bool ReadHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>* stored, int* cellSelector) {
    if (!store.m_bOpen || !store.ReadPage(record, *stored)) return false;
    std::int32_t number = 0;
    // A record whose page number cannot be read counts as even, so its text is taken from the
    // first cell.
    if (!store.GetPageNumber(record, &number)) number = 0;
    // Odd page numbers hold the text in the second cell; a negative odd
    // number is odd too (a plain "% 2" would give -1).
    *cellSelector = (number & 1) != 0 ? 1 : 0;
    return true;
}

int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 std::u16string_view keywords, int scope, const CharacterKeys& keys, ByteString* cell,
                 std::vector<MarkedHit>* hits) {
    // Every early return leaves `page` as it was. It is replaced only after Compose has built the
    // whole page.
    if (!store.m_bOpen || keywords.empty()) return 0;
    HitPageComposer composer;
    if (!composer.SetKeywords(keywords, keys)) return 0;
    std::vector<std::uint8_t> stored;
    int cellSelector = 0;
    if (!ReadHitPage(store, record, &stored, &cellSelector)) return 0;
    std::vector<std::uint8_t> out;
    const int anchors = composer.Compose(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()), cellSelector, scope, out,
        cell, hits);
    page = std::move(out);
    return anchors;
}

int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 const std::u16string& keywords, int scope) {
    static const PlainCharacterKeys kPlain;
    return BuildHitPage(store, record, page, keywords, scope, kPlain);
}
