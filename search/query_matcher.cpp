#include "search/query_matcher.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_set>

#include "platform/coding.h"
#include "platform/unicode.h"
#include "search/code_converter.h"
#include "search/posting_format.h"
#include "search/position_list.h"
#include "store/compatibility_ideographs.h"
#include "store/hit_pattern.h"

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr char16_t kFullWidthQuestion = u'\uFF1F';
// The largest position a page's list can hold: aligned positions (a
// position and at most kMaxWordUnits places) stay far below 2^32.
constexpr std::uint32_t kMaxNumberPosition = coding::kMaxNumber;

// One character of the pattern with its posting list, the entry it stands
// on and, on a page where every term has an entry, that entry's positions.
struct Term {
    PostingCursor cursor;
    PostingEntry entry;  // the entry the list stands on, once First has read it
    std::vector<std::uint32_t> positions;  // the entry's, decoded when its page is checked
    positions::ListEnd end = positions::ListEnd::kIntact;
    std::size_t next = 0;       // positions[next] is the one the term moves on to
    std::uint32_t aligned = 0;  // position shifted to the pattern's end
    std::uint32_t offset = 0;   // place in the pattern
    std::uint32_t shift = 0;    // aligned minus position: places - offset - 1
    std::uint64_t blocks = 0;   // the list's length in blocks: the rarest is read first
    // For a merge of two lists: the list's next entries, read ahead a chunk
    // at a time; entry is chunk[at] while the chunk lasts.
    std::vector<PostingEntry> chunk;
    std::vector<std::uint32_t> pages;  // chunk[i].page, densely for the merge
    std::size_t at = 0;
    std::size_t size = 0;

    // Stands on the list's first entry; false when it has none (or damage).
    bool First() { return cursor.NextEntry(&entry); }

    // Reads the next chunk and stands on its first entry; false at the end
    // of the list (or its damage).
    bool Refill() {
        constexpr std::size_t kChunk = 512;
        if (chunk.empty()) {
            chunk.resize(kChunk);
            pages.resize(kChunk);
        }
        size = cursor.ReadEntries(chunk.data(), pages.data(), kChunk);
        at = 0;
        if (size == 0) return false;
        entry = chunk[0];
        return true;
    }

    // Stands on the first entry of page `target` or later, passing over
    // the entries before it undecoded; false at the end of the list.
    bool SkipTo(std::uint32_t target) { return entry.page >= target || cursor.SkipTo(target, &entry); }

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
    std::vector<Term> terms;
    std::vector<Segment> segments;
    std::vector<std::uint32_t> order;  // terms by the length of their lists, shortest first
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

    // Blocks of the word's shortest list: the word has no more pages than
    // that list has entries.
    std::uint64_t Blocks() const { return termCount == 0 ? 0 : terms[order[0]].blocks; }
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

// Matches on a page of a word of two terms, each alone in its segment
// (a*b, with or without "?" places): the number of positions of the first
// from which the second stands 0 to kMaxStarGap places on, aligned, found
// in one merge of the two decoded lists, as the position rounds find them.
// False, with nothing counted, where a list is damaged or does not
// increase: the rounds then count, and report the damage where they meet it.
bool CountStarPairMatches(Term& a, Term& b, std::uint32_t* matches) {
    positions::Decode(a.entry.positions, a.entry.length, &a.positions, &a.end);
    positions::Decode(b.entry.positions, b.entry.length, &b.positions, &b.end);
    if (a.end != positions::ListEnd::kIntact || b.end != positions::ListEnd::kIntact) return false;
    const auto increasing = [](const std::vector<std::uint32_t>& list) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i] <= list[i - 1]) return false;
        return list.empty() || list.back() <= kMaxNumberPosition;
    };
    if (!increasing(a.positions) || !increasing(b.positions)) return false;
    std::uint32_t count = 0;
    std::size_t j = 0;
    const std::size_t nb = b.positions.size();
    for (const std::uint32_t position : a.positions) {
        const std::uint32_t aligned = position + a.shift;
        while (j < nb && b.positions[j] + b.shift < aligned) ++j;
        if (j == nb) break;
        count += b.positions[j] + b.shift - aligned <= kMaxStarGap ? 1 : 0;
    }
    *matches = count;
    return true;
}

// The word's matches on a page where all its terms stand: a word of one
// character counts the numbers of its entry (every position is a match),
// without decoding them; two characters in one segment merge their
// position lists; any other word runs the position rounds. Sets *damaged
// when a position list turns out damaged: the word ends after this page.
std::uint32_t CountMatches(WordPattern& w, bool* damaged) {
    if (w.termCount == 1) {
        Term& term = w.terms[0];
        positions::ListEnd end = positions::ListEnd::kIntact;
        const std::uint32_t count = positions::Count(term.entry.positions, term.entry.length, &end);
        if (end == positions::ListEnd::kOverrun) {
            term.cursor.EndDamaged(kOverrunDamage);
            *damaged = true;
        }
        return count;
    }
    if (w.termCount == 2 && w.segments[0].end == 2) return CountPairMatches(w.terms[0], w.terms[1], damaged);
    if (w.termCount == 2 && w.segments[0].end == 1 && w.segments[1].end == 2) {
        std::uint32_t matches = 0;
        if (CountStarPairMatches(w.terms[0], w.terms[1], &matches)) return matches;
    }
    return CountPageMatches(w, damaged);
}

// The pages `a` and `b` (increasing) have in common, from a[*ia] and
// b[*ib] on until one of them runs out: their places go to `common` (room
// for one more than the steps the walk can take), *ia and *ib move past
// what was walked, and the count is returned. The walk's state stays in
// locals, so that it runs in registers.
std::size_t CommonPages(const std::uint32_t* a, std::size_t na, std::size_t* ia, const std::uint32_t* b,
                        std::size_t nb, std::size_t* ib, std::pair<std::uint32_t, std::uint32_t>* common) {
    std::size_t i = *ia, j = *ib, seen = 0;
    while (i < na && j < nb) {
        const std::uint32_t x = a[i];
        const std::uint32_t y = b[j];
        common[seen] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
        seen += x == y;
        i += x <= y;
        j += y <= x;
    }
    *ia = i;
    *ib = j;
    return seen;
}

// Two terms and nothing else to meet: their page lists merged a chunk at a
// time. Where lists of similar length alternate, which one moves on is as
// good as random, and a merge that skips by comparing mispredicts at
// nearly every entry; this one has no data-dependent branch: it notes the
// common pages as it goes, and they are counted after it.
template <class Found>
void MergeTwoLists(WordPattern& w, Found&& found) {
    Term& a = w.terms[0];
    Term& b = w.terms[1];
    if (!a.Refill() || !b.Refill()) return;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> common(a.chunk.size() + 1);
    for (;;) {
        std::size_t ia = a.at, ib = b.at;
        const std::size_t seen =
            CommonPages(a.pages.data(), a.size, &ia, b.pages.data(), b.size, &ib, common.data());
        for (std::size_t k = 0; k < seen; ++k) {
            a.entry = a.chunk[common[k].first];
            b.entry = b.chunk[common[k].second];
            bool damaged = false;
            const std::uint32_t matches = CountMatches(w, &damaged);
            if (matches > 0) found(a.entry.page, matches);
            if (damaged) return;
        }
        a.at = ia;
        b.at = ib;
        if (ia == a.size && !a.Refill()) return;
        if (ib == b.size && !b.Refill()) return;
    }
}

// The pages a word is matched on when the words before it have already
// narrowed the result: increasing pages, read forward as one more list.
struct PageSteps {
    const std::uint32_t* pages = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    // Stands on the first page at or after `target`; false past the last.
    bool SkipTo(std::uint32_t target) {
        while (at < size && pages[at] < target) ++at;
        return at < size;
    }
};

// Moves the word's lists forward, the shortest first, until all stand on
// one page at or after *target (with `steps`, one of its pages too), and
// leaves that page in *target: each list goes to the largest page another
// stands on, passing over its entries there undecoded. False when a list
// ends first. Every call moves a list on or returns, so the calls are
// bounded by the lists' entries.
bool MeetOnPage(WordPattern& w, PageSteps* steps, std::uint32_t* target) {
    const std::size_t lists = w.termCount + (steps ? 1 : 0);
    std::size_t agreed = 0;  // lists in a row that stand on *target
    for (std::size_t k = 0;; k = k + 1 == lists ? 0 : k + 1) {
        std::uint32_t page = 0;
        if (steps && k == 0) {
            if (!steps->SkipTo(*target)) return false;
            page = steps->pages[steps->at];
        } else {
            Term& term = w.terms[w.order[steps ? k - 1 : k]];
            if (!term.SkipTo(*target)) return false;
            page = term.entry.page;
        }
        if (page != *target) {
            *target = page;
            agreed = 0;
        }
        if (++agreed == lists) return true;
    }
}

// Matches the word on every page where its lists meet, and calls
// `found(page, matches)` for each page with matches. With `steps`, only its
// pages are looked at. A damaged list ends the word after the pages before
// the damage (and the matches found on the damaged page).
template <class Found>
void MatchWordPages(WordPattern& w, PageSteps* steps, Found&& found) {
    if (w.termCount == 1 && !steps) {
        // Every entry is a page of the word: its positions counted in one
        // tight loop.
        w.terms[0].cursor.CountEachEntry([&](std::uint32_t page, std::uint32_t count) {
            if (count > 0) found(page, count);
            return true;
        });
        return;
    }
    // Two lists of about the same length are merged; where one is at
    // least kSkipRatio times longer, it is passed over to the pages of the
    // shorter one. (At ten times the chinese-poetry package, 明月, 長安 and
    // 白?山, ratios 1.4 to 2.1, take 20 to 30% longer skipping; 麒麟, 白鷺
    // and 月蝕, ratios 3.3, 16 and 135, take 15 to 40% less.)
    constexpr std::uint64_t kSkipRatio = 3;
    if (w.termCount == 2 && !steps && w.terms[w.order[1]].blocks < kSkipRatio * w.terms[w.order[0]].blocks) {
        MergeTwoLists(w, found);
        return;
    }
    for (std::size_t t = 0; t < w.termCount; ++t)
        if (!w.terms[t].First()) return;
    std::uint32_t target = 0;
    while (MeetOnPage(w, steps, &target)) {
        bool damaged = false;
        const std::uint32_t matches = CountMatches(w, &damaged);
        if (matches > 0) found(target, matches);
        if (damaged || target == std::numeric_limits<std::uint32_t>::max()) return;
        ++target;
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
// character, or for two characters side by side where the data set keeps
// the list of that pair, the "?" places, a segment closed at each "*",
// each term's shift to the pattern's end, and the terms' order by the
// length of their lists. False when the word can have no hits: the data
// set is closed, NormaliseSearchWord refuses the word, or a character
// occurs nowhere. A word of wildcards alone compiles to no terms.
bool CompileWord(QueryMatcher& matcher, std::u16string_view word, bool variants, WordPattern& w,
                 std::size_t* windows) {
    std::u16string normal;
    if (!matcher.IsOpen() || !NormaliseSearchWord(word, &normal)) return false;
    const MatcherKeys keys(matcher, variants);
    // The word's keys, with "*" and "?" as values no key takes.
    constexpr std::uint32_t kStar = 0xFFFFFFFF, kAny = 0xFFFFFFFE;
    std::vector<std::uint32_t> tokens;
    tokens.reserve(normal.size());
    for (std::size_t k = 0; k < normal.size();) {
        std::size_t units = 1;
        const std::uint32_t cp = unicode::CodePointAt(std::u16string_view(normal), k, &units);
        k += units;
        if (cp == u'*') tokens.push_back(kStar);
        else if (cp == u'?' || cp == kFullWidthQuestion) tokens.push_back(kAny);
        else tokens.push_back(keys.KeyOf(cp));
    }
    const auto isKey = [&tokens](std::size_t j) { return j < tokens.size() && tokens[j] < kAny; };
    std::uint32_t segmentStart = 0;
    std::size_t pairEnd = 0;  // one past the second character of the last pair term (at least 2), or 0
    // NormaliseSearchWord keeps at most kMaxWordUnits units: a word has
    // no more terms or segments than that.
    w.terms.reserve(tokens.size());
    for (std::size_t j = 0; j < tokens.size();) {
        if (tokens[j] == kStar) {
            const auto terms = static_cast<std::uint32_t>(w.termCount);
            w.segments.push_back({terms - segmentStart, terms});
            ++w.segmentCount;
            segmentStart = terms;
            ++j;
            continue;
        }
        if (tokens[j] == kAny) {
            ++w.places;
            ++j;
            continue;
        }
        Term& term = w.terms.emplace_back();
        term.cursor.SetWindow(matcher.PostingWindow(*windows));
        ++*windows;
        if (isKey(j + 1) && matcher.StartPairList(tokens[j], tokens[j + 1], &term.cursor)) {
            // This character and the next, read as one list of the places of the first.
            term.offset = w.places;
            w.places += 2;
            j += 2;
            pairEnd = j;
        } else if (pairEnd != 0 && pairEnd == j && matcher.StartPairList(tokens[j - 1], tokens[j], &term.cursor)) {
            // The character after a pair, as the pair of it and the one
            // before: a shorter list than its own.
            term.offset = w.places - 1;
            ++w.places;
            ++j;
        } else {
            if (!matcher.StartPostingList(tokens[j], &term.cursor)) return false;  // no hits
            term.offset = w.places++;
            ++j;
        }
        term.aligned = 0;
        term.blocks = term.cursor.ChainBlocks();
        ++w.termCount;
    }
    for (std::size_t t = 0; t < w.termCount; ++t) w.terms[t].shift = w.places - w.terms[t].offset - 1;
    w.order.resize(w.termCount);
    for (std::size_t t = 0; t < w.termCount; ++t) w.order[t] = static_cast<std::uint32_t>(t);
    std::stable_sort(w.order.begin(), w.order.end(),
                     [&w](std::uint32_t a, std::uint32_t b) { return w.terms[a].blocks < w.terms[b].blocks; });
    return true;
}

// Where the pages of an increasing list stand among the result pages,
// which are increasing runs one after another (the pages of each OR word
// not listed before it): calls `common(i, slot)` for each page pages[i]
// the results hold at m_arrPages[slot]. Linear in both lists when the
// results are one run; otherwise the runs are merged first, into
// `order` (the results' places by page).
template <class Common>
void ForEachCommonPage(const PageList& results, std::size_t existing, const PageList& pages, PageList& order,
                       Common&& common) {
    bool oneRun = true;
    for (std::size_t i = 1; i < existing && oneRun; ++i) oneRun = results[i - 1] < results[i];
    if (oneRun) {
        std::size_t slot = 0;
        for (std::size_t i = 0; i < pages.size() && slot < existing; ++i) {
            while (slot < existing && results[slot] < pages[i]) ++slot;
            if (slot < existing && results[slot] == pages[i]) common(i, slot);
        }
        return;
    }
    // The runs merged pairwise, each round halving their number.
    order.resize(existing);
    for (std::size_t i = 0; i < existing; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::vector<std::size_t> runStarts{0};
    for (std::size_t i = 1; i < existing; ++i)
        if (!(results[i - 1] < results[i])) runStarts.push_back(i);
    const auto byPage = [&results](std::uint32_t a, std::uint32_t b) { return results[a] < results[b]; };
    while (runStarts.size() > 1) {
        std::vector<std::size_t> merged;
        for (std::size_t r = 0; r < runStarts.size(); r += 2) {
            merged.push_back(runStarts[r]);
            if (r + 1 == runStarts.size()) break;
            const std::size_t end = r + 2 < runStarts.size() ? runStarts[r + 2] : existing;
            std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(runStarts[r]),
                               order.begin() + static_cast<std::ptrdiff_t>(runStarts[r + 1]),
                               order.begin() + static_cast<std::ptrdiff_t>(end), byPage);
        }
        runStarts = std::move(merged);
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < pages.size() && at < existing; ++i) {
        while (at < existing && results[order[at]] < pages[i]) ++at;
        if (at < existing && results[order[at]] == pages[i]) common(i, order[at]);
    }
}

}  // namespace

void QueryMatcher::SetListReading(ListReading reading, std::uint32_t windowBytes) {
    m_reading = reading;
    m_windowBytes = std::max(windowBytes / postings::kBlockSize, 1u) * postings::kBlockSize;
}

void QueryMatcher::ReleaseWindows() {
    for (::PostingWindow& window : m_windows) window.Release();
}

::PostingWindow* QueryMatcher::PostingWindow(std::size_t k) {
    if (!m_bWindowsNow || k >= kPostingWindows) return nullptr;
    m_windows[k].SetLimit(m_windowBytes);
    return &m_windows[k];
}

class QueryMatcher::WindowScope {
public:
    explicit WindowScope(QueryMatcher& matcher) : m_matcher(matcher) {
        m_matcher.m_bWindowsNow = m_matcher.m_reading == ListReading::kWindows ||
                                  (m_matcher.m_reading == ListReading::kWindowsFirstSearch && m_matcher.m_bFirstSearch);
        m_matcher.m_bFirstSearch = false;
    }
    ~WindowScope() {
        m_matcher.m_bWindowsNow = false;
        if (m_matcher.m_reading != ListReading::kWindows) m_matcher.ReleaseWindows();
    }
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;

private:
    QueryMatcher& m_matcher;
};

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
    std::vector<std::u16string_view> words;
    if (!SplitKeyword(keyword, variants, &words)) return 0;
    ClearResults();
    if (words.empty()) return 0;
    const WindowScope windowScope(*this);
    // Every word compiled first, so that the word with the shortest list
    // is matched first, and each further one only on the pages the words
    // before it left. A word that cannot match (a character that occurs
    // nowhere, wildcards alone) leaves no result.
    std::vector<WordPattern> patterns(words.size());
    std::size_t windows = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (!CompileWord(*this, words[k], variants, patterns[k], &windows) || patterns[k].termCount == 0) return 0;
    }
    std::vector<std::size_t> order(words.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&patterns](std::size_t a, std::size_t b) { return patterns[a].Blocks() < patterns[b].Blocks(); });

    m_wordPages.clear();
    m_wordCounts.clear();
    MatchWordPages(patterns[order[0]], nullptr, [this](std::uint32_t page, std::uint32_t matches) {
        m_wordPages.push_back(page);
        m_wordCounts.push_back(matches);
    });
    m_arrPages.swap(m_wordPages);
    m_arrCounts.swap(m_wordCounts);
    for (std::size_t k = 1; k < order.size() && !m_arrPages.empty(); ++k) {
        // The pages this word matches too, with its hits added, kept in
        // place: a page is written no later than it is read.
        PageSteps steps{m_arrPages.data(), m_arrPages.size(), 0};
        std::size_t kept = 0;
        MatchWordPages(patterns[order[k]], &steps, [&](std::uint32_t page, std::uint32_t matches) {
            m_arrPages[kept] = page;
            m_arrCounts[kept] = m_arrCounts[steps.at] + matches;
            ++kept;
        });
        m_arrPages.resize(kept);
        m_arrCounts.resize(kept);
    }
    m_nResultCount = static_cast<int>(m_arrPages.size());
    return m_nResultCount;
}

int QueryMatcher::SearchOr(std::u16string& keyword, bool variants) {
    std::vector<std::u16string_view> words;
    if (!SplitKeyword(keyword, variants, &words)) return 0;
    ClearResults();
    const WindowScope windowScope(*this);
    int total = 0;
    for (std::u16string_view word : words) total += MatchWord(word, kMergeOr, variants);
    return total;
}

bool QueryMatcher::SplitKeyword(std::u16string& keyword, bool variants, std::vector<std::u16string_view>* words) {
    if (CountWords(keyword) == 0) return false;
    // Words are separated by U+0020 alone, each rewritten to U+3000 in the
    // caller's text; the keyword ends at its first zero unit.
    //
    // A word that finds exactly what an earlier one finds (the same word,
    // another spelling of it, or it with "*" or "?" at its ends) is left
    // out: it adds nothing under AND or OR, and the result page marks its
    // hits once.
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
            if (!CompileHitPattern(word, keys, &pattern) || seen.insert(std::move(pattern)).second)
                words->push_back(word);
        }
        start = i + 1;
    }
    return true;
}

int QueryMatcher::MatchWord(std::u16string_view word, int mode, bool variants) {
    // The word's hit pages and counts, in vectors kept across searches so
    // that a large result does not allocate and fault in new memory each time.
    m_wordPages.clear();
    m_wordCounts.clear();
    WordPattern w;
    std::size_t windows = 0;
    if (!CompileWord(*this, word, variants, w, &windows) || w.termCount == 0) {
        // No hits: the results end empty, except under OR.
        if (mode != kMergeOr) ClearResults();
        return 0;
    }
    MatchWordPages(w, nullptr, [this](std::uint32_t page, std::uint32_t matches) {
        m_wordPages.push_back(page);
        m_wordCounts.push_back(matches);
    });
    MergeResults(mode);
    return m_nResultCount;
}

void QueryMatcher::SwapResults(PageList& pages, PageList& counts) {
    m_arrPages.swap(pages);
    m_arrCounts.swap(counts);
    ClearResults();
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
    if (mode == kMergeAnd) {
        // Pages of this word that the results hold, in this word's order,
        // with the counts added.
        PageList& keptPages = m_mergePages;
        PageList keptCounts;
        keptPages.clear();
        ForEachCommonPage(m_arrPages, existing, pages, m_mergeOrder, [&](std::size_t i, std::size_t slot) {
            keptPages.push_back(pages[i]);
            keptCounts.push_back(counts[i] + m_arrCounts[slot]);
        });
        m_arrPages.swap(keptPages);
        m_arrCounts = std::move(keptCounts);
    } else {
        // OR: pages already listed gain this word's count; new pages are
        // appended in this word's order.
        m_arrPages.resize(existing);
        m_arrCounts.resize(existing);
        // Room for every page of the word, so that appending moves nothing
        // while the merge reads the first `existing` pages.
        m_arrPages.reserve(existing + pages.size());
        m_arrCounts.reserve(existing + pages.size());
        std::size_t next = 0;  // this word's pages up to it are placed
        auto appendUpTo = [&](std::size_t end) {
            for (; next < end; ++next) {
                m_arrPages.push_back(pages[next]);
                m_arrCounts.push_back(counts[next]);
            }
        };
        ForEachCommonPage(m_arrPages, existing, pages, m_mergeOrder, [&](std::size_t i, std::size_t slot) {
            appendUpTo(i);
            m_arrCounts[slot] += counts[i];
            next = i + 1;
        });
        appendUpTo(pages.size());
    }
    m_nResultCount = static_cast<int>(m_arrPages.size());
}
