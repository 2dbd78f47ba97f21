// AppendIndexedCharacters decodes UTF-8 itself; the engine's two
// conversions (platform::Utf8ToU16, then the lenient
// CCodeConverter::Utf16ToUtf32) are the oracle, malformed input included,
// keeping the characters of text (punctuation takes no position).
#include <gtest/gtest.h>

#include "platform/utf8.h"
#include "search/code_converter.h"
#include "store/text_characters.h"
#include "tools/builder/page_text.h"

namespace {

std::vector<std::uint32_t> ThroughTheEngine(const std::string& utf8) {
    const std::u16string units = platform::Utf8ToU16(utf8);
    std::vector<std::uint32_t> points(units.size());
    const char16_t* src = units.data();
    std::uint32_t* dst = points.data();
    CCodeConverter::Utf16ToUtf32(&src, units.data() + units.size(), &dst,
                                 points.data() + points.size(), CCodeConverter::kLenient);
    std::vector<std::uint32_t> out;
    for (const std::uint32_t* p = points.data(); p != dst; ++p)
        if (IsTextCharacter(*p)) out.push_back(*p);
    return out;
}

TEST(PageText, IndexedCharactersAsTheEngineDecodesThem) {
    const std::string cases[] = {
        "",
        "abc &amp; 123",
        "子曰：學而時習之",
        "問，何？答！（注）「引」，ＡＢ１２",    // full-width punctuation, letters and digits
        "𠀀𪛟丽あヶ\xEE\x80\x80\xEF\xBF\xBF",  // each ID range, private use, U+FFFF
        "\xC0\x80 \xC1\xBF",                    // overlong two-byte forms
        "\xE0\x80\x80 \xED\xA0\x80 \xED\xBF\xBF",  // overlong, encoded surrogates
        "\xF4\x90\x80\x80 \xF5\x80\x80\x80",      // beyond U+10FFFF
        "\xE4\xB8",                               // cut short at the end
        "\xE4\xB8\x41 \x80\xBF \xFF",             // cut short, stray continuations
        "\xF0\xA0\x80",                           // four-byte form cut short
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::vector<std::uint32_t> actual = {7};  // appended to, not replaced
        AppendIndexedCharacters(text, actual);
        std::vector<std::uint32_t> expected = {7};
        for (std::uint32_t cp : ThroughTheEngine(text)) expected.push_back(cp);
        EXPECT_EQ(actual, expected);
    }
}

}  // namespace
