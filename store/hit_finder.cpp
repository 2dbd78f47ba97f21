/*
 * Turns compiled patterns into per-word bit masks and finds their hits in a page whose characters
 * are given as symbols. SetPatterns gives each distinct character key a finder symbol, records
 * that key's code points in m_symbolOf and the filter, and builds each word's chunks as shift-and
 * masks over the word's own symbols. Find runs FindWord on each word: FindWord sets m_local for
 * that word, Occurrences finds each chunk's shifts, and chains of chunks that lie within
 * kMaxStarGap of each other become hits. Coverage counts from all the words then become the marked
 * flags.
 */
#include "store/hit_finder.h"

#include <algorithm>
#include <unordered_set>

void HitFinder::SetPatterns(std::span<const HitPattern> patterns, const CharacterKeys& keys) {
    m_words.clear();
    m_symbolOf.clear();
    m_filter.assign(kFilterBits / 64, 0);
    m_nSymbols = 1;
    std::unordered_map<std::uint32_t, std::uint32_t> symbolOfKey;
    std::vector<std::uint32_t> codePoints;
    auto symbolFor = [&](const HitPlace& c) {
        // A key seen before keeps its symbol; a new key takes the next number and registers its
        // code points. A code point already registered under an earlier key keeps that key's
        // symbol, since try_emplace does not overwrite.
        auto [it, added] = symbolOfKey.try_emplace(c.key, m_nSymbols);
        if (!added) return it->second;
        ++m_nSymbols;
        codePoints.clear();
        keys.AppendCodePointsOfKey(c.codePoint, codePoints);
        for (std::uint32_t cp : codePoints) {
            m_symbolOf.try_emplace(cp, it->second);
            // Bit cp mod 8192 is set, so code points 8192 apart share a bit, and only LookUpSymbol
            // tells them apart.
            m_filter[(cp % kFilterBits) / 64] |= std::uint64_t{1} << (cp % kFilterBits % 64);
        }
        return it->second;
    };

    std::unordered_set<HitPattern, HitPatternHash> seen;
    for (const HitPattern& pattern : patterns) {
        // An empty or repeated pattern still gets an empty Word here, so m_words stays aligned
        // with `patterns` and TextHit::word indexes the right pattern; Find skips such words.
        Word word;
        // A repeated word adds nothing: the search matches it once too.
        if (!pattern.chunks.empty() && seen.insert(pattern).second) {
            // Local symbols are numbered 1.. in first-seen order; word.symbols[l] holds the finder
            // symbol of local l + 1, and local 0 is left for every other character.
            std::unordered_map<std::uint32_t, std::uint32_t> localOf;  // finder's symbol -> word's
            for (const HitChunk& chunk : pattern.chunks)
                for (const HitPlace& place : chunk.chars)
                    if (localOf.try_emplace(symbolFor(place), static_cast<std::uint32_t>(word.symbols.size() + 1)).second)
                        word.symbols.push_back(symbolFor(place));
            const std::size_t local = word.symbols.size() + 1;
            for (const HitChunk& chunk : pattern.chunks) {
                Chunk c;
                c.base = chunk.chars.front().place;
                // Example: characters at places 5 and 7 with a "?" at 6 give base 5, span 3 and
                // one 64-bit word; a span of 65 would need two.
                c.span = static_cast<std::int64_t>(chunk.chars.back().place) - c.base + 1;
                c.words = static_cast<std::size_t>((c.span + 63) / 64);
                c.masks.assign(local * c.words, 0);
                // "?" places take any symbol; a character's place its own.
                std::vector<char> any(static_cast<std::size_t>(c.span), 1);
                for (const HitPlace& place : chunk.chars) {
                    const auto o = static_cast<std::size_t>(place.place - c.base);
                    any[o] = 0;
                    c.masks[localOf[symbolFor(place)] * c.words + o / 64] |= std::uint64_t{1} << (o % 64);
                }
                for (std::size_t o = 0; o < any.size(); ++o) {
                    if (!any[o]) continue;
                    // Row 0 is included, so a "?" place also accepts characters that no word
                    // holds.
                    for (std::size_t l = 0; l < local; ++l) c.masks[l * c.words + o / 64] |= std::uint64_t{1} << (o % 64);
                }
                word.chunks.push_back(std::move(c));
            }
        }
        m_words.push_back(std::move(word));
    }
}

std::uint32_t HitFinder::LookUpSymbol(std::uint32_t codePoint) const {
    auto it = m_symbolOf.find(codePoint);
    return it == m_symbolOf.end() ? 0 : it->second;
}

void HitFinder::Occurrences(std::span<const std::uint32_t> text, const Chunk& chunk,
                            std::vector<std::int64_t>& shifts) {
    // Shift-and: bit o of the state is set after character t when the
    // chunk's places 0..o lie on characters t - o .. t.
    shifts.clear();
    const std::size_t words = chunk.words;
    m_state.assign(words, 0);
    const std::size_t lastWord = (static_cast<std::size_t>(chunk.span) - 1) / 64;
    // lastBit stands for place span - 1; once it is set, the whole chunk has matched, ending at
    // character t.
    const std::uint64_t lastBit = std::uint64_t{1} << ((chunk.span - 1) % 64);
    const std::uint64_t* masks = chunk.masks.data();
    if (words == 1) {
        // Up to 64 places: the state in one register.
        std::uint64_t d = 0;
        for (std::size_t t = 0; t < text.size(); ++t) {
            // OR-ing 1 starts a new candidate at every character; m_local maps the finder symbol
            // to this word's row, so FindWord must fill it first.
            d = ((d << 1) | 1) & masks[m_local[text[t]]];
            // A shift puts place p on character p + shift: with base 5 and span 3, a match ending
            // at t = 10 begins at 8, giving shift 3. Shifts come out ascending because t only
            // grows.
            if (d & lastBit) shifts.push_back(static_cast<std::int64_t>(t) - (chunk.span - 1) - chunk.base);
        }
        return;
    }
    std::uint64_t* state = m_state.data();
    for (std::size_t t = 0; t < text.size(); ++t) {
        const std::uint64_t* mask = masks + m_local[text[t]] * words;
        // The carry moves bit 63 of each word into bit 0 of the next; the first word receives the
        // new start bit.
        std::uint64_t carry = 1;
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint64_t next = state[i] >> 63;
            state[i] = ((state[i] << 1) | carry) & mask[i];
            carry = next;
        }
        if (state[lastWord] & lastBit)
            shifts.push_back(static_cast<std::int64_t>(t) - (chunk.span - 1) - chunk.base);
    }
}

void HitFinder::FindWord(std::span<const std::uint32_t> text, const Word& word, std::uint32_t index,
                         std::vector<TextHit>& hits) {
    const std::size_t n = word.chunks.size();
    if (m_reachable.size() < n) m_reachable.resize(n);
    // The word's own symbols, for its masks; set back to 0 on the way out.
    m_local.resize(m_nSymbols, 0);
    // Entries that already exist are zero because Reset clears this word's entries on every exit,
    // the early return included.
    for (std::size_t l = 0; l < word.symbols.size(); ++l) m_local[word.symbols[l]] = static_cast<std::uint32_t>(l + 1);
    struct Reset {
        std::vector<std::uint32_t>& local;
        const std::vector<std::uint32_t>& symbols;
        ~Reset() {
            for (std::uint32_t s : symbols) local[s] = 0;
        }
    } reset{m_local, word.symbols};
    // Shifts of the last chunk, then, going back, the shifts of each chunk
    // from which the next can be reached (0 to kMaxStarGap further on).
    for (std::size_t j = n; j-- > 0;) {
        std::vector<std::int64_t>& here = m_reachable[j];
        Occurrences(text, word.chunks[j], here);
        // Both lists ascend, so k only moves forward; a shift d is kept when the next chunk has a
        // shift in d .. d + kMaxStarGap.
        if (j + 1 < n) {
            const std::vector<std::int64_t>& next = m_reachable[j + 1];
            std::size_t k = 0, kept = 0;
            for (std::int64_t d : here) {
                while (k < next.size() && next[k] < d) ++k;
                if (k < next.size() && next[k] <= d + kMaxStarGap) here[kept++] = d;
            }
            here.resize(kept);
        }
        // Once a chunk has no reachable shift the word has no hit, and nothing is added to the
        // coverage.
        if (here.empty()) return;
    }
    // One hit per reachable shift of the first chunk; each later chunk at
    // the first reachable shift not below the one before (within reach, as
    // the shift before was reachable).
    std::vector<std::size_t> at(n, 0);
    // The `at` cursors never move back: d0 ascends, so the shift chosen for each later chunk does
    // too.
    for (std::int64_t d0 : m_reachable[0]) {
        std::int64_t d = d0;
        TextHit hit;
        hit.word = index;
        for (std::size_t j = 0; j < n; ++j) {
            const std::vector<std::int64_t>& shifts = m_reachable[j];
            if (j > 0) {
                while (at[j] < shifts.size() && shifts[at[j]] < d) ++at[j];
                // The filtering above leaves a shift within reach here, so at[j] stays inside
                // `shifts`.
                d = shifts[at[j]];
            }
            const Chunk& c = word.chunks[j];
            const auto first = static_cast<std::size_t>(c.base + d);
            const auto last = static_cast<std::size_t>(c.base + c.span - 1 + d);
            // A difference array: +1 at the chunk's first character, -1 after its last; m_coverage
            // has text.size() + 1 entries, so last + 1 fits.
            ++m_coverage[first];
            --m_coverage[last + 1];
            if (j == 0) hit.first = static_cast<std::uint32_t>(first);
            hit.last = static_cast<std::uint32_t>(last);
        }
        hits.push_back(hit);
    }
}

void HitFinder::Find(std::span<const std::uint32_t> text, std::vector<TextHit>& hits,
                     std::vector<std::uint8_t>& marked) {
    hits.clear();
    m_coverage.assign(text.size() + 1, 0);
    for (std::size_t w = 0; w < m_words.size(); ++w) {
        if (!m_words[w].chunks.empty()) FindWord(text, m_words[w], static_cast<std::uint32_t>(w), hits);
    }
    marked.resize(text.size());
    std::int64_t depth = 0;
    // The running sum gives the number of chunks over each character; any count above 0 marks it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        depth += m_coverage[i];
        marked[i] = depth > 0;
    }
    // Each word's hits are in order already; merge them into page order.
    std::stable_sort(hits.begin(), hits.end(), [](const TextHit& a, const TextHit& b) {
        // FindWord appends each word's hits as a group; the stable sort orders them by first
        // character, then by word index, and keeps equal hits in the order they were found.
        return a.first != b.first ? a.first < b.first : a.word < b.word;
    });
}
