// A search word as the search reads it, and as the result page looks for
// it: the one definition of what a word matches.
//
// A word is characters of text (store/text_characters.h), "?" (or the
// full-width ？) for exactly one character of text, and "*" for up to 300
// characters of text. Punctuation, white space and markup take no place:
// between two characters of a word the page may hold any of them.
//
// The word's characters are laid on the page's characters of text in
// chunks, a chunk being the characters between two "*" (with the "?"
// among them). Numbering the word's places (characters and "?") from its
// first character, place p of a chunk laid at shift d falls on character
// p + d, and every character of the chunk must stand there. Each chunk's
// shift is at least the shift of the chunk before it and at most 300 more:
// a "*" spans 0 to 300 characters beyond the "?" between the two chunks. A
// "?" or "*" before the word's first character or after its last stands for
// nothing. One hit is one shift of the first chunk from which such a layout
// exists; hits may overlap (甲甲 has two hits in 甲甲甲).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Units a normalised word may have (its work state holds 300 with the end).
inline constexpr std::size_t kMaxWordUnits = 299;
// Characters a "*" may span.
inline constexpr std::uint32_t kMaxStarGap = 300;

// The search's normalisation of one word: leading "*" dropped, every run of
// "*" made one, one "*" added at the end, then every character that is not
// text removed ("*", "?" and U+FF1F stay). A surrogate pair is one
// character; a lone surrogate is not text. False when the word with its
// "*" normalised is longer than kMaxWordUnits: such a word finds nothing.
bool NormaliseSearchWord(std::u16string_view word, std::u16string* out);

// How characters compare: a character of the page matches a character of
// the word when their keys are equal (the index's character ID, or with the
// variant option the ID of the character's variant group).
class CharacterKeys {
public:
    virtual std::uint32_t KeyOf(std::uint32_t codePoint) const = 0;
    // Appends every code point whose key is KeyOf(codePoint), codePoint
    // among them.
    virtual void AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const = 0;

protected:
    ~CharacterKeys() = default;
};

// Every character its own key (the character ID): no variant option.
class PlainCharacterKeys final : public CharacterKeys {
public:
    std::uint32_t KeyOf(std::uint32_t codePoint) const override;
    void AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const override;
};

// One character of a word: its place (counted from the word's first
// character, "?" included), the character and its key.
struct HitPlace {
    std::uint32_t place = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t key = 0;
};

// The characters of one chunk, in order; never empty.
struct HitChunk {
    std::vector<HitPlace> chars;
};

// A compiled word: its chunks in order. Two patterns that find the same
// hits (the same places and keys) compare equal, whatever the spelling.
struct HitPattern {
    std::vector<HitChunk> chunks;
    bool operator==(const HitPattern& other) const;
};

// A hash of what operator== compares, for sets of words.
struct HitPatternHash {
    std::size_t operator()(const HitPattern& pattern) const;
};

// Compiles one word as typed (NormaliseSearchWord first). False, with `out`
// empty, when the word finds nothing anywhere: it is too long or holds no
// character of text.
bool CompileHitPattern(std::u16string_view word, const CharacterKeys& keys, HitPattern* out);
