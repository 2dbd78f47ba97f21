/*
 * Checks that the result summary sentence, in both UTF-8 and UTF-16, shows page and hit counts as
 * plain decimal digits, from zero up to the largest 64-bit value.
 */
#include "search/result_summary.h"

#include <gtest/gtest.h>

namespace {

// Plain decimal digits, no separators, in both forms.
TEST(ResultSummary, Sentence) {
    const struct {
        std::uint64_t pages, hits;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {0, 0, "全部で 0 頁で、0 箇所でした。", u"全部で 0 頁で、0 箇所でした。"},
        {65609, 76703, "全部で 65609 頁で、76703 箇所でした。", u"全部で 65609 頁で、76703 箇所でした。"},
        {1, 18446744073709551615u, "全部で 1 頁で、18446744073709551615 箇所でした。",
         u"全部で 1 頁で、18446744073709551615 箇所でした。"},
    };
    // Each case gives one count pair to both functions and checks each against its own expected
    // text.
    for (const auto& c : cases) {
        EXPECT_EQ(ResultSummaryUtf8(c.pages, c.hits), c.utf8);
        EXPECT_EQ(ResultSummary(c.pages, c.hits), c.utf16);
    }
}

}  // namespace
