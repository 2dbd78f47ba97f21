#include "search/query_matcher.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/coding.h"
#include "platform/unicode.h"
#include "search/code_converter.h"
#include "search/posting_format.h"
#include "search/position_list.h"
#include "store/compatibility_ideographs.h"
#include "store/hit_pattern.h"

namespace {

constexpr std::size_t kCapacity = kMaxWordUnits + 1;  // terms, segments, word units (with terminator)
constexpr char16_t kSpace = u' ';
constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr char16_t kFullWidthQuestion = u'\uFF1F';

// One character of the pattern with its posting list, its current page
// entry and, on a page where every term has an entry, that entry's
// positions.
struct Term {
    PostingCursor cursor;
    PostingEntry entry;
    std::vector<std::uint32_t> positions;  // the entry's, decoded when its page is checked
    positions::ListEnd end = positions::ListEnd::kIntact;
    std::size_t next = 0;       // positions[next] is the one the term moves on to
    std::uint32_t aligned = 0;  // position shifted to the pattern's end
    std::uint32_t offset = 0;   // place in the pattern
    std::uint32_t shift = 0;    // aligned minus position: places - offset - 1
    // The list's next entries, read ahead a chunk at a time; entry is
    // chunk[at] while the chunk lasts.
    std::vector<PostingEntry> chunk;
    std::vector<std::uint32_t> pages;  // chunk[i].page, densely for the merge
    std::size_t at = 0;
    std::size_t size = 0;

    // Reads the next chunk and stands on its first entry; false at the end
    // of the list (or its damage).
    bool Refill() {
        constexpr std::size_t kChunk = 512;
        if (chunk.empty()) {
            chunk.resize(kChunk);
            pages.resize(kChunk);
        }
        size = cursor.ReadEntries(chunk.data(), kChunk);
        at = 0;
        if (size == 0) return false;
        for (std::size_t i = 0; i < size; ++i) pages[i] = chunk[i].page;
        entry = chunk[0];
        return true;
    }

    // Moves on to the first entry of page `target` or later.
    bool SkipTo(std::uint32_t target) {
        while (entry.page < target) {
            if (++at == size && !Refill()) return false;
            entry = chunk[at];
        }
        return true;
    }

    // Moves on to the next decoded position; false when there is none. A
    // list whose numbers ran past its end is reported damaged here, where
    // the rounds first need a number it does not have.
    bool MoveOn(bool* damaged) {
        if (next == positions.size()) {
            if (end == positions::ListEnd::kOverrun) {
                cursor.EndDamaged(kOverrunDamage);
                *damaged = true;
            }
            return false;
        }
        aligned = shift + positions[next++];
        return true;
    }
};

// A run of terms between two "*".
struct Segment {
    std::uint32_t count = 0;  // its terms
    std::uint32_t end = 0;    // terms in it and all segments before it
};

// The work state of one word: its terms in pattern order and its segments.
// Aligned positions are shifted so that the terms of one occurrence of a
// segment all carry the same one; between segments an aligned position
// grows by the characters a "*" spans, beyond any "?" places.
struct WordPattern {
    std::array<Term, kCapacity> terms;
    std::array<Segment, kCapacity> segments;
    std::size_t termCount = 0;
    std::size_t segmentCount = 0;
    std::uint32_t places = 0;  // terms and "?" places (L)

    std::uint32_t Start(std::size_t s) const { return segments[s].end - segments[s].count; }

    // Largest aligned position among term 0 and the terms of segments
    // 0..lastSegment: no occurrence of those segments can lie below it.
    std::uint32_t MaxThrough(std::size_t lastSegment) const {
        std::uint32_t m = terms[0].aligned;
        for (std::size_t t = 0; t < segments[lastSegment].end; ++t)
            m = std::max(m, terms[t].aligned);
        return m;
    }

    // The last segment up to `s` that holds a term (one exists when
    // segments[s].end > 0).
    std::size_t LastWithTerms(std::size_t s) const {
        while (s > 0 && segments[s].count == 0) --s;
        return s;
    }
};

// What one position round found: whether the terms stand on a match, and
// which terms move on to their next position: those of [from, to) whose
// aligned position is below `limit`. A term moves on only when no match
// still to be found can use its current position.
struct RoundStep {
    bool match = false;
    std::size_t from = 0;
    std::size_t to = 0;
    std::uint32_t limit = 0;
};

RoundStep CheckRound(const WordPattern& w) {
    // Each segment's terms must stand on one occurrence of it.
    for (std::size_t s = 0; s < w.segmentCount; ++s) {
        for (std::uint32_t t = w.Start(s) + 1; t < w.segments[s].end; ++t) {
            if (w.terms[t].aligned != w.terms[t - 1].aligned)
                return {false, w.Start(s), w.termCount, w.MaxThrough(s)};
        }
    }
    // Each segment must follow the one before, by at most kMaxStarGap.
    for (std::size_t s = 0; s + 1 < w.segmentCount; ++s) {
        const std::uint32_t boundary = w.segments[s].end;
        if (boundary == 0 || boundary >= w.termCount) continue;
        const std::uint32_t a = w.terms[boundary - 1].aligned;
        const std::uint32_t b = w.terms[boundary].aligned;
        // The next segment stands before the occurrence it must follow:
        // every term from segment s on below that occurrence moves on.
        if (b < a) return {false, w.Start(s), w.termCount, w.MaxThrough(s)};
        // The occurrence before the boundary lies too far before the one
        // after it. Only the segment that ends at the boundary moves on:
        // the later segments' occurrences may still be reached from its
        // next one, and the earlier segments' from there.
        if (b - a > kMaxStarGap)
            return {false, w.Start(w.LastWithTerms(s)), boundary, b - kMaxStarGap};
    }
    // A match: the first segment moves on to its next occurrence (and any
    // term standing on it or before it).
    return {true, 0, w.termCount, w.MaxThrough(0) + 1};
}

// The position rounds on a page where every term has an entry: the number
// of matches there, one per occurrence of the first segment that starts
// one. Sets *damaged when a position list turns out damaged.
//
// Every round moves at least one term on by one position, or ends the
// page, so the rounds are bounded by the numbers in the terms' position
// lists of this page (at most 65,535 bytes each).
std::uint32_t CountPageMatches(WordPattern& w, bool* damaged) {
    for (std::size_t t = 0; t < w.termCount; ++t) {
        Term& term = w.terms[t];
        positions::Decode(term.entry.positions, term.entry.length, &term.positions, &term.end);
        term.next = 0;
        // An entry without positions: nothing on this page.
        if (!term.MoveOn(damaged)) return 0;
    }
    std::uint32_t matches = 0;
    for (;;) {
        const RoundStep step = CheckRound(w);
        if (step.match) ++matches;
        bool moved = false;
        for (std::size_t t = step.from; t < step.to; ++t) {
            Term& term = w.terms[t];
            if (term.aligned >= step.limit) continue;
            // A term that must move on and cannot: no further match here.
            if (!term.MoveOn(damaged)) return matches;
            moved = true;
        }
        if (!moved) return matches;  // never so (see CheckRound); a round must read
    }
}

// A word of one character: every position is a match, so each page's
// count is the number of numbers in its entry, found without decoding
// them. A damaged list ends the word after the pages before the damage.
void CountEveryPosition(PostingCursor& cursor, PageList& hitPages,
                        PageList& hitCounts) {
    cursor.ForEachEntry([&](const PostingEntry& entry) {
        positions::ListEnd end = positions::ListEnd::kIntact;
        const std::uint32_t count = positions::Count(entry.positions, entry.length, &end);
        if (count > 0) {
            hitPages.push_back(entry.page);
            hitCounts.push_back(count);
        }
        if (end == positions::ListEnd::kOverrun) return cursor.EndDamaged(kOverrunDamage);
        return true;
    });
}

// Where all terms stand on one page: its matches, if any, join the word's
// hit pages. False when a damaged position list ends the word.
bool CountCommonPage(WordPattern& w, std::uint32_t page, PageList& hitPages,
                     PageList& hitCounts) {
    bool damaged = false;
    const std::uint32_t matches = CountPageMatches(w, &damaged);
    if (matches > 0) {
        hitPages.push_back(page);
        hitCounts.push_back(matches);
    }
    return !damaged;
}

// An entry's position bytes read one number at a time, for a merge that
// may stop before their end.
struct PositionStream {
    const std::uint8_t* p;
    std::uint32_t left;

    // The next number; false at the end of the list, and also, with
    // *overrun set, at a number that runs past it.
    bool Next(std::uint32_t* value, bool* overrun) {
        if (left == 0) return false;
        const std::uint8_t* after = coding::GetNumber(p, p + left, value);
        if (!after) {
            *overrun = true;
            return false;
        }
        left -= static_cast<std::uint32_t>(after - p);
        p = after;
        return true;
    }
};

// Matches on a page of a word whose two terms stand in one segment (two
// characters, with or without "?" places between or around them): the
// number of positions where both terms' aligned positions agree, found by
// merging the two position lists as they are decoded. Moves the terms on
// in the order the position rounds do, so that a damaged list is met, and
// reported, exactly where the rounds meet it.
std::uint32_t CountPairMatches(Term& a, Term& b, bool* damaged) {
    PositionStream sa{a.entry.positions, a.entry.length};
    PositionStream sb{b.entry.positions, b.entry.length};
    bool overrunA = false;
    bool overrunB = false;
    auto moveOn = [damaged](Term& term, PositionStream& stream, bool& overrun, std::uint32_t* aligned) {
        std::uint32_t value = 0;
        if (stream.Next(&value, &overrun)) {
            *aligned += value;
            return true;
        }
        if (overrun) {
            term.cursor.EndDamaged(kOverrunDamage);
            *damaged = true;
        }
        return false;
    };
    std::uint32_t alignedA = a.shift;
    std::uint32_t alignedB = b.shift;
    if (!moveOn(a, sa, overrunA, &alignedA) || !moveOn(b, sb, overrunB, &alignedB)) return 0;
    std::uint32_t matches = 0;
    for (;;) {
        if (alignedA == alignedB) {
            ++matches;
            if (!moveOn(a, sa, overrunA, &alignedA) || !moveOn(b, sb, overrunB, &alignedB)) return matches;
        } else if (alignedA < alignedB) {
            if (!moveOn(a, sa, overrunA, &alignedA)) return matches;
        } else if (!moveOn(b, sb, overrunB, &alignedB)) {
            return matches;
        }
    }
}

// Two terms: their page lists merged a chunk at a time. The merge has no
// data-dependent branch (which list moves on is as good as random): it
// notes the common pages as it goes, and they are counted after it.
void MatchTwoLists(WordPattern& w, bool oneSegment, PageList& hitPages,
                   PageList& hitCounts) {
    Term& a = w.terms[0];
    Term& b = w.terms[1];
    if (!a.Refill() || !b.Refill()) return;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> common(a.chunk.size() + 1);
    for (;;) {
        const std::uint32_t* pagesA = a.pages.data();
        const std::uint32_t* pagesB = b.pages.data();
        std::size_t ia = a.at, ib = b.at, found = 0;
        const std::size_t na = a.size, nb = b.size;
        while (ia < na && ib < nb) {
            const std::uint32_t x = pagesA[ia];
            const std::uint32_t y = pagesB[ib];
            common[found] = {static_cast<std::uint32_t>(ia), static_cast<std::uint32_t>(ib)};
            found += x == y;
            ia += x <= y;
            ib += y <= x;
        }
        for (std::size_t k = 0; k < found; ++k) {
            a.entry = a.chunk[common[k].first];
            b.entry = b.chunk[common[k].second];
            bool damaged = false;
            const std::uint32_t matches =
                oneSegment ? CountPairMatches(a, b, &damaged) : CountPageMatches(w, &damaged);
            if (matches > 0) {
                hitPages.push_back(a.entry.page);
                hitCounts.push_back(matches);
            }
            if (damaged) return;
        }
        a.at = ia;
        b.at = ib;
        if (ia == na && !a.Refill()) return;
        if (ib == nb && !b.Refill()) return;
    }
}

// Page rounds for a word of several characters: the terms' lists are read
// forward in step, each to the largest page any term stands on (an entry
// below it cannot be on a common page, and its position bytes are passed
// over undecoded), so the rounds are bounded by the lists' entries. Where
// all terms stand on one page, the position rounds count its matches.
void MatchPages(WordPattern& w, PageList& hitPages, PageList& hitCounts) {
    if (w.termCount == 2) {
        // Both terms in one segment: no "*" between them.
        MatchTwoLists(w, w.segments[0].end == 2, hitPages, hitCounts);
        return;
    }
    for (std::size_t t = 0; t < w.termCount; ++t)
        if (!w.terms[t].Refill()) return;
    for (;;) {
        std::uint32_t target = w.terms[0].entry.page;
        bool aligned = true;
        for (std::size_t t = 1; t < w.termCount; ++t) {
            if (w.terms[t].entry.page != target) aligned = false;
            target = std::max(target, w.terms[t].entry.page);
        }
        if (aligned) {
            if (!CountCommonPage(w, target, hitPages, hitCounts)) return;
            ++target;
        }
        for (std::size_t t = 0; t < w.termCount; ++t)
            if (!w.terms[t].SkipTo(target)) return;
    }
}

// The search's keys as CharacterKeys, for compiling words.
class MatcherKeys final : public CharacterKeys {
public:
    MatcherKeys(const QueryMatcher& matcher, bool variants) : m_matcher(matcher), m_bVariants(variants) {}
    std::uint32_t KeyOf(std::uint32_t codePoint) const override {
        return m_matcher.SearchKeyOf(codePoint, m_bVariants);
    }
    void AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const override {
        out.push_back(codePoint);  // the search reads lists, never characters
    }

private:
    const QueryMatcher& m_matcher;
    bool m_bVariants;
};

// Compiles `word` into `w` (fresh): a term with its posting list for each
// character, the "?" places, a segment closed at each "*", and each term's
// shift to the pattern's end. False when the word can have no hits: the data
// set is closed, NormaliseSearchWord refuses the word, or a character occurs
// nowhere. A word of wildcards alone compiles to no terms.
bool CompileWord(const QueryMatcher& matcher, std::u16string_view word, bool variants, WordPattern& w) {
    std::u16string normal;
    if (!matcher.IsOpen() || !NormaliseSearchWord(word, &normal)) return false;
    const MatcherKeys keys(matcher, variants);
    std::uint32_t segmentStart = 0;
    // NormaliseSearchWord keeps at most kCapacity - 1 units, so there are never
    // more terms or segments than the arrays hold.
    for (std::size_t k = 0; k < normal.size();) {
        std::size_t units = 1;
        std::uint32_t cp = unicode::CodePointAt(std::u16string_view(normal), k, &units);
        k += units;
        if (cp == u'*') {
            const auto terms = static_cast<std::uint32_t>(w.termCount);
            w.segments[w.segmentCount++] = {terms - segmentStart, terms};
            segmentStart = terms;
        } else if (cp == u'?' || cp == kFullWidthQuestion) {
            ++w.places;
        } else {
            const std::uint32_t id = keys.KeyOf(cp);
            Term& term = w.terms[w.termCount];
            if (!matcher.StartPostingList(id, &term.cursor)) return false;  // no hits
            term.offset = w.places++;
            term.aligned = 0;
            ++w.termCount;
        }
    }
    for (std::size_t t = 0; t < w.termCount; ++t) w.terms[t].shift = w.places - w.terms[t].offset - 1;
    return true;
}

}  // namespace

std::uint32_t QueryMatcher::SearchKeyOf(std::uint32_t codePoint, bool variants) const {
    // A compatibility ideograph is its unified ideograph, in a group too.
    codePoint = UnifiedIdeographOf(codePoint);
    std::uint32_t group = 0;
    if (variants && FindVariantGroup(codePoint, &group) && group < postings::kIdCount) return group;
    return static_cast<std::uint32_t>(CCodeConverter::GetCharId(codePoint));
}

int QueryMatcher::CountWords(std::u16string_view keyword) {
    int words = 0;
    bool inWord = false;
    for (char16_t c : keyword) {
        if (c == 0) break;
        if (c == kSpace || c == kIdeographicSpace) {
            inWord = false;
        } else if (c == u'*' || c == u'?' || c >= 0x100) {
            if (!inWord) ++words;
            inWord = true;
        } else {
            return 0;
        }
    }
    return words;
}

int QueryMatcher::SearchAnd(std::u16string& keyword, bool variants) {
    return SearchWords(keyword, variants, kReplace, kMergeAnd);
}

int QueryMatcher::SearchOr(std::u16string& keyword, bool variants) {
    return SearchWords(keyword, variants, kMergeOr, kMergeOr);
}

int QueryMatcher::SearchWords(std::u16string& keyword, bool variants, int firstMode, int laterMode) {
    if (CountWords(keyword) == 0) return 0;
    ClearResults();
    // Words are separated by U+0020 alone, each rewritten to U+3000 in the
    // caller's text; the keyword ends at its first zero unit.
    int total = 0;
    bool first = true;
    // A word that finds exactly what an earlier one finds (the same word,
    // another spelling of it, or it with "*" or "?" at its ends) is matched
    // once: it adds nothing under AND or OR, and the result page marks
    // its hits once.
    const MatcherKeys keys(*this, variants);
    std::unordered_set<HitPattern, HitPatternHash> seen;
    std::size_t end = keyword.find(char16_t(0));
    if (end == std::u16string::npos) end = keyword.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= end; ++i) {
        if (i < end && keyword[i] != kSpace) continue;
        if (i < end) keyword[i] = kIdeographicSpace;
        if (i > start) {
            const std::u16string_view word = std::u16string_view(keyword).substr(start, i - start);
            HitPattern pattern;
            if (CompileHitPattern(word, keys, &pattern) && !seen.insert(std::move(pattern)).second) {
                start = i + 1;
                continue;
            }
            total += MatchWord(std::u16string_view(keyword).substr(start, i - start), first ? firstMode : laterMode,
                               variants);
            first = false;
        }
        start = i + 1;
    }
    return total;
}

int QueryMatcher::MatchWord(std::u16string_view word, int mode, bool variants) {
    // The word's hit pages and counts, in vectors kept across searches so
    // that a large result does not allocate and fault in new memory each time.
    PageList& hitPages = m_wordPages;
    PageList& hitCounts = m_wordCounts;
    hitPages.clear();
    hitCounts.clear();

    // Work state: fixed capacities, as the matcher has always had.
    static_assert(kCapacity >= 2);
    WordPattern w;
    if (!CompileWord(*this, word, variants, w)) w.termCount = 0;
    if (w.termCount == 0) {
        // No hits: the results end empty, except under OR.
        if (mode != kMergeOr) ClearResults();
        return 0;
    }
    if (w.termCount == 1) CountEveryPosition(w.terms[0].cursor, hitPages, hitCounts);
    else MatchPages(w, hitPages, hitCounts);
    MergeResults(mode);
    return m_nResultCount;
}

void QueryMatcher::ClearResults() {
    m_arrPages.clear();
    m_arrCounts.clear();
    m_nResultCount = 0;
}

void QueryMatcher::MergeResults(int mode) {
    const PageList& pages = m_wordPages;
    const PageList& counts = m_wordCounts;
    const auto existing = static_cast<std::size_t>(m_nResultCount);
    if (mode == kReplace) {
        // The word's lists become the results; the old ones are kept as the
        // next word's scratch space.
        m_arrPages.swap(m_wordPages);
        m_arrCounts.swap(m_wordCounts);
        m_nResultCount = static_cast<int>(m_arrPages.size());
        return;
    }
    // Where each result page stands in the lists: a table indexed by page
    // (every page index is below the page count), filled for the results
    // and cleared again afterwards, keeps the merge linear.
    constexpr std::uint32_t kAbsent = 0xFFFFFFFF;
    if (m_pageSlot.size() < GetPageCount()) m_pageSlot.assign(GetPageCount(), kAbsent);
    for (std::size_t i = 0; i < existing; ++i)
        if (m_arrPages[i] < m_pageSlot.size()) m_pageSlot[m_arrPages[i]] = static_cast<std::uint32_t>(i);
    auto slotOf = [&](std::uint32_t page) { return page < m_pageSlot.size() ? m_pageSlot[page] : kAbsent; };

    if (mode == kMergeAnd) {
        // Pages of this word that the results hold, in this word's order,
        // with the counts added.
        std::size_t kept = 0;
        PageList keptCounts(std::min(existing, pages.size()));
        PageList& keptPages = m_mergePages;
        keptPages.clear();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            std::uint32_t slot = slotOf(pages[i]);
            if (slot == kAbsent) continue;
            keptPages.push_back(pages[i]);
            keptCounts[kept++] = counts[i] + m_arrCounts[slot];
        }
        keptCounts.resize(kept);
        for (std::size_t i = 0; i < existing; ++i)
            if (m_arrPages[i] < m_pageSlot.size()) m_pageSlot[m_arrPages[i]] = kAbsent;
        m_arrPages.swap(keptPages);
        m_arrCounts = std::move(keptCounts);
    } else {
        // OR: pages already listed gain this word's count; new pages are
        // appended in this word's order.
        m_arrPages.resize(existing);
        m_arrCounts.resize(existing);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            std::uint32_t slot = slotOf(pages[i]);
            if (slot != kAbsent) {
                m_arrCounts[slot] += counts[i];
            } else {
                m_arrPages.push_back(pages[i]);
                m_arrCounts.push_back(counts[i]);
            }
        }
        for (std::size_t i = 0; i < existing; ++i)
            if (m_arrPages[i] < m_pageSlot.size()) m_pageSlot[m_arrPages[i]] = kAbsent;
    }
    m_nResultCount = static_cast<int>(m_arrPages.size());
}
