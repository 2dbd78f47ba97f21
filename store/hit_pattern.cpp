/*
 * Turns a typed search word into a pattern. NormaliseSearchWord trims and filters the word.
 * CompileHitPattern then numbers its places and splits it at each "*" into chunks of characters,
 * each character keyed by a CharacterKeys. Equality and hashing look only at places and keys,
 * never at code points, so two spellings whose characters share keys are one pattern.
 */
#include "store/hit_pattern.h"

#include "platform/unicode.h"
#include "store/compatibility_ideographs.h"
#include "store/text_characters.h"

namespace {

constexpr char16_t kFullWidthQuestion = u'\uFF1F';

bool IsAnyPlace(std::uint32_t codePoint) { return codePoint == u'?' || codePoint == kFullWidthQuestion; }

}  // namespace

// For "**甲**?乙" the first loop drops the two leading "*" and merges the middle pair, and a final
// "*" is added, giving "甲*?乙*" (5 units). The length test comes before characters that are not
// text are removed, so punctuation still counts against kMaxWordUnits.
bool NormaliseSearchWord(std::u16string_view word, std::u16string* out) {
    std::size_t i = 0;
    while (i < word.size() && word[i] == u'*') ++i;
    std::u16string normal;
    for (; i < word.size(); ++i) {
        if (word[i] == u'*' && !normal.empty() && normal.back() == u'*') continue;
        normal.push_back(word[i]);
    }
    if (!normal.empty() && normal.back() != u'*') normal.push_back(u'*');
    if (normal.size() > kMaxWordUnits) return false;

    out->clear();
    for (std::size_t k = 0; k < normal.size();) {
        std::size_t units = 1;
        const std::uint32_t cp = unicode::CodePointAt(std::u16string_view(normal), k, &units);
        if (cp == u'*' || IsAnyPlace(cp) || IsTextCharacter(cp)) out->append(normal, k, units);
        k += units;
    }
    return true;
}

std::uint32_t PlainCharacterKeys::KeyOf(std::uint32_t codePoint) const {
    return static_cast<std::uint32_t>(CharacterId(codePoint));
}

void PlainCharacterKeys::AppendCodePointsOfKey(std::uint32_t codePoint, std::vector<std::uint32_t>& out) const {
    AppendCodesOfIdeograph(codePoint, out);
}

bool HitPattern::operator==(const HitPattern& other) const {
    if (chunks.size() != other.chunks.size()) return false;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const auto& a = chunks[c].chars;
        const auto& b = other.chunks[c].chars;
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].place != b[i].place || a[i].key != b[i].key) return false;
    }
    return true;
}

std::size_t HitPatternHash::operator()(const HitPattern& pattern) const {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 0x100000001B3u + (h >> 29); };
    for (const HitChunk& chunk : pattern.chunks) {
        mix(chunk.chars.size());
        for (const HitPlace& c : chunk.chars) mix(std::uint64_t{c.place} << 32 | c.key);
    }
    return static_cast<std::size_t>(h);
}

// Places keep counting across chunks. For "?甲?乙*丙", the leading "?" adds nothing because started
// is false. 甲 takes place 0, "?" takes 1 and 乙 takes 2, and the "*" closes chunk {甲@0, 乙@2}. 丙
// takes place 3, and the added final "*" closes {丙@3}. A chunk holding only "?" is dropped, but
// its places still count.
bool CompileHitPattern(std::u16string_view word, const CharacterKeys& keys, HitPattern* out) {
    out->chunks.clear();
    std::u16string normal;
    if (!NormaliseSearchWord(word, &normal)) return false;
    std::uint32_t place = 0;
    bool started = false;  // places count from the first character
    HitChunk chunk;
    for (std::size_t k = 0; k < normal.size();) {
        std::size_t units = 1;
        const std::uint32_t cp = unicode::CodePointAt(std::u16string_view(normal), k, &units);
        k += units;
        if (cp == u'*') {
            if (!chunk.chars.empty()) out->chunks.push_back(std::move(chunk));
            chunk = HitChunk{};
        } else if (IsAnyPlace(cp)) {
            if (started) ++place;
        } else {
            started = true;
            chunk.chars.push_back({place++, cp, keys.KeyOf(cp)});
        }
    }
    // The normalised word ends with "*": every chunk has been closed.
    return !out->chunks.empty();
}
