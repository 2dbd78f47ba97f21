// The reading session without windows: reading commands and their rules,
// the slider kept inside its volume, result pages in alternating files, the
// result list's paging and the search form's run. Everything is reached
// through the session's operations and read through its getters.
#include <sys/resource.h>

#include <csignal>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/paths.h"
#include "reader/contents_listing.h"
#include "reader/reading_session.h"
#include "reader/temp_folder.h"
#include "search/keyword_search.h"
#include "search/mini_data_set.h"
#include "search/notifier.h"
#include "search/result_links.h"
#include "testlib/contents_fixture.h"
#include "testlib/message_recorder.h"

namespace {

// Records where the view is sent, as "file#anchor" without the folder.
class RecordingView : public IPageView {
public:
    void Navigate2(const std::u16string& url) override {
        std::u16string name = url.substr(url.find_last_of(u'/') + 1);
        urls.push_back(name);
    }
    std::vector<std::u16string> urls;
};

using testlib::MessageRecorder;

// Nine pages; contents slots:
//  1 経部 (category)  2 論語 (book)  3 巻一: pages 1-3   4 巻二: page 4 (one page)
//  5 孟子 (book)      6 巻三: pages 5-6
//  7 史部 (category)  8 史記 (book)  9 巻四: pages 7-9
class ReadingSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // (Each page's text stands in the cell its page number picks, as
        // the builder writes it.)
        testlib::WriteMiniDataSet(data, {u"明月光", u"明月明月", u"春風", u"故鄉", u"明月", u"白雲山", u"明月",
                                         u"山月", u"春"});
        testlib::WriteContentsFile(data, {
                                             {u"経部", 1, 1, 6, 1},
                                             {u"論語", 2, 1, 4, 1},
                                             {u"巻一", 3, 1, 3, 1},
                                             {u"巻二", 3, 4, 1, 4},
                                             {u"孟子", 2, 5, 2, 5},
                                             {u"巻三", 3, 5, 2, 5},
                                             {u"史部", 1, 7, 3, 7},
                                             {u"史記", 2, 7, 3, 7},
                                             {u"巻四", 3, 7, 3, 7},
                                         });
        // A variant file without groups: the set has its table.
        data.Write("yitizi.txt", "");
        ASSERT_TRUE(temp.Create(data.Path()));
        StartAgain();
    }

    // A new session on the same data set, as a program just started.
    void StartAgain() {
        session.reset();
        session = std::make_unique<CReadingSession>(data.Path(), temp.Path());
        ASSERT_TRUE(session->LoadContents());
        session->SetView(&view);
    }

    SearchFormOutcome Search(std::u16string keyword, int mode = 0) {
        SearchFormInput input;
        input.keywordBox = {KeywordBoxValue::kValue, std::move(keyword)};
        input.matchMode = mode;
        return session->Search(input);
    }

    testlib::TempDir data;
    CTempFolder temp;
    RecordingView view;
    std::unique_ptr<CReadingSession> session;
};

// Where the reader is: the volume's slot and page, the result page's hits
// and the hit at; the file of the result page last shown.
struct Position {
    Position(int record = 0, int page = 0, int hits = 0, int hit = 0, std::u16string resultFile = {})
        : record(record), page(page), hits(hits), hit(hit), resultFile(std::move(resultFile)) {}
    int record, page, hits, hit;
    std::u16string resultFile;
    bool operator==(const Position&) const = default;
};

Position Where(const CReadingSession& session) {
    const std::u16string& path = session.ResultFile();
    return {session.CurrentVolume(), session.CurrentPage(), session.PageHits(), session.CurrentHit(),
            path.substr(path.find_last_of(u'/') + 1)};
}

TEST_F(ReadingSessionTest, ReadingCommandsFollowTheirRules) {
    using C = ReaderCommand;
    using R = ReaderChange;
    const ReaderChanges kPage = R::kPosition | R::kView;
    // The reader gets to `before` as a user would: a volume chosen, the
    // slider moved, then (for hits) the OR search 明 月 and page 1, whose
    // 明月明月 holds four hits, with F3 pressed `hit` times.
    struct Case {
        const char* what;
        Position before;
        C command;
        std::optional<ReaderChanges> changes;  // nothing: disabled
        Position after;                        // as before when disabled
        std::vector<std::u16string> urls;
    };
    const Case cases[] = {
        {"first page: no previous page", {3, 1}, C::kPrevPage, {}, {3, 1}, {}},
        {"first page: next page", {3, 1}, C::kNextPage, kPage, {3, 2}, {u"windows.html"}},
        {"last page: no next page", {3, 3}, C::kNextPage, {}, {3, 3}, {}},
        {"last page: previous page", {3, 3}, C::kPrevPage, kPage, {3, 2}, {u"windows.html"}},
        {"one-page volume: no next page", {4, 4}, C::kNextPage, {}, {4, 4}, {}},
        {"one-page volume: no previous page", {4, 4}, C::kPrevPage, {}, {4, 4}, {}},
        {"no volume yet: no page", {0, 0}, C::kNextPage, {}, {0, 0}, {}},
        {"no volume yet: no volume", {0, 0}, C::kNextVolume, {}, {0, 0}, {}},
        {"first volume: no previous volume", {3, 2}, C::kPrevVolume, {}, {3, 2}, {}},
        {"next volume, same book", {3, 2}, C::kNextVolume, kPage | R::kVolume | R::kTreeForward, {4, 4},
         {u"windows.html"}},
        {"next volume skips books and categories", {6, 6}, C::kNextVolume, kPage | R::kVolume | R::kTreeForward,
         {9, 7}, {u"windows.html"}},
        {"last volume: no next volume", {9, 8}, C::kNextVolume, {}, {9, 8}, {}},
        {"previous volume", {9, 8}, C::kPrevVolume, kPage | R::kVolume | R::kTreeBackward, {6, 5},
         {u"windows.html"}},
        {"hit 0 of 4: no previous hit", {3, 1, 4, 0, u"windows1.html"}, C::kPrevHit, {},
         {3, 1, 4, 0, u"windows1.html"}, {}},
        {"hit 0 of 4: next hit", {3, 1, 4, 0, u"windows1.html"}, C::kNextHit, R::kView,
         {3, 1, 4, 1, u"windows1.html"}, {u"windows1.html#0001"}},
        {"hit 2 of 4: next hit", {3, 1, 4, 2, u"windows1.html"}, C::kNextHit, R::kView,
         {3, 1, 4, 3, u"windows1.html"}, {u"windows1.html#0003"}},
        {"hit 3 of 4: no next hit", {3, 1, 4, 3, u"windows1.html"}, C::kNextHit, {},
         {3, 1, 4, 3, u"windows1.html"}, {}},
        {"hit 3 of 4: previous hit", {0, 0, 4, 3, u"windows1.html"}, C::kPrevHit, R::kView,
         {0, 0, 4, 2, u"windows1.html"}, {u"windows1.html#0002"}},
        {"no result page: no hit", {3, 1}, C::kNextHit, {}, {3, 1}, {}},
        {"no result: no report", {3, 1}, C::kHitDistribution, {}, {3, 1}, {}},
        {"a result: the report", {3, 1, 4, 0, u"windows1.html"}, C::kHitDistribution, R::kView,
         {3, 1, 4, 0, u"windows1.html"}, {u"distribution.html"}},
    };
    for (const Case& c : cases) {
        StartAgain();
        if (c.before.record) {
            ASSERT_TRUE(session->SelectVolume(c.before.record)) << c.what;
            ASSERT_EQ(session->ChooseSliderPage(c.before.page), c.before.page) << c.what;
        }
        if (c.before.hits) {
            Search(u"明 月", 1);
            ASSERT_TRUE(session->ShowResultPage(1)) << c.what;
            for (int i = 0; i < c.before.hit; ++i) ASSERT_TRUE(session->Run(C::kNextHit)) << c.what;
        }
        ASSERT_EQ(Where(*session), c.before) << c.what;
        view.urls.clear();
        EXPECT_EQ(session->IsEnabled(c.command), c.changes.has_value()) << c.what;
        EXPECT_EQ(session->Run(c.command), c.changes) << c.what;
        EXPECT_EQ(Where(*session), c.after) << c.what;
        EXPECT_EQ(view.urls, c.urls) << c.what;
    }
}

TEST_F(ReadingSessionTest, VolumeCommandsRunWhileDisabledTellTheUser) {
    MessageRecorder recorder;
    session->SelectVolume(9);
    view.urls.clear();
    EXPECT_FALSE(session->Execute(ReaderCommand::kNextVolume).Any());
    EXPECT_EQ(session->CurrentVolume(), 9);
    session->SelectVolume(3);
    view.urls.clear();
    EXPECT_FALSE(session->Execute(ReaderCommand::kPrevVolume).Any());
    EXPECT_EQ(session->CurrentVolume(), 0);  // the search ran past the first slot
    EXPECT_EQ(recorder.messages, (std::vector<std::u16string>{kLastVolumeMessage, kFirstVolumeMessage}));
    EXPECT_TRUE(view.urls.empty());
}

TEST_F(ReadingSessionTest, ChoosingAContentsItemSetsTheRangeAndReadsAVolume) {
    using R = ReaderChange;
    EXPECT_EQ(session->ChooseContentsItem(2, u"経部\\論語", false), ReaderChanges(R::kRange));
    EXPECT_EQ(session->Form().ScopeRecord(), 2);
    EXPECT_EQ(session->Form().ScopePath(), u"経部\\論語");
    EXPECT_EQ(Where(*session), Position{});
    EXPECT_TRUE(view.urls.empty());
    EXPECT_EQ(session->ChooseContentsItem(6, u"経部\\孟子\\巻三", true),
              R::kRange | R::kVolume | R::kPosition | R::kView);
    EXPECT_EQ(Where(*session), (Position{6, 5}));
    EXPECT_EQ(session->CurrentPages()->last, 6);
    EXPECT_EQ(view.urls, std::vector<std::u16string>{u"windows.html"});
    // A slot holding no record changes nothing.
    EXPECT_FALSE(session->ChooseContentsItem(10, u"x", true).Any());
    EXPECT_EQ(session->Form().ScopeRecord(), 6);
}

TEST_F(ReadingSessionTest, PageIndicatorAndTheSliderStayInsideTheVolume) {
    EXPECT_EQ(PageIndicator(5000, 13), u"5000/13");
    EXPECT_EQ(session->ChooseSliderPage(3), std::nullopt);  // no volume: nothing
    EXPECT_EQ(session->CurrentPages(), std::nullopt);
    // A one-page volume's slider may report first + 1: the page stays.
    ASSERT_TRUE(session->SelectVolume(4));
    EXPECT_EQ(session->ChooseSliderPage(5), 4);
    EXPECT_EQ(session->CurrentPage(), 4);
    EXPECT_EQ(session->CurrentIndicator(), u"9/4");
    ASSERT_TRUE(session->SelectVolume(9));
    EXPECT_EQ(session->ChooseSliderPage(8), 8);
    EXPECT_EQ(session->ChooseSliderPage(0), 7);
}

TEST_F(ReadingSessionTest, ResultPagesAlternateBetweenTwoFilesAndHitsComeBackAfterAContentsPage) {
    ASSERT_EQ(Search(u"明月").kind, SearchFormOutcome::Kind::kSearched);
    ASSERT_TRUE(session->ShowResultPage(3));
    ASSERT_TRUE(session->ShowResultPage(0));
    ASSERT_TRUE(session->ShowResultPage(1));  // 明月明月: two hits
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows1.html#0000", u"windows2.html#0000",
                                                       u"windows1.html#0000"}));
    EXPECT_EQ(session->PageHits(), 2);
    EXPECT_EQ(session->CurrentHit(), 0);

    // A page from the contents, then F3: back to the result file.
    session->SelectVolume(3);
    view.urls.clear();
    ASSERT_TRUE(session->Run(ReaderCommand::kNextHit));
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows1.html#0001"}));
    // A new search resets only the current hit.
    Search(u"明月");
    EXPECT_EQ(session->CurrentHit(), 0);
    EXPECT_EQ(session->PageHits(), 2);
}

// Every row's hits are its result page's stops: F3 visits each hit once,
// for literal, wildcard and two-word keywords alike.
TEST_F(ReadingSessionTest, EveryRowsHitsAreItsPagesStops) {
    for (const char16_t* keyword : {u"月", u"明*月", u"明?明", u"山*光", u"明月 月"}) {
        for (int mode : {0, 1}) {
            ASSERT_EQ(Search(keyword, mode).kind, SearchFormOutcome::Kind::kSearched);
            for (const SearchNodeTag& row : session->Paging().VisibleRows()) {
                SCOPED_TRACE(std::to_string(row.pageIndex) + (mode ? " or" : " and"));
                ASSERT_TRUE(session->ShowResultPage(row.pageIndex));
                EXPECT_GT(row.hitCount, 0);
                EXPECT_EQ(session->PageHits(), row.hitCount);
                view.urls.clear();
                while (session->Run(ReaderCommand::kNextHit)) {}
                EXPECT_EQ(view.urls.size(), static_cast<std::size_t>(row.hitCount - 1));
            }
        }
    }
}

// Lets files grow to `bytes` only while it lives: a longer write fails as
// on a full disk (EFBIG instead of the signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int);
};

TEST_F(ReadingSessionTest, AFailedPageWriteShowsNothingAndTellsTheUserOnce) {
    Search(u"明月");
    MessageRecorder recorder;
    {
        FileSizeLimit limit(10);  // a page is longer: it would be cut
        EXPECT_FALSE(session->ShowPage(3, true, 1));
        EXPECT_FALSE(session->ShowResultPage(0));
    }
    EXPECT_TRUE(view.urls.empty());
    EXPECT_EQ(Where(*session), Position{});
    // A page file that cannot even be created.
    std::filesystem::remove(session->PageFile());
    std::filesystem::create_directory(session->PageFile());
    EXPECT_FALSE(session->ShowPage(3, true, 1));
    EXPECT_TRUE(view.urls.empty());
    ASSERT_EQ(recorder.messages.size(), 1u);  // once per run
    EXPECT_NE(recorder.messages[0].find(u"windows.html"), std::u16string::npos);

    // No private folder at all: no page, no result page, hit state kept.
    CReadingSession homeless(data.Path(), {});
    homeless.LoadContents();
    homeless.SetView(&view);
    EXPECT_FALSE(homeless.ShowPage(3, true, 1));
    EXPECT_FALSE(homeless.ShowResultPage(0));
    EXPECT_TRUE(view.urls.empty());
}

TEST_F(ReadingSessionTest, APageThatCannotBeShownSaysWhy) {
    auto shown = [&] {
        std::ifstream in(session->PageFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Bytes that are no UTF-8 page (every stored byte 0xFF).
    const auto content = data.Path() / "Index-fl.cnt";
    const auto size = std::filesystem::file_size(content);
    data.Write("Index-fl.cnt", std::string(size, '\xFF'));
    EXPECT_FALSE(session->ShowPage(3, true, 1));
    EXPECT_NE(shown().find("記録 0 の頁は読めましたが、UTF-8 の頁になっていません。"), std::string::npos);
    // A record that points past the end of the content file.
    data.Write("Index-fl.cnt", std::string(2, '\x5A'));
    EXPECT_FALSE(session->ShowPage(9, true, 1));
    EXPECT_NE(shown().find("記録 6 の頁は本文ファイルの外を指しています。"), std::string::npos);
    // A page directory that can no longer be read.
    std::filesystem::resize_file(data.Path() / "Index-fl.h", CFileList::kHeaderSize + 10);
    EXPECT_FALSE(session->ShowPage(6, true, 1));
    EXPECT_NE(shown().find("頁 5 を探す途中で頁の目録ファイルを読めませんでした。"), std::string::npos);
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows.html", u"windows.html", u"windows.html"}));
    // Its result page says so too, instead of an empty file.
    Search(u"明月");
    ASSERT_TRUE(session->ShowResultPage(6));
    EXPECT_EQ(session->PageHits(), 0);
    std::ifstream in(temp.Path() / "windows1.html", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("記録 6 の頁を読めません。"), std::string::npos);
}

TEST_F(ReadingSessionTest, ADamagedContentsFileIsToldWhileItsSoundPartShows) {
    EXPECT_EQ(session->ContentsDamageMessage(), u"");
    // A book whose range runs past the store's nine pages, and half a record.
    testlib::WriteContentsFile(data, {{u"経部", 1, 1, 9, 1}, {u"論語", 2, 1, 40, 1}});
    std::string bytes;
    platform::ReadWholeFile(data.Path() / "dwtk.dir", bytes);
    data.Write("dwtk.dir", bytes + std::string(10, '\0'));
    CReadingSession damaged(data.Path(), temp.Path());
    ASSERT_TRUE(damaged.LoadContents());
    EXPECT_EQ(damaged.Contents().m_records[2].docNo, 9);
    EXPECT_EQ(damaged.ContentsDamageMessage(),
              u"目録ファイル「" + platform::PathToU16(data.Path() / "dwtk.dir") +
                  u"」は壊れています。本文にない頁を指す記録 1 件は本文の頁までに切りました。"
                  u"末尾の 10 バイトは記録の途中で切れています。読めた項目だけを目録に示します。");
}

// --- The search form ---

TEST_F(ReadingSessionTest, SearchRunMessagesAndKeywords) {
    MessageRecorder recorder;
    auto run = [&](std::u16string text, KeywordBoxValue::State state = KeywordBoxValue::kValue) {
        SearchFormInput input;
        input.keywordBox = {state, std::move(text)};
        return session->Search(input);
    };
    session->ChooseContentsItem(2, u"経部\\論語", false);  // pages 1-4
    SearchFormOutcome outcome = run(u"明月　光");  // an ideographic space between the words
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kSearched);
    EXPECT_EQ(session->Form().Keyword(), u"明月\u3000光");
    EXPECT_EQ(outcome.summary, u"全部で 1 頁で、2 箇所でした。");

    outcome = run(u"明月");
    EXPECT_EQ(outcome.summary, u"全部で 2 頁で、3 箇所でした。");  // pages 1 and 2; 5 and 7 lie outside
    const auto rows = session->Paging().Rows();

    // Empty keyword: a message, the previous keyword back, results kept.
    outcome = run(u"");
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kEmptyKeyword);
    EXPECT_FALSE(outcome.endSteps);
    EXPECT_EQ(session->Form().Keyword(), u"明月");
    EXPECT_EQ(session->Paging().Rows().size(), rows.size());

    // Spaces alone are an empty keyword too.
    outcome = run(u" 　 ");
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kEmptyKeyword);
    EXPECT_EQ(session->Form().Keyword(), u"明月");

    // A form without a range (no contents item has slot 0): a message,
    // nothing searched, the end steps run.
    {
        CSearchForm form;
        form.ChooseRange(0, u"");
        CIndex index;
        CResultPaging paging;
        ReadingState reading;
        SearchFormInput input;
        input.keywordBox = {KeywordBoxValue::kValue, u"春"};
        outcome = form.RunSearch(input, index, session->Contents(), paging, reading);
        EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kNoRange);
        EXPECT_TRUE(outcome.endSteps);
    }

    // A keyword element without a value: nothing at all.
    outcome = run(u"", KeywordBoxValue::kNoValue);
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kAbandoned);
    EXPECT_FALSE(outcome.endSteps);

    EXPECT_EQ(recorder.messages, (std::vector<std::u16string>{CSearchForm::kEmptyKeywordMessage,
                                                               CSearchForm::kEmptyKeywordMessage,
                                                               CSearchForm::kNoRangeMessage}));
}

TEST_F(ReadingSessionTest, ARefusedKeywordSaysWhyOnceAndLeavesTheLastResultAsItWas) {
    SearchFormInput accepted;
    accepted.keywordBox = {KeywordBoxValue::kValue, u"明月"};
    accepted.variants = false;
    ASSERT_EQ(session->Search(accepted).kind, SearchFormOutcome::Kind::kSearched);
    auto pagesListed = [&] {
        std::vector<std::uint32_t> pages;
        for (const ResultRow& row : session->Paging().Rows().AllRows()) pages.push_back(row.page);
        return pages;
    };
    const std::vector<std::uint32_t> listed = pagesListed();
    ASSERT_EQ(listed.size(), 3u);  // pages 1, 2 and 5 of 経部
    ASSERT_TRUE(session->ShowResultPage(static_cast<std::int32_t>(listed[1])));  // two hits
    session->Run(ReaderCommand::kNextHit);
    const Position before = Where(*session);
    ASSERT_EQ(before.hit, 1);

    const struct {
        std::u16string keyword;
        std::u16string named;  // how the message names the first character refused
    } cases[] = {
        {u"明a", u"半角の文字「a」"},
        {u"明月\n", u"改行"},  // pasted with its line end
        {u"2024", u"半角の文字「2」"},
        {u"明\t月", u"タブ"},
        {u"明\u00a0月", u"見えない文字（U+00A0）"},
        {u"café", u"半角の文字「c」"},
    };
    for (const auto& c : cases) {
        MessageRecorder recorder;
        SearchFormInput input;
        input.keywordBox = {KeywordBoxValue::kValue, c.keyword};
        input.matchMode = 1;
        input.variants = true;  // other options than the last search's
        const SearchFormOutcome outcome = session->Search(input);
        EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kRefused);
        EXPECT_FALSE(outcome.endSteps);  // the controls keep what was typed
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], CSearchForm::RefusalMessage(c.keyword));
        EXPECT_NE(recorder.messages[0].find(u"キーワードに" + c.named + u"が含まれている"), std::u16string::npos);
        EXPECT_EQ(session->Form().Keyword(), u"明月");
        EXPECT_EQ(session->Form().MatchMode(), 0);
        EXPECT_FALSE(session->Form().Variants());
        EXPECT_EQ(pagesListed(), listed);
        EXPECT_EQ(Where(*session), before);
    }
    // The result page shown afterwards is marked with the last keyword.
    ASSERT_TRUE(session->ShowResultPage(static_cast<std::int32_t>(listed[1])));
    EXPECT_EQ(session->PageHits(), 2);
    EXPECT_EQ(session->History().Entries().size(), 1u);

    // Searchable keywords and the empty one have no reason to give.
    for (std::u16string_view keyword : {u"明月", u"明 *月?", u"", u"  ", u"ＡＢ"})
        EXPECT_EQ(CSearchForm::RefusalMessage(keyword), u"");
}

TEST_F(ReadingSessionTest, TheSearchRangeIsNamedFromTheStart) {
    // Before any choice the form searches slot 1, the first record.
    EXPECT_EQ(session->Form().ScopeRecord(), 1);
    EXPECT_EQ(session->Form().ScopePath(), u"経部");
    EXPECT_EQ(Search(u"明月").summary, u"全部で 3 頁で、4 箇所でした。");  // pages 1, 2 and 5; 7 lies outside
    session->ChooseContentsItem(7, u"史部", false);
    EXPECT_EQ(session->Form().ScopePath(), u"史部");

    // No contents: every page is searched, and the name says so.
    std::filesystem::remove(data.Path() / "dwtk.dir");
    CReadingSession bare(data.Path(), temp.Path());
    EXPECT_FALSE(bare.LoadContents());
    EXPECT_EQ(bare.Form().ScopePath(), CReadingSession::kWholeRangeName);
    EXPECT_EQ(bare.ContentsMissingMessage(), u"目録ファイル「" + platform::PathToU16(data.Path() / "dwtk.dir") +
                                                 u"」を読めません。目録は空のまま、検索は全頁で行います。");
}

TEST_F(ReadingSessionTest, AMissingVariantFileIsToldOnceAtTheFirstSearchWithVariants) {
    std::filesystem::remove(data.Path() / "yitizi.txt");
    StartAgain();
    MessageRecorder recorder;
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"明月"};
    input.variants = false;
    session->Search(input);
    EXPECT_TRUE(recorder.messages.empty());
    input.variants = true;
    session->Search(input);
    session->Search(input);
    EXPECT_EQ(recorder.messages, std::vector<std::u16string>{CReadingSession::kNoVariantsMessage});
    EXPECT_EQ(session->Paging().Rows().size(), 3u);  // the search itself ran
}

TEST_F(ReadingSessionTest, SearchRangeNamesRowsAndOrdersThemByPageNumber) {
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"月"};
    input.variants = false;
    session->ChooseContentsItem(1, u"経部", false);
    session->Search(input);
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string, int>> shown;
    for (const SearchNodeTag& row : NameRows(session->Paging().Rows().AllRows()))
        shown.emplace_back(row.category, row.bookName, row.volumeName, row.pageNo);
    using T = std::tuple<std::u16string, std::u16string, std::u16string, int>;
    EXPECT_EQ(shown, (std::vector<T>{T{u"経部", u"論語", u"巻一", 1}, T{u"経部", u"論語", u"巻一", 2},
                                     T{u"経部", u"孟子", u"巻三", 5}}));
    EXPECT_FALSE(session->Form().Variants());

    // The text part radios re-open the data set; a failed open leaves it
    // closed and says so.
    MessageRecorder recorder;
    session->ChooseTextPart(TextPart::kMainText);
    EXPECT_TRUE(session->Index().IsOpen());
    EXPECT_EQ(session->Form().Part(), TextPart::kMainText);
    std::filesystem::remove(data.Path() / "Index_desc-idx.h");
    session->ChooseTextPart(TextPart::kAnnotations);
    EXPECT_FALSE(session->Index().IsOpen());
    EXPECT_EQ(session->Form().Part(), TextPart::kAnnotations);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], std::u16string(CIndex::kOpenFailedMessage) + u"\n" +
                                        session->Index().GetOpenFailure().Describe());
    EXPECT_EQ(session->Index().GetOpenFailure().file.filename(), "Index_desc-idx.h");
}

// Contents of 200,010 entries, ten categories of 1,000 books of 19
// one-page volumes, past what 16 bits count: a range chosen in the tree far
// past slot 65,535 searches its own pages (a slot cut to 16 bits would
// search another book's) and names them by its own entries; a volume's link
// in the report opens that volume's result page.
TEST(ReadingSessionLargeContents, ARangePastSixteenBitsScopesTheSearch) {
    const std::vector<int> books(10, 1000);
    constexpr int kVolumes = 19;
    testlib::TempDir data;
    std::vector<std::u16string> texts(190000, u"乙");
    for (std::size_t k = 0; k < texts.size(); k += 3) texts[k] = u"甲乙";
    testlib::WriteMiniDataSet(data, texts);
    testlib::WriteContentsFile(data, testlib::GeneratedContents(books, kVolumes));
    data.Write("yitizi.txt", "");
    CTempFolder temp;
    ASSERT_TRUE(temp.Create(data.Path()));
    CReadingSession session(data.Path(), temp.Path());
    ASSERT_TRUE(session.LoadContents());
    RecordingView view;
    session.SetView(&view);
    ASSERT_EQ(session.Contents().m_nRecordCount, 200011);
    // The listing, written a block at a time, holds every record's line.
    std::ostringstream listing;
    session.WriteContentsListing(listing);
    std::string lines;
    for (int slot = 1; slot < 200011; ++slot) lines += ContentsListingLine(session.Contents().m_records[slot]);
    EXPECT_TRUE(listing.str() == lines);

    // 部8 > 書512: its first page and slot, from the rule that made it.
    const std::uint32_t first = (7 * 1000 + 511) * kVolumes;
    const testlib::GeneratedPlace book = testlib::GeneratedPlaceOf(books, kVolumes, first);
    ASSERT_GT(book.bookSlot, 65535);  // cut to 16 bits: slot 19,157, a volume of 部1
    EXPECT_TRUE(session.ChooseContentsItem(book.bookSlot, u"部8\\書512", false).Has(ReaderChange::kRange));
    EXPECT_EQ(session.Form().ScopeRecord(), book.bookSlot);

    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"甲"};
    const SearchFormOutcome outcome = session.Search(input);
    std::vector<std::uint32_t> want;
    for (std::uint32_t k = first; k < first + kVolumes; ++k)
        if (k % 3 == 0) want.push_back(k);
    EXPECT_EQ(outcome.summary, CSearchForm::Summary(want.size(), static_cast<std::int64_t>(want.size())));
    const ResultRows rows = session.Paging().Rows().AllRows();
    std::vector<std::uint32_t> listed;
    for (const ResultRow& row : rows) {
        listed.push_back(row.page);
        const SearchNodeTag named = NameRow(row);
        EXPECT_EQ(named.category, u"部8");
        EXPECT_EQ(named.bookName, u"書512");
        const std::string volume = std::to_string(row.page - first + 1);
        EXPECT_EQ(named.volumeName, u"巻" + std::u16string(volume.begin(), volume.end()));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, want);

    // The report's link of the last of them opens its page with the hit.
    const int volumeSlot = testlib::GeneratedPlaceOf(books, kVolumes, want.back()).volumeSlot;
    ASSERT_TRUE(session.FirstRowOfVolume(volumeSlot).has_value());
    const std::string link = VolumeLink(volumeSlot);
    EXPECT_TRUE(session.FollowResultLink(std::u16string(link.begin(), link.end())));
    EXPECT_EQ(view.urls.back(), u"windows1.html#0000");
    EXPECT_EQ(session.PageHits(), 1);
}

// --- Paging ---

// Rows of pages 1..n in a volume whose page numbers are the page indexes.
ResultRows Rows(int n) {
    static ContentsNodeTag volume = [] {
        ContentsNodeTag v;
        v.level = 3;
        v.docID = 1;
        v.docNo = 100000;
        return v;
    }();
    ResultRows rows(n);
    for (int i = 0; i < n; ++i) rows[i] = {static_cast<std::uint32_t>(i + 1), 0, {nullptr, nullptr, &volume}};
    return rows;
}

TEST(ResultPaging, ListPagesAndThePagingRow) {
    struct Case {
        int rows;
        int page;  // the list page gone to
        int first, count;  // rows shown: first pageNo and how many
        PagingControls controls;
    };
    const Case cases[] = {
        {250, 1, 1, 100, {false, true, false, u"1", u"/3"}},
        {250, 3, 201, 50, {true, false, false, u"3", u"/3"}},
        {250, 2, 101, 100, {true, true, false, u"2", u"/3"}},
        {100, 1, 1, 100, {false, false, true, u"1", u"/1"}},
        {101, 2, 101, 1, {true, false, false, u"2", u"/2"}},
    };
    for (const Case& c : cases) {
        CResultPaging paging;
        paging.SetResults(Rows(c.rows));
        while (paging.CurrentPage() < c.page) ASSERT_TRUE(paging.NextPage());
        EXPECT_EQ(paging.VisibleRows().size(), static_cast<std::size_t>(c.count)) << c.rows;
        EXPECT_EQ(paging.VisibleRows().front().pageNo, c.first) << c.rows;
        EXPECT_EQ(paging.Controls(), c.controls) << c.rows << " " << c.page;
    }
    CResultPaging none;
    none.SetResults(ResultRows{});
    EXPECT_EQ(none.PageCount(), 0);
    EXPECT_EQ(none.CurrentPage(), 0);
    EXPECT_FALSE(none.HasPagingRow());
    EXPECT_TRUE(none.VisibleRows().empty());
    EXPECT_FALSE(none.NextPage() || none.PreviousPage());
}

TEST(ResultPaging, TypedPages) {
    using T = CResultPaging::TypedPage;
    struct Case {
        const char16_t* typed;
        T expected;
        int pageAfter;
    };
    const Case cases[] = {
        {u"4", T::kRejected, 2},  {u"0", T::kRejected, 2},  {u"-1", T::kRejected, 2},
        {u"", T::kRejected, 2},   {u"abc", T::kRejected, 2}, {u"2", T::kUnchanged, 2},
        {u" 3x", T::kChanged, 3}, {u"+1", T::kChanged, 1},
        {u"18446744073709551617", T::kRejected, 2},  // 2^64 + 1 must not wrap to 1
        {u"4294967297", T::kRejected, 2},            // 2^32 + 1 neither
    };
    for (const Case& c : cases) {
        CResultPaging paging;
        paging.SetResults(Rows(250));
        ASSERT_TRUE(paging.NextPage());
        const auto at = &c - cases;
        EXPECT_EQ(paging.GoToTypedPage(c.typed), c.expected) << "case " << at;
        EXPECT_EQ(paging.CurrentPage(), c.pageAfter) << "case " << at;
    }
    EXPECT_EQ(ParseTypedPage(u"2147483647"), 2147483647);
    EXPECT_EQ(ParseTypedPage(u"2147483648"), std::nullopt);
}

}  // namespace
