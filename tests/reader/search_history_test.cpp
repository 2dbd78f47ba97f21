// The reader's past searches: order, duplicates, the cap, stepping with Up
// and Down, and the profile values.
#include <gtest/gtest.h>

#include "reader/search_history.h"

namespace {

// Fields go in the order keyword, match mode, part, variants. The defaults give mode 0, part 0 and
// variants on.
PastSearch Search(const char16_t* keyword, int mode = 0, int part = 0, bool variants = true) {
    return PastSearch{keyword, mode, part, variants};
}

// Flattens the entries to their keywords so that order and contents can be checked in one
// comparison.
std::vector<std::u16string> Keywords(const CSearchHistory& history) {
    std::vector<std::u16string> keywords;
    for (const PastSearch& e : history.Entries()) keywords.push_back(e.keyword);
    return keywords;
}

}  // namespace

TEST(SearchHistory, NewestFirstARepeatMovesToTheFrontWithItsNewOptionsAndThirtyAtMost) {
    CSearchHistory history;
    // Repeating 明月 with other options moves it to the front and stores the new options. The empty
    // keyword is not stored.
    history.Remember(Search(u"明月"));
    history.Remember(Search(u"長安"));
    history.Remember(Search(u"明月", 1, 2, false));
    history.Remember(Search(u""));
    EXPECT_EQ(Keywords(history), (std::vector<std::u16string>{u"明月", u"長安"}));
    EXPECT_EQ(history.Entries()[0], Search(u"明月", 1, 2, false));
    // Forty distinct one-character keywords follow. Only the newest kMaxEntries survive: indexes
    // 10 through 39, so 明月 and 長安 are pushed out.
    for (int i = 0; i < 40; ++i) history.Remember(Search(std::u16string(1, static_cast<char16_t>(u'一' + i)).c_str()));
    ASSERT_EQ(history.Entries().size(), CSearchHistory::kMaxEntries);
    EXPECT_EQ(history.Entries().front().keyword, std::u16string(1, static_cast<char16_t>(u'一' + 39)));
    EXPECT_EQ(history.Entries().back().keyword, std::u16string(1, static_cast<char16_t>(u'一' + 10)));
}

TEST(SearchHistory, UpAndDownStepThroughAndGiveBackWhatWasTyped) {
    CSearchHistory history;
    // With no entries, Older gives nothing.
    EXPECT_FALSE(history.Older(u"x"));
    history.Remember(Search(u"月"));
    history.Remember(Search(u"花", 1));
    // The first Older of a walk saves its argument as the draft. The arguments of later Older
    // calls are ignored.
    auto step = history.Older(u"春");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->keyword, u"花");
    EXPECT_EQ(step->options, Search(u"花", 1));
    EXPECT_EQ(history.Older(u"ignored")->keyword, u"月");
    EXPECT_FALSE(history.Older(u"ignored"));  // the oldest: stays
    // Newer returns 花 here, which shows that the failed Older at the oldest entry did not move the
    // position.
    EXPECT_EQ(history.Newer()->keyword, u"花");
    step = history.Newer();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->keyword, u"春");  // back to the draft, options untouched
    // The draft comes back without options, so the search box keeps its current ones.
    EXPECT_FALSE(step->options);
    EXPECT_FALSE(history.Newer());
    history.Older(u"");
    // ResetStep drops the walk, so the next Older starts again from the newest entry.
    history.ResetStep();
    EXPECT_EQ(history.Older(u"")->keyword, u"花");
}

TEST(SearchHistory, ProfileValuesRoundTripAndBadOnesAreSkipped) {
    const PastSearch search = Search(u"明\t月 𠀀", 1, 2, false);
    const std::string value = CSearchHistory::EncodeEntry(search);
    EXPECT_EQ(CSearchHistory::DecodeEntry(value), search);
    // Each bad value is empty, has an empty keyword, has an out-of-range number in one of the
    // first three fields, uses spaces instead of tabs, or has a newline in the keyword.
    for (const char* bad : {"", "0\t0\t1\t", "2\t0\t1\tx", "0\t3\t1\tx", "0\t0\t7\tx", "0 0 1 x", "0\t0\t1\ta\nb"})
        EXPECT_FALSE(CSearchHistory::DecodeEntry(bad)) << bad;
    // Values load in list order and unreadable ones are skipped. For a repeated keyword the first
    // value wins: 月 keeps mode 0 and the later 月 with mode 1 is dropped.
    const CSearchHistory history = CSearchHistory::FromValues(
        {CSearchHistory::EncodeEntry(Search(u"月")), "garbage", CSearchHistory::EncodeEntry(Search(u"花")),
         CSearchHistory::EncodeEntry(Search(u"月", 1))});
    EXPECT_EQ(Keywords(history), (std::vector<std::u16string>{u"月", u"花"}));
    EXPECT_EQ(history.Entries()[0].matchMode, 0);
}
