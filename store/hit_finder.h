// Finds the hits of compiled words (store/hit_pattern.h) among the
// characters of text of one page, as the search counts them.
//
// The page's characters are given as symbols: SymbolOf maps a code point to
// the symbol of the word characters it matches, 0 for one that matches
// none. Work is bounded by the characters times the words times the chunk
// length in 64-bit words (a chunk has at most 300 places), plus the
// occurrences of the chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "store/hit_pattern.h"

// One hit: the characters it covers, from its first to its last.
struct TextHit {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t word = 0;  // index of its pattern
};

class HitFinder {
public:
    // Takes the words to look for (copied), with the keys they were
    // compiled with. Patterns that are equal count once: a repeat finds
    // nothing.
    void SetPatterns(std::span<const HitPattern> patterns, const CharacterKeys& keys);

    // The symbol of a code point of the page: 0 when no word's character
    // matches it.
    std::uint32_t SymbolOf(std::uint32_t codePoint) const {
        // Most characters of a page are in no word: a bit of the filter
        // turns them away before the lookup.
        const std::uint32_t bit = codePoint % kFilterBits;
        if (m_filter.empty() || !(m_filter[bit / 64] >> (bit % 64) & 1)) return 0;
        return LookUpSymbol(codePoint);
    }

    // Finds every hit of every word in `text` (symbols, in order). `hits`
    // is replaced; hits come in page order (by first character, then by
    // word). `marked` is replaced by text.size() flags: the characters the
    // hits' chunks lie on, each chunk from its first character to its last
    // ("?" included, "*" gaps not). A hit chooses, for each chunk after the
    // first, the earliest place from which the rest of the word can still
    // be laid. Memory stays linear in the text, however many chunks.
    void Find(std::span<const std::uint32_t> text, std::vector<TextHit>& hits, std::vector<std::uint8_t>& marked);

private:
    static constexpr std::uint32_t kFilterBits = 1 << 13;
    std::uint32_t LookUpSymbol(std::uint32_t codePoint) const;

    struct Chunk {
        std::int64_t base = 0;  // place of its first character
        std::int64_t span = 0;  // places from its first character to its last, both counted
        std::size_t words = 0;  // 64-bit words of its masks
        // Per symbol of the word (0 for any other), `words` words: bit o
        // set where place base + o takes it.
        std::vector<std::uint64_t> masks;
    };
    // A word's symbols are its own, 1.. in the order of `symbols` (the
    // finder's symbols they stand for): its masks grow with its own
    // characters, never with all the words'.
    struct Word {
        std::vector<Chunk> chunks;
        std::vector<std::uint32_t> symbols;
    };
    void FindWord(std::span<const std::uint32_t> text, const Word& word, std::uint32_t index,
                  std::vector<TextHit>& hits);
    void Occurrences(std::span<const std::uint32_t> text, const Chunk& chunk, std::vector<std::int64_t>& shifts);

    std::vector<Word> m_words;
    std::uint32_t m_nSymbols = 1;  // symbol 0 is every character no word holds
    std::unordered_map<std::uint32_t, std::uint32_t> m_symbolOf;  // code point -> symbol
    std::vector<std::uint64_t> m_filter;  // bit (code point mod size) set for every code point in m_symbolOf
    // Scratch kept for its capacity.
    std::vector<std::vector<std::int64_t>> m_reachable;
    std::vector<std::uint64_t> m_state;
    std::vector<std::uint32_t> m_local;  // finder's symbol -> the current word's, 0 for none
    std::vector<std::int32_t> m_coverage;  // marks starting minus marks ending, per character
};
