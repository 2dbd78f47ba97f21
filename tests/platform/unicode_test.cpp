#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace {

using CodePoints = std::vector<std::uint32_t>;

CodePoints Decode(std::string_view text) {
    CodePoints out;
    unicode::ForEachCodePoint(text, [&](std::uint32_t c) { out.push_back(c); });
    return out;
}

constexpr std::uint32_t kBad = unicode::kReplacementCharacter;

// Each byte that does not start a well-formed sequence is one U+FFFD, and
// decoding goes on at the byte after it.
TEST(Unicode, StrictUtf8Decoding) {
    struct Case {
        std::string bytes;
        CodePoints expected;
    } cases[] = {
        {"a\xC3\xA9\xE4\xB8\x80\xF0\xA0\x80\x80", {'a', 0xE9, 0x4E00, 0x20000}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"\xE4\xB8", {kBad, kBad}},                  // cut off at the end
        {"\xE4\xB8" "a", {kBad, kBad, 'a'}},         // cut off by ASCII
        {"\xC0\x80", {kBad, kBad}},                  // overlong NUL
        {"\xE0\x80\x80", {kBad, kBad, kBad}},        // overlong in three bytes
        {"\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},  // overlong in four bytes
        {"\xED\xA0\x80", {kBad, kBad, kBad}},        // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // above U+10FFFF
        {"\x80" "a\xBF", {kBad, 'a', kBad}},         // stray continuation bytes
        {"\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
        {std::string("\0x", 2), {0, 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Decode(c.bytes), c.expected);
        // The program-edge conversion agrees, in UTF-16.
        std::u16string expected16;
        for (std::uint32_t cp : c.expected) unicode::AppendUtf16(expected16, cp);
        EXPECT_EQ(platform::Utf8ToU16(c.bytes), expected16);
    }
}

// Against a plain reading of RFC 3629 over every two- and three-byte
// sequence: well formed exactly when the bytes are the shortest form of a
// code point that is no surrogate.
TEST(Unicode, DecodeUtf8MatchesAPlainReading) {
    auto isTrail = [](unsigned b) { return (b & 0xC0) == 0x80; };
    for (unsigned b0 = 0xC0; b0 < 0xF0; ++b0) {
        const bool three = b0 >= 0xE0;
        for (unsigned b1 = 0; b1 < 0x100; ++b1) {
            for (unsigned b2 = 0; b2 < (three ? 0x100u : 1u); ++b2) {
                std::string bytes{static_cast<char>(b0), static_cast<char>(b1)};
                if (three) bytes.push_back(static_cast<char>(b2));
                std::uint32_t v = three ? ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)
                                        : ((b0 & 0x1F) << 6) | (b1 & 0x3F);
                const bool wellFormed = isTrail(b1) && (!three || isTrail(b2)) &&
                                        v >= (three ? 0x800u : 0x80u) && !unicode::IsSurrogate(v);
                std::uint32_t decoded = 0xDEAD;
                const std::size_t length = unicode::DecodeUtf8(bytes, &decoded);
                ASSERT_EQ(length, wellFormed ? bytes.size() : 0) << std::hex << b0 << ' ' << b1 << ' ' << b2;
                ASSERT_EQ(decoded, wellFormed ? v : 0xDEADu);
            }
        }
    }
}

// Every code point written by AppendUtf8 reads back through the strict
// decoder, in as many bytes; surrogate values are written (the lenient
// form) but never read back as characters.
TEST(Unicode, AppendUtf8RoundTrips) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t cp = 0; cp <= unicode::kMaxCodePoint; ++cp) {
        bytes.clear();
        unicode::AppendUtf8(bytes, cp);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::uint32_t decoded = 0;
        const std::size_t length = unicode::DecodeUtf8(text, &decoded);
        if (unicode::IsSurrogate(cp)) {
            ASSERT_EQ(bytes.size(), 3u);
            ASSERT_EQ(length, 0u) << std::hex << cp;
        } else {
            ASSERT_EQ(length, bytes.size()) << std::hex << cp;
            ASSERT_EQ(decoded, cp);
        }
    }
    std::vector<std::uint8_t> beyond;
    unicode::AppendUtf8(beyond, unicode::kMaxCodePoint + 1);
    EXPECT_EQ(beyond, (std::vector<std::uint8_t>{0xEF, 0xBF, 0xBD}));
}

TEST(Unicode, CodePointsOfUtf16) {
    struct Case {
        std::u16string text;
        CodePoints expected;  // CodePointAt from the start, unit after unit
    } cases[] = {
        {u"\xD840\xDC00" u"a", {0x20000, 'a'}},
        {u"\xD840", {0xD840}},                 // a high surrogate at the end
        {u"\xD840" u"a", {0xD840, 'a'}},       // followed by no low one
        {u"\xDC00\xD840", {0xDC00, 0xD840}},   // the wrong order is no pair
    };
    for (const Case& c : cases) {
        CodePoints got;
        std::u16string again;
        for (std::size_t i = 0, units = 0; i < c.text.size(); i += units) {
            got.push_back(unicode::CodePointAt(std::u16string_view(c.text), i, &units));
            unicode::AppendUtf16(again, got.back());
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(again, c.text);  // AppendUtf16 writes each back as it was
    }
}

}  // namespace
