#include "search/hit_page.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/unicode.h"
#include "search/code_converter.h"
#include "search/index.h"
#include "search/variant_spelling.h"
#include "store/page_composer.h"

namespace {

using Alternatives = std::vector<std::u16string>;

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

// Products and places of spellings are counted in 64 bits and stop at the
// top: twenty units of ten forms each are already beyond it.
std::uint64_t MulSat(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > kSaturated / a) return kSaturated;
    return a * b;
}

std::uint64_t AddSat(std::uint64_t a, std::uint64_t b) { return b > kSaturated - a ? kSaturated : a + b; }

// The highlighter's wildcards: "*", "?" and the full-width question mark.
bool IsWildcard(const std::u16string& alternative) {
    return alternative == u"*" || alternative == u"?" || alternative == u"\uFF1F";
}

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// True when `piece` is `whole` with some bytes left out.
bool IsSubsequence(std::string_view piece, std::string_view whole) {
    std::size_t i = 0;
    for (std::size_t j = 0; i < piece.size() && j < whole.size(); ++j) i += piece[i] == whole[j];
    return i == piece.size();
}

// Whether `bytes` (holding a byte >= 0x80) can occur in `cell` once bytes
// below 0x80 have been inserted into it anywhere, in any number: whether
// the cell holds `bytes` with some of their ASCII bytes left out. Its runs
// of bytes >= 0x80 must then stand in the cell as they are, each after the
// one before with nothing but some of the ASCII bytes between them in
// the keyword; ASCII bytes before the first run or after the last may all
// be inserted ones. Tried at each place of the first run: bounded by the
// cell's bytes times those of `bytes`.
bool CanOccurWithAsciiInserted(std::string_view cell, std::string_view bytes) {
    struct Run {
        std::string_view ascii;  // the ASCII bytes before it (after the previous run)
        std::string_view text;   // bytes >= 0x80
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t start = i;
        while (i < bytes.size() && IsAscii(bytes[i])) ++i;
        std::size_t textStart = i;
        while (i < bytes.size() && !IsAscii(bytes[i])) ++i;
        if (i > textStart)
            runs.push_back(
                {bytes.substr(start, textStart - start), bytes.substr(textStart, i - textStart)});
    }
    for (std::size_t at = cell.find(runs[0].text); at != std::string_view::npos;
         at = cell.find(runs[0].text, at + 1)) {
        std::size_t pos = at + runs[0].text.size();
        bool found = true;
        for (std::size_t r = 1; r < runs.size() && found; ++r) {
            std::size_t textAt = pos;
            while (textAt < cell.size() && IsAscii(cell[textAt])) ++textAt;
            found = IsSubsequence(cell.substr(pos, textAt - pos), runs[r].ascii) &&
                    cell.substr(textAt, runs[r].text.size()) == runs[r].text;
            pos = textAt + runs[r].text.size();
        }
        if (found) return true;
    }
    return false;
}

struct Expansion {
    std::u16string_view keyword;
    std::vector<Alternatives> alternatives;  // one list per keyword unit
    std::uint64_t spellings = 1;             // how many spellings there are
    std::uint64_t ownPlace = 0;              // where the keyword itself first stands among them
};

Expansion Expand(const CIndex& index, std::u16string_view keyword) {
    Expansion e;
    e.keyword = keyword;
    for (char16_t unit : keyword) {
        Alternatives alternatives = SpellingAlternatives(index, unit);
        // The unit itself is always among them (see SpellingAlternatives).
        std::size_t own = static_cast<std::size_t>(
            std::find(alternatives.begin(), alternatives.end(), std::u16string(1, unit)) -
            alternatives.begin());
        e.ownPlace = AddSat(MulSat(e.ownPlace, alternatives.size()), own);
        e.spellings = MulSat(e.spellings, alternatives.size());
        e.alternatives.push_back(std::move(alternatives));
    }
    return e;
}

// The plain steps, capped: the first `maxSpellings` spellings in order, each
// split into its keywords, then the keyword itself if it was not among them.
void WalkPlain(const Expansion& e, std::uint64_t maxSpellings, HitPageBuilder& builder) {
    const std::size_t n = e.alternatives.size();
    const std::uint64_t count = std::min(e.spellings, maxSpellings);
    std::vector<std::size_t> choice(n, 0);
    std::u16string spelling;
    for (std::uint64_t s = 0; s < count; ++s) {
        spelling.clear();
        for (std::size_t i = 0; i < n; ++i) spelling += e.alternatives[i][choice[i]];
        ForEachKeyword(spelling, [&](std::u16string_view keyword) { builder.AddKeyword(keyword); });
        std::size_t i = n;
        while (i > 0 && ++choice[i - 1] == e.alternatives[i - 1].size()) choice[--i] = 0;
    }
    if (e.ownPlace >= count)
        ForEachKeyword(e.keyword, [&](std::u16string_view keyword) { builder.AddKeyword(keyword); });
}

// The cut walk. When every spelling splits into words at the same units
// (the word slots), the plain steps meet the words in this order, repeats
// aside: the first spelling's words, slot by slot; then every further
// spelling of the last slot, in its own depth-first order; then those of
// the slot before it; and so on back to the first slot. (A spelling brings
// a new word only where it first differs from the one before, and after
// the first spelling that is in one slot only.) The cap keeps a slot's
// spelling m exactly when its first spelling, m times the number of choices
// after the slot, lies below the cap.
class BoundedWalk {
public:
    BoundedWalk(const Expansion& e, std::uint64_t maxSpellings, HitPageBuilder& builder)
        : m_e(e), m_nMax(maxSpellings), m_builder(builder) {}

    // False when some separator has a non-separator form or the other way
    // round: the words then differ between spellings.
    bool FindSlots() {
        const std::u16string_view keyword = m_e.keyword;
        for (std::size_t i = 0; i < keyword.size(); ++i) {
            const bool separator = IsKeywordSeparator(keyword[i]);
            for (const std::u16string& a : m_e.alternatives[i]) {
                bool formIsSeparator = a.size() == 1 && IsKeywordSeparator(a[0]);
                if (formIsSeparator != separator) return false;
            }
        }
        std::uint64_t after = 1;  // choices after the current unit
        for (std::size_t i = keyword.size(); i > 0;) {
            if (IsKeywordSeparator(keyword[i - 1])) {
                after = MulSat(after, m_e.alternatives[--i].size());
                continue;
            }
            Slot slot;
            slot.end = i;
            while (i > 0 && !IsKeywordSeparator(keyword[i - 1])) --i;
            slot.begin = i;
            slot.limit = m_nMax / after + (m_nMax % after != 0 ? 1 : 0);
            slot.below.assign(slot.end - slot.begin, 1);
            std::uint64_t below = 1;
            for (std::size_t u = slot.end; u > slot.begin; --u) {
                slot.below[u - 1 - slot.begin] = below;
                below = MulSat(below, m_e.alternatives[u - 1].size());
            }
            after = MulSat(after, below);
            m_slots.insert(m_slots.begin(), std::move(slot));
        }
        return true;
    }

    // False when the builder gave up on omissions: the caller starts again.
    bool Run() {
        for (const Slot& slot : m_slots) {
            std::u16string word;
            for (std::size_t i = slot.begin; i < slot.end; ++i) word += m_e.alternatives[i][0];
            m_builder.AddKeyword(word);
        }
        for (std::size_t j = m_slots.size(); j > 0 && !m_builder.Broken(); --j) WalkSlot(m_slots[j - 1]);
        if (m_e.ownPlace >= m_nMax) {
            for (const Slot& slot : m_slots)
                m_builder.AddKeyword(m_e.keyword.substr(slot.begin, slot.end - slot.begin));
        }
        return !m_builder.Broken();
    }

private:
    struct Slot {
        std::size_t begin = 0, end = 0;   // keyword units of the word
        std::uint64_t limit = 0;          // spellings of the slot within the cap
        std::vector<std::uint64_t> below;  // per unit: spellings under one of its choices
    };

    // Depth first over the slot's spellings (with a stack of its own: a
    // keyword may be long), offering each one not cut away. Every step
    // takes the next choice of one unit, and the walk stops at the first
    // spelling beyond the cap, so the steps are bounded by the slot's units
    // and their choices times the spellings within the cap.
    void WalkSlot(const Slot& slot) {
        struct Level {
            std::size_t next = 0;       // next choice for this unit
            std::uint64_t place = 0;    // place of the choices above, as a prefix
            std::size_t literal = 0;    // where in `word` the current literal began
            std::size_t length = 0;     // length of `word` above this unit
        };
        const std::size_t units = slot.end - slot.begin;
        if (units == 0) return;
        std::vector<Level> levels(1);
        levels.reserve(units);
        std::u16string word;
        while (!levels.empty()) {
            const std::size_t depth = levels.size() - 1;
            Level& level = levels.back();
            const Alternatives& alternatives = m_e.alternatives[slot.begin + depth];
            if (level.next == alternatives.size()) {
                levels.pop_back();
                continue;
            }
            const std::size_t k = level.next++;
            const std::uint64_t child = AddSat(MulSat(level.place, alternatives.size()), k);
            // Depth-first order: everything after lies beyond the cap.
            if (MulSat(child, slot.below[depth]) >= slot.limit) return;
            word.resize(level.length);
            word += alternatives[k];
            const bool wildcard = IsWildcard(alternatives[k]);
            const std::size_t literal = wildcard ? word.size() : level.literal;
            if (!wildcard && LiteralMissing(word, literal) && m_builder.TryOmit()) continue;
            if (depth + 1 == units) {
                if (child > 0) m_builder.AddKeyword(word);  // place 0 came with the first spelling
                if (m_builder.Broken()) return;
                continue;
            }
            levels.push_back(Level{0, child, literal, word.size()});
        }
    }

    // True when the literal that `word` is writing from `literal` on cannot
    // occur in the working cell, now or after later passes, which only
    // insert bytes below 0x80 (HitPageBuilder checks it): no spelling that
    // goes on from here can mark anything. A literal of bytes >= 0x80 only
    // must be in the cell as it is; one with ASCII bytes must be there with
    // some of them left out; one of ASCII bytes only could be made of
    // inserted bytes and is never cut.
    // Only the literal's last kLiteralWindow units are looked at: the
    // earlier ones were looked at on the way down, and a missing piece of
    // the literal is as good as the whole.
    bool LiteralMissing(const std::u16string& word, std::size_t literal) {
        constexpr std::size_t kLiteralWindow = 32;
        std::size_t from = std::max(literal, word.size() > kLiteralWindow ? word.size() - kLiteralWindow : 0);
        // A low surrogate cut from its partner would be written as a
        // character of its own, which the literal does not hold.
        if (from > literal && unicode::IsLowSurrogate(word[from])) ++from;
        m_utf8.clear();
        // A high surrogate at the end is left out until its partner comes:
        // the bytes so far are still a piece of the literal's bytes.
        CCodeConverter::Utf16ToUtf8(std::u16string_view(word).substr(from), m_utf8, CCodeConverter::kLenient);
        const std::string_view bytes(reinterpret_cast<const char*>(m_utf8.data()), m_utf8.size());
        if (std::all_of(bytes.begin(), bytes.end(), IsAscii)) return false;
        if (std::none_of(bytes.begin(), bytes.end(), IsAscii))
            return !m_builder.CellContains(bytes);
        return !CanOccurWithAsciiInserted(m_builder.CellText(), bytes);
    }

    const Expansion& m_e;
    const std::uint64_t m_nMax;
    HitPageBuilder& m_builder;
    std::vector<Slot> m_slots;
    std::vector<std::uint8_t> m_utf8;
};

}  // namespace

bool ComposeVariantHitPage(CIndex& index, std::int32_t record, std::u16string_view keyword, int scope,
                           std::uint64_t maxSpellings, SpellingWalk walk, HitPageBuilder& builder) {
    if (keyword.empty()) return false;
    if (!StartHitPage(index.m_fileList, record, scope, builder)) return false;
    const Expansion e = Expand(index, keyword);
    maxSpellings = std::max<std::uint64_t>(maxSpellings, 1);  // the first spelling always counts

    bool done = false;
    if (walk == SpellingWalk::kBounded) {
        BoundedWalk bounded(e, maxSpellings, builder);
        if (bounded.FindSlots()) {
            done = bounded.Run();
            // A pass changed the cell in a way that could let an omitted
            // spelling match after all (markup matched inside a tag that
            // holds a cell tag, say): start again without omissions.
            if (!done && !StartHitPage(index.m_fileList, record, scope, builder)) return false;
        }
    }
    if (!done) WalkPlain(e, maxSpellings, builder);
    return true;
}

int BuildVariantHitPage(CIndex& index, std::int32_t record, std::vector<std::uint8_t>& page,
                        std::u16string_view keyword, int scope, std::uint64_t maxSpellings,
                        SpellingWalk walk) {
    HitPageBuilder builder;
    if (!ComposeVariantHitPage(index, record, keyword, scope, maxSpellings, walk, builder)) return 0;
    return builder.Finish(page);
}

bool ComposeHitPage(CIndex& index, std::int32_t record, const std::u16string& keyword, int scope, bool variants,
                    HitPageBuilder& builder) {
    if (variants && !keyword.empty())
        return ComposeVariantHitPage(index, record, keyword, scope, kMaxHitSpellings, SpellingWalk::kBounded,
                                     builder);
    return ApplyHitKeywords(index.m_fileList, record, keyword, scope, builder);
}

int CIndex::GetHitPage(std::int32_t record, std::vector<std::uint8_t>& page,
                       const std::u16string& keyword, int scope, bool variants) {
    HitPageBuilder builder;
    if (!ComposeHitPage(*this, record, keyword, scope, variants, builder)) return 0;
    return builder.Finish(page);
}
