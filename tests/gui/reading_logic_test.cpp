// The panel's state and rules without windows: reading commands, the slider
// kept inside its volume, result pages in alternating files, the result
// list's paging and the search form's run.
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/reading_commands.h"
#include "gui_test_env.h"
#include "panel/panel_model.h"
#include "panel/temp_folder.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "search/mini_data_set.h"
#include "search/notifier.h"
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

class RecordingActions : public ReadingActions {
public:
    void SetSliderRange(int first, int last) override { log.push_back("range " + std::to_string(first) + "-" + std::to_string(last)); }
    void SetSliderPosition(int position) override { log.push_back("pos " + std::to_string(position)); }
    void SetPageIndicator(const std::u16string& text) override { log.push_back("box " + std::string(text.begin(), text.end())); }
    void MoveTreeSelection(bool forward) override { log.push_back(forward ? "tree next" : "tree prev"); }
    std::vector<std::string> log;
};

using testlib::MessageRecorder;

// Nine pages; contents slots:
//  1 経部 (category)  2 論語 (book)  3 巻一: pages 1-3   4 巻二: page 4 (one page)
//  5 孟子 (book)      6 巻三: pages 5-6
//  7 史部 (category)  8 史記 (book)  9 巻四: pages 7-9
class PanelModelTest : public testing::Test {
protected:
    void SetUp() override {
        // (Each page's text stands in the cell its page number picks, as
        // the builder writes it.)
        testlib::WriteMiniDataSet(data, {u"明月光", u"明月明月", u"春風", u"故鄉", u"明月", u"白雲山", u"明月",
                                         u"山月", u"春"});
        guitest::WriteContents(data, {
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
        ASSERT_TRUE(temp.Create(data.Path()));
        model = std::make_unique<CPanelModel>(data.Path(), temp.Path());
        ASSERT_TRUE(model->LoadContents());
        model->m_pView = &view;
    }

    testlib::TempDir data;
    CTempFolder temp;
    RecordingView view;
    RecordingActions actions;
    std::unique_ptr<CPanelModel> model;
};

TEST_F(PanelModelTest, ReadingCommandsFollowTheirRules) {
    struct Case {
        const char* what;
        ReadingState before;
        ReadingCommand command;
        bool enabled;
        ReadingState after;  // as before when disabled
        std::vector<std::u16string> urls;
        std::vector<std::string> actions;
    };
    using C = ReadingCommand;
    const Case cases[] = {
        {"first page: no previous page", {3, 1}, C::kPrevPage, false, {3, 1}, {}, {}},
        {"first page: next page", {3, 1}, C::kNextPage, true, {3, 2}, {u"windows.html"}, {"pos 2", "box 9/2"}},
        {"last page: no next page", {3, 3}, C::kNextPage, false, {3, 3}, {}, {}},
        {"last page: previous page", {3, 3}, C::kPrevPage, true, {3, 2}, {u"windows.html"}, {"pos 2", "box 9/2"}},
        {"one-page volume: no next page", {4, 4}, C::kNextPage, false, {4, 4}, {}, {}},
        {"one-page volume: no previous page", {4, 4}, C::kPrevPage, false, {4, 4}, {}, {}},
        {"no volume yet: no page", {0, 0}, C::kNextPage, false, {0, 0}, {}, {}},
        {"no volume yet: no volume", {0, 0}, C::kNextVolume, false, {0, 0}, {}, {}},
        {"first volume: no previous volume", {3, 2}, C::kPrevVolume, false, {3, 2}, {}, {}},
        {"next volume, same book",
         {3, 2},
         C::kNextVolume,
         true,
         {4, 4},
         {u"windows.html"},
         {"range 4-4", "pos 4", "tree next", "box 9/4"}},
        {"next volume skips books and categories",
         {6, 6},
         C::kNextVolume,
         true,
         {9, 7},
         {u"windows.html"},
         {"range 7-9", "pos 7", "tree next", "box 9/7"}},
        {"last volume: no next volume", {9, 8}, C::kNextVolume, false, {9, 8}, {}, {}},
        {"previous volume", {9, 8}, C::kPrevVolume, true, {6, 5}, {u"windows.html"},
         {"range 5-6", "pos 5", "tree prev", "box 9/5"}},
        {"hit 0 of 3: no previous hit", {3, 1, 3, 0, u"/t/windows1.html"}, C::kPrevHit, false,
         {3, 1, 3, 0, u"/t/windows1.html"}, {}, {}},
        {"hit 0 of 3: next hit", {3, 1, 3, 0, u"/t/windows1.html"}, C::kNextHit, true,
         {3, 1, 3, 1, u"/t/windows1.html"}, {u"windows1.html#0001"}, {}},
        {"hit 1 of 3: next hit", {3, 1, 3, 1, u"/t/windows1.html"}, C::kNextHit, true,
         {3, 1, 3, 2, u"/t/windows1.html"}, {u"windows1.html#0002"}, {}},
        {"hit 2 of 3: no next hit", {3, 1, 3, 2, u"/t/windows1.html"}, C::kNextHit, false,
         {3, 1, 3, 2, u"/t/windows1.html"}, {}, {}},
        {"hit 2 of 3: previous hit", {0, 0, 3, 2, u"/t/windows2.html"}, C::kPrevHit, true,
         {0, 0, 3, 1, u"/t/windows2.html"}, {u"windows2.html#0001"}, {}},
        {"no result page: no hit", {3, 1, 0, 0, u""}, C::kNextHit, false, {3, 1, 0, 0, u""}, {}, {}},
    };
    for (const Case& c : cases) {
        model->m_reading = c.before;
        view.urls.clear();
        actions.log.clear();
        EXPECT_EQ(IsReadingCommandEnabled(c.command, *model), c.enabled) << c.what;
        EXPECT_EQ(RunReadingCommand(c.command, *model, actions), c.enabled) << c.what;
        EXPECT_EQ(model->m_reading, c.after) << c.what;
        EXPECT_EQ(view.urls, c.urls) << c.what;
        EXPECT_EQ(actions.log, c.actions) << c.what;
    }
}

TEST_F(PanelModelTest, VolumeCommandsRunWhileDisabledTellTheUser) {
    MessageRecorder recorder;
    model->m_reading = {9, 8};
    ExecuteReadingCommand(ReadingCommand::kNextVolume, *model, actions);
    EXPECT_EQ(model->m_reading.m_nCurRecord, 9);
    model->m_reading = {3, 2};
    ExecuteReadingCommand(ReadingCommand::kPrevVolume, *model, actions);
    EXPECT_EQ(model->m_reading.m_nCurRecord, 0);  // the search ran past the first slot
    EXPECT_EQ(recorder.messages, (std::vector<std::u16string>{kLastVolumeMessage, kFirstVolumeMessage}));
    EXPECT_TRUE(actions.log.empty());
    EXPECT_TRUE(view.urls.empty());
}

TEST_F(PanelModelTest, PageIndicatorAndTheSliderStayInsideTheVolume) {
    EXPECT_EQ(PageIndicator(5000, 13), u"5000/13");
    // A one-page volume's slider may report first + 1: the page stays.
    ASSERT_TRUE(model->SelectVolume(4));
    EXPECT_EQ(model->ChooseSliderPage(5), 4);
    EXPECT_EQ(model->m_reading.m_nCurPage, 4);
    EXPECT_EQ(model->CurrentIndicator(), u"9/4");
    ASSERT_TRUE(model->SelectVolume(9));
    EXPECT_EQ(model->ChooseSliderPage(8), 8);
    EXPECT_EQ(model->ChooseSliderPage(0), 7);
    model->m_reading.m_nCurRecord = 0;
    EXPECT_EQ(model->ChooseSliderPage(3), std::nullopt);  // no volume: nothing
}

TEST_F(PanelModelTest, ResultPagesAlternateBetweenTwoFilesAndHitsComeBackAfterAContentsPage) {
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"明月"};
    ASSERT_EQ(model->RunSearch(input).kind, SearchFormOutcome::Kind::kSearched);
    ASSERT_TRUE(model->ShowResultPage(3));
    ASSERT_TRUE(model->ShowResultPage(0));
    ASSERT_TRUE(model->ShowResultPage(1));  // 明月明月: two hits
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows1.html#0000", u"windows2.html#0000",
                                                       u"windows1.html#0000"}));
    EXPECT_EQ(model->m_reading.m_nPageHits, 2);
    EXPECT_EQ(model->m_reading.m_nCurHit, 0);

    // A page from the contents, then F3: back to the result file.
    model->SelectVolume(3);
    view.urls.clear();
    ASSERT_TRUE(RunReadingCommand(ReadingCommand::kNextHit, *model, actions));
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows1.html#0001"}));
    // A new search resets only the current hit.
    model->RunSearch(input);
    EXPECT_EQ(model->m_reading.m_nCurHit, 0);
    EXPECT_EQ(model->m_reading.m_nPageHits, 2);
}

// Every row's hits are its result page's stops: F3 visits each hit once,
// for literal, wildcard and two-word keywords alike.
TEST_F(PanelModelTest, EveryRowsHitsAreItsPagesStops) {
    for (const char16_t* keyword : {u"月", u"明*月", u"明?明", u"山*光", u"明月 月"}) {
        for (int mode : {0, 1}) {
            SearchFormInput input;
            input.keywordBox = {KeywordBoxValue::kValue, keyword};
            input.matchMode = mode;
            ASSERT_EQ(model->RunSearch(input).kind, SearchFormOutcome::Kind::kSearched);
            for (const SearchNodeTag& row : model->m_paging.VisibleRows()) {
                SCOPED_TRACE(std::to_string(row.pageIndex) + (mode ? " or" : " and"));
                ASSERT_TRUE(model->ShowResultPage(row.pageIndex));
                EXPECT_GT(row.hitCount, 0);
                EXPECT_EQ(model->m_reading.m_nPageHits, row.hitCount);
                view.urls.clear();
                while (RunReadingCommand(ReadingCommand::kNextHit, *model, actions)) {}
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

TEST_F(PanelModelTest, AFailedPageWriteShowsNothingAndTellsTheUserOnce) {
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"明月"};
    model->RunSearch(input);
    MessageRecorder recorder;
    {
        FileSizeLimit limit(10);  // a page is longer: it would be cut
        EXPECT_FALSE(model->ShowPage(3, true, 1));
        EXPECT_FALSE(model->ShowResultPage(0));
    }
    EXPECT_TRUE(view.urls.empty());
    EXPECT_EQ(model->m_reading, ReadingState{});
    // A page file that cannot even be created.
    std::filesystem::remove(model->m_files.m_strPageFile);
    std::filesystem::create_directory(model->m_files.m_strPageFile);
    EXPECT_FALSE(model->ShowPage(3, true, 1));
    EXPECT_TRUE(view.urls.empty());
    ASSERT_EQ(recorder.messages.size(), 1u);  // once per run
    EXPECT_NE(recorder.messages[0].find(u"windows.html"), std::u16string::npos);

    // No private folder at all: no page, no result page, hit state kept.
    CPanelModel homeless(data.Path(), {});
    homeless.LoadContents();
    homeless.m_pView = &view;
    EXPECT_FALSE(homeless.ShowPage(3, true, 1));
    EXPECT_FALSE(homeless.ShowResultPage(0));
    EXPECT_TRUE(view.urls.empty());
}

TEST_F(PanelModelTest, APageThatCannotBeShownSaysWhy) {
    auto shown = [&] {
        std::ifstream in(model->m_files.m_strPageFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Bytes that are no UTF-8 page (every stored byte 0xFF).
    const auto content = data.Path() / "Index-fl.cnt";
    const auto size = std::filesystem::file_size(content);
    data.Write("Index-fl.cnt", std::string(size, '\xFF'));
    EXPECT_FALSE(model->ShowPage(3, true, 1));
    EXPECT_NE(shown().find("記録 0 の頁は読めましたが、UTF-8 の頁になっていません。"), std::string::npos);
    // A record that points past the end of the content file.
    data.Write("Index-fl.cnt", std::string(2, '\x5A'));
    EXPECT_FALSE(model->ShowPage(9, true, 1));
    EXPECT_NE(shown().find("記録 6 の頁は本文ファイルの外を指しています。"), std::string::npos);
    // A page directory that can no longer be read.
    std::filesystem::resize_file(data.Path() / "Index-fl.h", CFileList::kHeaderSize + 10);
    EXPECT_FALSE(model->ShowPage(6, true, 1));
    EXPECT_NE(shown().find("頁 5 を探す途中で頁の目録ファイルを読めませんでした。"), std::string::npos);
    EXPECT_EQ(view.urls, (std::vector<std::u16string>{u"windows.html", u"windows.html", u"windows.html"}));
    // Its result page says so too, instead of an empty file.
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"明月"};
    model->RunSearch(input);
    ASSERT_TRUE(model->ShowResultPage(6));
    EXPECT_EQ(model->m_reading.m_nPageHits, 0);
    std::ifstream in(temp.Path() / "windows1.html", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("記録 6 の頁を読めません。"), std::string::npos);
}

TEST_F(PanelModelTest, ADamagedContentsFileIsToldWhileItsSoundPartShows) {
    EXPECT_EQ(model->ContentsDamageMessage(), u"");
    // A book whose range runs past the store's nine pages, and half a record.
    guitest::WriteContents(data, {{u"経部", 1, 1, 9, 1}, {u"論語", 2, 1, 40, 1}});
    std::string bytes;
    platform::ReadWholeFile(data.Path() / "dwtk.dir", bytes);
    data.Write("dwtk.dir", bytes + std::string(10, '\0'));
    CPanelModel damaged(data.Path(), temp.Path());
    ASSERT_TRUE(damaged.LoadContents());
    EXPECT_EQ(damaged.m_contents.m_records[2].docNo, 9);
    EXPECT_EQ(damaged.ContentsDamageMessage(),
              u"目録ファイル「" + platform::PathToU16(data.Path() / "dwtk.dir") +
                  u"」は壊れています。本文にない頁を指す記録 1 件は本文の頁までに切りました。"
                  u"末尾の 10 バイトは記録の途中で切れています。読めた項目だけを目録に示します。");
}

// --- The search form ---

TEST_F(PanelModelTest, SearchRunMessagesAndKeywords) {
    MessageRecorder recorder;
    auto run = [&](std::u16string text, KeywordBoxValue::State state = KeywordBoxValue::kValue) {
        SearchFormInput input;
        input.keywordBox = {state, std::move(text)};
        return model->RunSearch(input);
    };
    model->m_search.m_nScopeRecord = 2;  // 論語: pages 1-4
    SearchFormOutcome outcome = run(u"明月　光");  // an ideographic space between the words
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kSearched);
    EXPECT_EQ(model->m_search.m_strKeyword, u"明月\u3000光");
    EXPECT_EQ(outcome.summary, u"全部で 1 頁で、2 箇所でした。");

    outcome = run(u"明月");
    EXPECT_EQ(outcome.summary, u"全部で 2 頁で、3 箇所でした。");  // pages 1 and 2; 5 and 7 lie outside
    const auto rows = model->m_paging.m_results;

    // Empty keyword: a message, the previous keyword back, results kept.
    outcome = run(u"");
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kEmptyKeyword);
    EXPECT_FALSE(outcome.endSteps);
    EXPECT_EQ(model->m_search.m_strKeyword, u"明月");
    EXPECT_EQ(model->m_paging.m_results.size(), rows.size());

    // A keyword the engine rejects lists the previous lists again, in the
    // range chosen now.
    model->m_search.m_nScopeRecord = 1;  // 経部: pages 1-6
    outcome = run(u"明a");
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kSearched);
    EXPECT_EQ(outcome.summary, u"全部で 3 頁で、4 箇所でした。");

    // No range: a message, nothing searched, the end steps run.
    model->m_search.m_nScopeRecord = 0;
    outcome = run(u"春");
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kNoRange);
    EXPECT_TRUE(outcome.endSteps);
    EXPECT_EQ(model->m_paging.m_results.size(), 3u);

    // A keyword element without a value: nothing at all.
    model->m_search.m_nScopeRecord = 1;
    outcome = run(u"", KeywordBoxValue::kNoValue);
    EXPECT_EQ(outcome.kind, SearchFormOutcome::Kind::kAbandoned);
    EXPECT_FALSE(outcome.endSteps);

    EXPECT_EQ(recorder.messages, (std::vector<std::u16string>{CSearchForm::kEmptyKeywordMessage,
                                                               CSearchForm::kNoRangeMessage}));
}

TEST_F(PanelModelTest, SearchRangeNamesRowsAndOrdersThemByPageNumber) {
    SearchFormInput input;
    input.keywordBox = {KeywordBoxValue::kValue, u"月"};
    input.variants = false;
    model->m_search.m_nScopeRecord = 1;  // 経部
    model->RunSearch(input);
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string, int>> shown;
    for (const SearchNodeTag& row : NameRows(model->m_paging.m_results))
        shown.emplace_back(row.category, row.bookName, row.volumeName, row.pageNo);
    using T = std::tuple<std::u16string, std::u16string, std::u16string, int>;
    EXPECT_EQ(shown, (std::vector<T>{T{u"経部", u"論語", u"巻一", 1}, T{u"経部", u"論語", u"巻一", 2},
                                     T{u"経部", u"孟子", u"巻三", 5}}));
    EXPECT_FALSE(model->m_search.m_bVariants);

    // The text part radios re-open the data set; a failed open leaves it
    // closed and says so.
    MessageRecorder recorder;
    model->ChooseTextPart(TextPart::kMainText);
    EXPECT_TRUE(model->m_index.IsOpen());
    EXPECT_EQ(model->m_search.m_nTextPart, 1);
    std::filesystem::remove(data.Path() / "Index_desc-idx.h");
    model->ChooseTextPart(TextPart::kAnnotations);
    EXPECT_FALSE(model->m_index.IsOpen());
    EXPECT_EQ(model->m_search.m_nTextPart, 2);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], std::u16string(CIndex::kOpenFailedMessage) + u"\n" +
                                        model->m_index.GetOpenFailure().Describe());
    EXPECT_EQ(model->m_index.GetOpenFailure().file.filename(), "Index_desc-idx.h");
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
        while (paging.m_nCurResultPage < c.page) ASSERT_TRUE(paging.NextPage());
        EXPECT_EQ(paging.VisibleRows().size(), static_cast<std::size_t>(c.count)) << c.rows;
        EXPECT_EQ(paging.VisibleRows().front().pageNo, c.first) << c.rows;
        EXPECT_EQ(paging.Controls(), c.controls) << c.rows << " " << c.page;
    }
    CResultPaging none;
    none.SetResults({});
    EXPECT_EQ(none.m_nResultPageCount, 0);
    EXPECT_EQ(none.m_nCurResultPage, 0);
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
        paging.m_nCurResultPage = 2;
        const auto at = &c - cases;
        EXPECT_EQ(paging.GoToTypedPage(c.typed), c.expected) << "case " << at;
        EXPECT_EQ(paging.m_nCurResultPage, c.pageAfter) << "case " << at;
    }
    EXPECT_EQ(ParseTypedPage(u"2147483647"), 2147483647);
    EXPECT_EQ(ParseTypedPage(u"2147483648"), std::nullopt);
}

}  // namespace
