// The page composer: a stored page rebuilt from the result-page template
// with the hits of its keywords marked, one keyword pass at a time.
//
// A pass parses the page (title and two cells), splits the working cell
// (the first for even page numbers, the second for odd ones) into main-text
// and annotation runs, highlights the runs of the search scope and writes
// the template back with the three parts in place. Each pass works on the
// page the previous one produced, so the anchors of one keyword all come
// before those of the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/hit_highlighter.h"
#include "store/page_parser.h"

class CFileList;

// The seven pieces of the result-page template, around the title, the first
// cell and the second cell.
inline constexpr std::string_view kTemplateHead =
    "<html><head>\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>";
inline constexpr std::string_view kTemplateAfterTitle =
    "</title></head><div align=\"center\"><center><BODY>\t\t<TABLE border=1 cellPadding=0 "
    "cellSpacing=1 class=wd_gray height=477 width=635 bordercolor=\"#FFCC66\">\t\t<tr>  <TD "
    "height=477 width=80 vAlign=top align=\"center\" background=\"../Back.gif\">";
inline constexpr std::string_view kTemplateBetweenCells =
    "</TD>\t\t<TD height=477 width=450 vAlign=top align=\"center\">";
inline constexpr std::string_view kTemplateTail =
    "</TD> \t\t</tr></table></div></div>\t\t</center></BODY></html>";

// Search scopes of a result page.
enum HitScope { kScopeFullText = 0, kScopeMainText = 1, kScopeAnnotations = 2 };

// Keyword texts are split into keywords at U+0020 and U+3000.
inline bool IsKeywordSeparator(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

// Calls onKeyword(std::u16string_view) for every keyword of `text`, in
// order; runs of separators give no empty keyword.
template <typename OnKeyword>
void ForEachKeyword(std::u16string_view text, OnKeyword&& onKeyword) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsKeywordSeparator(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !IsKeywordSeparator(text[end])) ++end;
        if (end > pos) onKeyword(text.substr(pos, end - pos));
        pos = end;
    }
}

// One composition pass: appends to `out` the page `page` rebuilt from the
// template, its working cell (`cellSelector` 0 the first, anything else the
// second) marked for `pattern` in `scope` (kScopeFullText, kScopeMainText,
// kScopeAnnotations; any other value marks nothing). Annotation runs keep
// their wrapper, kAnnotationOpen ... kAnnotationClose, marked or not.
// With `trace`, records the pass in it (MarkTrace): the hits as offsets into
// the marked working cell, and every byte added to the working cell as an
// insertion into the cell read from `page` (the highlights, and the
// wrappers' closing tags written where the cell had none).
void ComposeWithPattern(std::string_view page, const std::vector<Seg>& pattern, int cellSelector,
                        int scope, int& anchorCounter, std::vector<std::uint8_t>& out,
                        MarkTrace* trace = nullptr);

// The result page of one record while its keywords are applied: the steps
// of BuildHitPage one keyword at a time, so that a caller with
// many keywords (the variant spellings of CIndex::GetHitPage) can ask about
// the page between them.
//
// A pass that cannot place an anchor (the highlighter finds nothing in the
// runs it would mark) is not run when the page is known to come back from
// such a pass byte for byte as it is: the result is the same, the cost is
// not.
//
// Omission. A caller may leave out keywords without offering them (never
// marking them as seen) if each holds a literal that cannot occur in the
// cell even with ASCII bytes inserted into the cell (a literal of bytes
// >= 0x80 only that CellContains denies is one), and only after TryOmit
// agrees. Such a keyword could
// not mark anything then, nor later: passes only insert ASCII markup into
// the cell, which this class verifies after every marking pass once
// something has been omitted. When that check fails, Broken() turns true
// and the caller must start again without omissions.
//
// Hit tracking. With TrackHits on, the builder keeps the hits of every
// marking pass as spans of the working cell (MarkedHit), and moves them
// along as later passes insert markup, so that they name the same bytes in
// the finished page: Hits() gives them in anchor order, as offsets into
// CellText(). A pass whose marking changes the cell in more than inserted
// bytes (markup matched inside a tag that hid a cell tag) loses the trail:
// Hits() is then empty until the next Start.
class HitPageBuilder {
public:
    // Starts from the stored bytes of a page. Keeps the tracking switch.
    void Start(std::vector<std::uint8_t> storedPage, int cellSelector, int scope);

    // Turns hit tracking on or off; set it before Start.
    void TrackHits(bool on) { m_bTrackHits = on; }
    // The hits so far (see above); valid until Finish.
    const std::vector<MarkedHit>& Hits() const { return m_hits; }

    // Offers one keyword (UTF-16, converted leniently to UTF-8): skipped when
    // the same UTF-8 bytes were offered before, otherwise applied.
    void AddKeyword(std::u16string_view keyword);
    void AddKeywordUtf8(ByteString keyword);

    // The working cell of the page as it stands, and whether `bytes` occur
    // in it.
    const ByteString& CellText();
    bool CellContains(std::string_view bytes);
    // True when the caller may omit keywords now (see above). Costs one
    // composition the first time after a marking pass.
    bool TryOmit();
    bool Broken() const { return m_bBroken; }

    // Composition passes run so far.
    std::size_t PassCount() const { return m_nPasses; }
    int AnchorCount() const { return m_nAnchors; }

    // Moves the finished page into `page` and returns the number of anchors;
    // returns 0 and leaves `page` untouched when no keyword was applied.
    int Finish(std::vector<std::uint8_t>& page);

private:
    bool CanMark(const std::vector<Seg>& pattern);
    void RunPass(const std::vector<Seg>& pattern);
    bool VerifySettled();
    void FollowHits(const MarkTrace& trace, std::size_t cellSizeBefore);

    std::vector<std::uint8_t> m_page;
    int m_nCellSelector = 0;
    int m_nScope = 0;
    int m_nAnchors = 0;
    std::size_t m_nPasses = 0;
    bool m_bApplied = false;   // a keyword was taken (not skipped as a repeat)
    bool m_bSettled = false;   // a pass that marks nothing gives back m_page unchanged
    bool m_bOmitted = false;   // the caller has omitted keywords
    bool m_bBroken = false;
    bool m_bCellValid = false;
    ByteString m_cell;  // working cell of m_page, when m_bCellValid
    bool m_bItemsValid = false;
    std::vector<FilterItem> m_items;  // runs of m_cell, when m_bItemsValid too
    std::unordered_map<ByteString, bool> m_contains;  // CellContains answers for m_cell
    std::unordered_set<ByteString> m_seen;
    bool m_bTrackHits = false;
    bool m_bHitsLost = false;
    std::vector<MarkedHit> m_hits;  // spans of CellText(), when tracking
};

// --- Result pages of a text store ---

// The result form of `record` of `store`: the stored page rebuilt from the
// page template with every keyword of `keywords` (separated by U+0020 or
// U+3000) marked and anchored in text part `scope`. Returns the number of
// anchors placed; 0 with `page` untouched when the store is closed, when
// `keywords` is empty or holds separators only, or when the record cannot
// be read. A keyword repeated (same UTF-8 form) is applied once.
int BuildHitPage(CFileList& store, std::int32_t record, std::vector<std::uint8_t>& page,
                 const std::u16string& keywords, int scope);
// The steps of BuildHitPage, left in `builder` (started here, its tracking
// switch kept) for the caller to finish or read. False when BuildHitPage
// would return 0 with the page untouched.
bool ApplyHitKeywords(CFileList& store, std::int32_t record, const std::u16string& keywords, int scope,
                      HitPageBuilder& builder);
// Reads `record` of `store` into `builder`, its working cell chosen by the
// parity of the page number in the record's name (no number counts as 0,
// even) and `scope` set, ready for keywords. False when the store is closed
// or the record cannot be read.
bool StartHitPage(CFileList& store, std::int32_t record, int scope, HitPageBuilder& builder);
// Appends one complete page to `out`: `pageBytes` parsed, the cell
// `cellSelector` (0 first, anything else second) highlighted for `keyword`
// (UTF-8) in `scope` (0 full text, 1 main text, 2 annotations).
void ComposePage(const std::vector<std::uint8_t>& pageBytes, std::vector<std::uint8_t>& out,
                 const std::vector<std::uint8_t>& keyword, int cellSelector, int scope, int& anchorCounter);
