#include "store/html_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscape, Utf8ByQuotes) {
    const struct {
        std::string_view text;
        HtmlQuotes quotes;
        std::string expected;
    } cases[] = {
        {"", HtmlQuotes::kBoth, ""},
        {"明月", HtmlQuotes::kBoth, "明月"},
        {"a&b<c>d", HtmlQuotes::kNone, "a&amp;b&lt;c&gt;d"},
        {"\"x\" 'y'", HtmlQuotes::kNone, "\"x\" 'y'"},
        {"\"x\" 'y'", HtmlQuotes::kDouble, "&quot;x&quot; 'y'"},
        {"\"x\" 'y'", HtmlQuotes::kBoth, "&quot;x&quot; &#39;y&#39;"},
        {"&&<<", HtmlQuotes::kBoth, "&amp;&amp;&lt;&lt;"},
        // Bytes that are not UTF-8 are copied, not judged.
        {"\xFF<\x80", HtmlQuotes::kDouble, "\xFF&lt;\x80"},
    };
    for (const auto& c : cases) {
        std::string out = "head:";
        AppendHtmlEscaped(out, c.text, c.quotes);
        EXPECT_EQ(out, "head:" + c.expected) << c.text;
    }
}

// UTF-16 is written as UTF-8 and escaped as UTF-8 is; a surrogate without
// its partner becomes U+FFFD, a pair its character.
TEST(HtmlEscape, Utf16) {
    const struct {
        std::u16string text;
        HtmlQuotes quotes;
        std::string expected;
    } cases[] = {
        {u"卷<一>&'\"", HtmlQuotes::kBoth, "卷&lt;一&gt;&amp;&#39;&quot;"},
        {u"卷<一>&'\"", HtmlQuotes::kNone, "卷&lt;一&gt;&amp;'\""},
        {u"\U00020000", HtmlQuotes::kBoth, "\xF0\xA0\x80\x80"},
        {std::u16string(u"a") + char16_t(0xD800) + u"<" + char16_t(0xDC00), HtmlQuotes::kBoth,
         "a\xEF\xBF\xBD&lt;\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        AppendHtmlEscaped(out, c.text, c.quotes);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
    // The two forms agree on well-formed text.
    std::string viaUtf8;
    AppendHtmlEscaped(viaUtf8, "卷<一>&'\"", HtmlQuotes::kDouble);
    std::vector<std::uint8_t> viaUtf16;
    AppendHtmlEscaped(viaUtf16, u"卷<一>&'\"", HtmlQuotes::kDouble);
    EXPECT_EQ(std::string(viaUtf16.begin(), viaUtf16.end()), viaUtf8);
}

}  // namespace
