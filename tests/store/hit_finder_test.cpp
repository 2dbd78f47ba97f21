// Words compiled as the search reads them, and their hits among a page's
// characters of text.
#include "store/hit_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/unicode.h"
#include "store/text_characters.h"

namespace {

const PlainCharacterKeys kKeys;

HitPattern Compile(std::u16string_view word) {
    HitPattern pattern;
    CompileHitPattern(word, kKeys, &pattern);
    return pattern;
}

// Each hit as "w<word>: first-last", then the marked characters as "^"
// (others ".").
std::vector<std::string> Hits(const std::vector<std::u16string>& words, std::u32string_view text) {
    std::vector<HitPattern> patterns;
    for (const auto& word : words) patterns.push_back(Compile(word));
    HitFinder finder;
    finder.SetPatterns(patterns, kKeys);
    std::vector<std::uint32_t> symbols;
    for (char32_t c : text) symbols.push_back(finder.SymbolOf(c));
    std::vector<TextHit> hits;
    std::vector<std::uint8_t> marked;
    finder.Find(symbols, hits, marked);
    std::vector<std::string> out;
    for (const TextHit& hit : hits)
        out.push_back("w" + std::to_string(hit.word) + ": " + std::to_string(hit.first) + "-" + std::to_string(hit.last));
    std::string flags;
    for (std::uint8_t m : marked) flags += m ? '^' : '.';
    if (flags.size() > 12) flags = flags.substr(0, 6) + ".." + flags.substr(flags.size() - 4);  // long texts: the ends
    out.push_back(flags);
    return out;
}

std::u32string Repeat(char32_t c, int n) { return std::u32string(static_cast<std::size_t>(n), c); }

TEST(HitPattern, WordsAsTheSearchReadsThem) {
    // Punctuation in a word is dropped; "?" and "*" at its ends stand for
    // nothing; ？ is "?".
    EXPECT_EQ(Compile(u"明，月"), Compile(u"明月"));
    EXPECT_EQ(Compile(u"?明月*?"), Compile(u"明月"));
    EXPECT_EQ(Compile(u"明？月"), Compile(u"明?月"));
    EXPECT_EQ(Compile(u"明**月"), Compile(u"明*月"));
    EXPECT_FALSE(Compile(u"明*月") == Compile(u"明月"));
    EXPECT_FALSE(Compile(u"明?月") == Compile(u"明月"));
    EXPECT_FALSE(Compile(u"明*?*月") == Compile(u"明*月"));
    HitPattern pattern;
    EXPECT_FALSE(CompileHitPattern(u"?*，", kKeys, &pattern));  // no character of text
    EXPECT_FALSE(CompileHitPattern(std::u16string(300, u'月'), kKeys, &pattern));  // too long for the search
    EXPECT_TRUE(CompileHitPattern(std::u16string(298, u'月'), kKeys, &pattern));
    EXPECT_TRUE(pattern.chunks.size() == 1 && pattern.chunks[0].chars.size() == 298);
}

TEST(TextCharacters, PunctuationIsNotText) {
    for (char32_t c : std::u32string_view(U"，。？！：；（）「」、〇　·…—ＡＢ１"))
        EXPECT_EQ(IsTextCharacter(c), c == U'Ａ' || c == U'Ｂ' || c == U'１') << static_cast<std::uint32_t>(c);
    for (char32_t c : std::u32string_view(U"月𠀀丽あヶ\uE000"))
        EXPECT_TRUE(IsTextCharacter(c)) << static_cast<std::uint32_t>(c);
}

TEST(HitFinder, Table) {
    struct Case {
        std::vector<std::u16string> words;
        std::u32string text;
        std::vector<std::string> hits;
    } cases[] = {
        {{u"甲"}, U"甲乙甲", {"w0: 0-0", "w0: 2-2", "^.^"}},
        {{u"甲甲"}, U"甲甲甲", {"w0: 0-1", "w0: 1-2", "^^^"}},  // hits overlap, as the search counts them
        {{u"甲?乙"}, U"甲丙乙甲丙丁乙", {"w0: 0-2", "^^^...."}},
        {{u"甲*乙"}, U"甲丙乙", {"w0: 0-2", "^.^"}},  // a "*" gap is not marked
        {{u"甲*乙"}, U"乙甲", {".."}},
        {{u"甲*乙"}, U"甲甲乙", {"w0: 0-2", "w0: 1-2", "^^^"}},
        {{u"甲*乙"}, U"甲" + Repeat(U'丙', 300) + U"乙", {"w0: 0-301", "^..........^"}},
        {{u"甲*乙"}, U"甲" + Repeat(U'丙', 301) + U"乙", {"............"}},
        {{u"甲?*乙"}, U"甲乙", {".."}},  // "?" then "*": one character at least
        {{u"甲?*乙"}, U"甲丙乙", {"w0: 0-2", "^.^"}},
        {{u"甲*??*乙"}, U"甲" + Repeat(U'丙', 302) + U"乙", {"w0: 0-303", "^..........^"}},
        {{u"甲*??*乙"}, U"甲" + Repeat(U'丙', 303) + U"乙", {"............"}},  // 2 "?" + 300 at most
        // A later chunk at the first place from which the rest can follow.
        {{u"甲*乙*丙"}, U"甲乙乙" + Repeat(U'丁', 300) + U"丙", {"w0: 0-303", "^.^........^"}},
        // Words in page order, the first word first where both start.
        {{u"乙", u"甲乙"}, U"甲乙乙", {"w1: 0-1", "w0: 1-1", "w0: 2-2", "^^^"}},
        {{u"甲", u"甲?"}, U"甲乙", {"w0: 0-0", "^."}},  // the same word twice counts once
        {{u"?"}, U"甲", {"."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hits(c.words, c.text), c.hits) << c.words.size() << " words, text of " << c.text.size();
    }
}

TEST(HitFinder, LongWordsStayBounded) {
    // 149 chunks of one character each over a page of 5,000 characters:
    // the work grows with the characters times the chunks, never more.
    std::u16string word;
    for (int i = 0; i < 149; ++i) word += u"甲*";
    const HitPattern pattern = Compile(word);
    HitFinder finder;
    finder.SetPatterns({&pattern, 1}, kKeys);
    const std::vector<std::uint32_t> text(5000, finder.SymbolOf(U'甲'));
    std::vector<TextHit> hits;
    std::vector<std::uint8_t> marked;
    finder.Find(text, hits, marked);
    EXPECT_EQ(hits.size(), 5000u - 148u);
    EXPECT_EQ(std::count(marked.begin(), marked.end(), 1), 5000);
}

TEST(HitFinder, ManyWordsOfManyChunksStayBounded) {
    // 300 words of 40 chunks, every character another: a word's masks are
    // sized by its own characters (40), not by all the words' (12,000),
    // which would take over a gigabyte here.
    std::vector<HitPattern> patterns;
    char32_t next = U'\u4E00';
    for (int w = 0; w < 300; ++w) {
        std::u16string word;
        for (int c = 0; c < 40; ++c) word += static_cast<char16_t>(next++), word += u'*';
        patterns.push_back(Compile(word));
    }
    HitFinder finder;
    finder.SetPatterns(patterns, kKeys);
    std::vector<std::uint32_t> text;
    for (char32_t c = U'\u4E00'; c < U'\u4E00' + 40; ++c) text.push_back(finder.SymbolOf(c));  // the first word
    std::vector<TextHit> hits;
    std::vector<std::uint8_t> marked;
    finder.Find(text, hits, marked);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].word, 0u);
    EXPECT_EQ(hits[0].last, 39u);
}

}  // namespace
