// Another data set opened in place of the open one: what goes with the old
// set, what stays with the reader, and folders that are refused with the
// open set left exactly as it was. Then the recent list and the title's
// name of a data folder.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/utf8.h"
#include "reader/data_folder.h"
#include "reader/reading_session.h"
#include "reader/recent_data_sets.h"
#include "reader/temp_folder.h"
#include "search/mini_data_set.h"
#include "testlib/contents_fixture.h"
#include "testlib/message_recorder.h"

namespace {

using testlib::MessageRecorder;

class RecordingView : public IPageView {
public:
    void Navigate2(const std::u16string& url) override { urls.push_back(url); }
    std::vector<std::u16string> urls;
};

// The files of the private folder, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Set A: four pages in one volume, 明月 on pages 1, 2 and 4; set B: six
// pages in two categories, 明月 on page 6 only, 春風 on 1 and 2.
class OpenDataSetTest : public testing::Test {
protected:
    void SetUp() override {
        testlib::WriteMiniDataSet(a, {u"明月光", u"明月明月", u"春風", u"明月"});
        testlib::WriteContentsFile(a, {{u"経部", 1, 1, 4, 1}, {u"論語", 2, 1, 4, 1}, {u"巻一", 3, 1, 4, 1}});
        a.Write("yitizi.txt", "");
        testlib::WriteMiniDataSet(b, {u"春風", u"春風", u"白雲", u"山", u"水", u"明月"});
        testlib::WriteContentsFile(b, {{u"集部", 1, 1, 4, 1},
                                       {u"詩", 2, 1, 4, 1},
                                       {u"巻上", 3, 1, 4, 1},
                                       {u"史部", 1, 5, 2, 5},
                                       {u"史記", 2, 5, 2, 5},
                                       {u"巻下", 3, 5, 2, 5}});
        ASSERT_TRUE(temp.Create(work.Path()));
        session = std::make_unique<CReadingSession>(a.Path(), temp.Path());
        ASSERT_TRUE(session->LoadContents());
        session->SetView(&view);
    }

    SearchFormOutcome Search(std::u16string keyword) {
        SearchFormInput input;
        input.keywordBox = {KeywordBoxValue::kValue, std::move(keyword)};
        return session->Search(input);
    }

    // The reader in the middle of set A: volume 3 at page 2, a search for
    // 明月 with its page 2 shown at its second hit.
    void ReadInA() {
        ASSERT_TRUE(session->SelectVolume(3));
        ASSERT_TRUE(session->Run(ReaderCommand::kNextPage));
        ASSERT_TRUE(Search(u"明月").accepted);
        ASSERT_TRUE(session->ShowResultPage(1));
        ASSERT_TRUE(session->Run(ReaderCommand::kNextHit));
    }

    testlib::TempDir a, b, work;
    CTempFolder temp;
    RecordingView view;
    std::unique_ptr<CReadingSession> session;
};

TEST_F(OpenDataSetTest, TheOldSetsPagesResultsAndPositionGoAndTheReadersOwnStays) {
    ReadInA();
    ASSERT_EQ(session->CurrentHit(), 1);
    ASSERT_FALSE(FilesIn(temp.Path()).empty());
    const std::vector<PastSearch> history = session->History().Entries();
    ASSERT_TRUE(session->History().Older(u"typed"));  // stepping through them

    MessageRecorder recorder;
    view.urls.clear();
    ASSERT_TRUE(session->OpenDataSet(b.Path()));
    EXPECT_TRUE(recorder.messages.empty());
    // The view leaves the page before its file goes; no page file of the
    // old set is left to show.
    EXPECT_EQ(view.urls, std::vector<std::u16string>{CReadingSession::kBlankPage});
    EXPECT_TRUE(FilesIn(temp.Path()).empty());
    EXPECT_EQ(session->DataDir(), b.Path());
    EXPECT_EQ(session->Index().GetPageCount(), 6u);
    // Nothing of A's reading and results is left to act on.
    EXPECT_EQ(session->CurrentVolume(), 0);
    EXPECT_EQ(session->CurrentPage(), 0);
    EXPECT_EQ(session->PageHits(), 0);
    EXPECT_TRUE(session->ResultFile().empty());
    EXPECT_TRUE(session->Paging().Rows().empty());
    EXPECT_EQ(session->Paging().PageCount(), 0);
    EXPECT_TRUE(session->Form().Keyword().empty());
    for (ReaderCommand command : {ReaderCommand::kPrevPage, ReaderCommand::kNextPage, ReaderCommand::kPrevVolume,
                                  ReaderCommand::kNextVolume, ReaderCommand::kPrevHit, ReaderCommand::kNextHit,
                                  ReaderCommand::kHitDistribution})
        EXPECT_FALSE(session->IsEnabled(command)) << static_cast<int>(command);
    EXPECT_EQ(session->Contents().m_nRecordCount, 1);  // until LoadContents
    // The past searches are the reader's: kept, stepping from the newest
    // again.
    EXPECT_EQ(session->History().Entries(), history);
    const std::optional<CSearchHistory::Step> first = session->History().Older(u"");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keyword, u"明月");

    // B's contents, its range and its pages.
    ASSERT_TRUE(session->LoadContents());
    EXPECT_EQ(session->Contents().m_nRecordCount, 7);
    EXPECT_EQ(session->Form().ScopeRecord(), 1);
    EXPECT_EQ(session->Form().ScopePath(), u"集部");
    ASSERT_TRUE(session->SelectVolume(6));
    EXPECT_EQ(session->CurrentIndicator(), u"6/5");
    // A search in the range of the second category finds B's page 6.
    session->ChooseContentsItem(4, u"史部", false);
    const SearchFormOutcome outcome = Search(u"明月");
    EXPECT_EQ(outcome.summary, u"全部で 1 頁で、1 箇所でした。");
    ASSERT_EQ(session->Paging().Rows().size(), 1u);
    const std::vector<SearchNodeTag> rows = session->Paging().VisibleRows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(session->ShowResultPage(static_cast<std::int32_t>(session->Paging().Rows().AllRows()[0].page)));
    EXPECT_EQ(session->PageHits(), 1);
}

TEST_F(OpenDataSetTest, AFolderThatIsRefusedLeavesTheOpenSetAsItWas) {
    testlib::TempDir others;
    std::filesystem::create_directory(others.Path() / "empty");
    others.Write("file.txt", "x");
    // Contents but no pages: it holds part of a set, which does not open.
    std::filesystem::create_directory(others.Path() / "contents-only");
    std::filesystem::copy_file(b.Path() / "dwtk.dir", others.Path() / "contents-only" / "dwtk.dir");
    // A set whose index header is cut short.
    std::filesystem::copy(b.Path(), others.Path() / "damaged");
    std::filesystem::resize_file(others.Path() / "damaged" / "Index-idx.h", 3);

    struct Case {
        const char* folder;
        std::u16string says;  // the message's first line starts so
        const char* names;    // the file the message names, if any
    } cases[] = {
        {"gone", u"データのフォルダ「", nullptr},
        {"file.txt", u"「", nullptr},
        {"empty", u"フォルダ「", nullptr},
        {"contents-only", u"フォルダ「", "Index-idx.h"},
        {"damaged", u"フォルダ「", "Index-idx.h"},
    };
    ReadInA();
    const std::vector<std::string> files = FilesIn(temp.Path());
    for (const Case& c : cases) {
        const std::filesystem::path folder = others.Path() / c.folder;
        const std::u16string resultFile = session->ResultFile();
        const std::vector<std::u16string> urls = view.urls;
        MessageRecorder recorder;
        EXPECT_FALSE(session->OpenDataSet(folder)) << c.folder;
        // One message: the folder named, why, and that the open set stays.
        ASSERT_EQ(recorder.messages.size(), 1u) << c.folder;
        const std::u16string& message = recorder.messages[0];
        EXPECT_EQ(message.rfind(c.says, 0), 0u) << c.folder;
        EXPECT_NE(message.find(platform::PathToU16(folder)), std::u16string::npos) << c.folder;
        if (c.names) {
            EXPECT_NE(message.find(platform::Utf8ToU16(c.names)), std::u16string::npos) << c.folder;
        }
        EXPECT_TRUE(message.ends_with(u"\n開いているデータ集をそのまま使います。")) << c.folder;
        // Nothing of A changed.
        EXPECT_EQ(session->DataDir(), a.Path());
        EXPECT_EQ(view.urls, urls);
        EXPECT_EQ(FilesIn(temp.Path()), files);
        EXPECT_EQ(session->CurrentVolume(), 3);
        EXPECT_EQ(session->CurrentPage(), 2);
        EXPECT_EQ(session->CurrentHit(), 1);
        EXPECT_EQ(session->ResultFile(), resultFile);
        EXPECT_EQ(session->Form().Keyword(), u"明月");
        EXPECT_EQ(session->Paging().Rows().size(), 3u);
        EXPECT_EQ(session->Contents().m_nRecordCount, 4);
    }
    // And A still reads and searches.
    EXPECT_TRUE(session->Run(ReaderCommand::kPrevHit));
    EXPECT_EQ(session->CurrentHit(), 0);
    EXPECT_TRUE(session->Run(ReaderCommand::kNextPage));
    EXPECT_EQ(session->CurrentPage(), 3);
    EXPECT_EQ(Search(u"春風").summary, u"全部で 1 頁で、1 箇所でした。");
}

TEST_F(OpenDataSetTest, TheTextPartChosenStaysAndTheNewSetMustHaveItsFiles) {
    // B's main text holds 山 where its full text holds 水 on page 5.
    b.Write("yitizi.txt", "");
    testlib::WriteMiniIndex(b, "Index_content", {u"春風", u"春風", u"白雲", u"山", u"山", u"明月"});
    session->ChooseTextPart(TextPart::kMainText);
    ASSERT_TRUE(session->OpenDataSet(b.Path()));
    ASSERT_TRUE(session->LoadContents());
    EXPECT_EQ(session->Form().Part(), TextPart::kMainText);
    // In 史部 (pages 5 and 6) only the main text finds 山.
    session->ChooseContentsItem(4, u"史部", false);
    EXPECT_EQ(Search(u"山").summary, u"全部で 1 頁で、1 箇所でした。");

    // A set without the main text's files is refused while the main text
    // is chosen, and opens once the full text is.
    testlib::TempDir c;
    testlib::WriteMiniDataSet(c, {u"山"});
    for (const char* name : {"Index_content-idx.h", "Index_content-idx.m"}) std::filesystem::remove(c.Path() / name);
    {
        MessageRecorder recorder;
        EXPECT_FALSE(session->OpenDataSet(c.Path()));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].find(u"Index_content-idx.h"), std::u16string::npos);
    }
    EXPECT_EQ(session->DataDir(), b.Path());
    session->ChooseTextPart(TextPart::kFullText);
    EXPECT_TRUE(session->OpenDataSet(c.Path()));
}

TEST_F(OpenDataSetTest, ANewSetWithoutVariantsIsToldOfThemAgain) {
    // A has its variant file; B has none: its first search with variants
    // says so, once.
    MessageRecorder recorder;
    Search(u"明月");
    ASSERT_TRUE(recorder.messages.empty());
    ASSERT_TRUE(session->OpenDataSet(b.Path()));
    session->LoadContents();
    Search(u"明月");
    Search(u"明月");
    EXPECT_EQ(recorder.messages, std::vector<std::u16string>{CReadingSession::kNoVariantsMessage});
    // Back to A and on to B again: told again for B.
    ASSERT_TRUE(session->OpenDataSet(a.Path()));
    ASSERT_TRUE(session->OpenDataSet(b.Path()));
    session->LoadContents();
    Search(u"明月");
    EXPECT_EQ(recorder.messages.size(), 2u);
}

// --- The recent list ---

std::vector<std::string> Names(const CRecentDataSets& list) {
    std::vector<std::string> names;
    for (const std::filesystem::path& entry : list.Entries()) names.push_back(entry.string());
    return names;
}

TEST(RecentDataSets, NewestFirstOnceEachAndFiveAtMost) {
    CRecentDataSets list;
    for (const char* folder : {"/s/a", "/s/b", "/s/c"}) list.Remember(folder);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/c", "/s/b", "/s/a"}));
    // The same folder written another way moves to the front.
    list.Remember("/s/x/../a/");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/a", "/s/c", "/s/b"}));
    list.Remember("/s/a");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/a", "/s/c", "/s/b"}));
    for (const char* folder : {"/s/d", "/s/e", "/s/f"}) list.Remember(folder);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/s/f", "/s/e", "/s/d", "/s/a", "/s/c"}));
    // A relative folder is kept as the absolute one it is.
    list.Remember("rel");
    EXPECT_EQ(list.Entries()[0], std::filesystem::current_path() / "rel");
    // What could not go to the profile or the menu as it is: not kept.
    for (const char* folder : {"", "/s/new\nline", "/s/tab\there", "/s/\xff\xfe"}) list.Remember(folder);
    EXPECT_EQ(list.Entries()[0], std::filesystem::current_path() / "rel");
    EXPECT_EQ(list.Entries().size(), 5u);

    EXPECT_TRUE(list.Forget("/s/e/"));
    EXPECT_FALSE(list.Forget("/s/e"));
    EXPECT_EQ(list.Entries().size(), 4u);
    EXPECT_EQ(list.Entries()[1], "/s/f");
}

TEST(RecentDataSets, ProfileValuesComeBackAndBadOnesAreSkipped) {
    CRecentDataSets list;
    for (const char* folder : {"/s/a", "/s/漢籍 & 詩", "/"}) list.Remember(folder);
    EXPECT_EQ(Names(CRecentDataSets::FromValues(list.Values())), Names(list));
    const CRecentDataSets read = CRecentDataSets::FromValues(
        {"", "relative/set", "/s/a", "/s/b/", "/s/./c", "/s/a", "/s/bad\x01", "/s/\xc3", "/s/d", "/s/e", "/s/f",
         "/s/g", "/s/h"});
    EXPECT_EQ(Names(read), (std::vector<std::string>{"/s/a", "/s/d", "/s/e", "/s/f", "/s/g"}));
}

TEST(RecentDataSets, MenuLabelsNumberTheEntriesAndShowAmpersands) {
    struct Case {
        std::size_t index;
        const char* folder;
        std::u16string label;
    } cases[] = {
        {0, "/srv/sets/poetry", u"&1 /srv/sets/poetry"},
        {4, "/s/漢籍 & 詩", u"&5 /s/漢籍 && 詩"},
        {8, "/&&", u"&9 /&&&&"},
        {9, "/s/t", u"10 /s/t"},
    };
    for (const Case& c : cases) EXPECT_EQ(RecentMenuLabel(c.index, c.folder), c.label) << c.folder;
}

TEST(DataFolder, TheTitleNamesTheLastFolderOfThePath) {
    struct Case {
        std::filesystem::path folder;
        std::u16string name;
    } cases[] = {
        {"/srv/sets/poetry", u"poetry"},
        {"/srv/sets/poetry/", u"poetry"},
        {"/srv/sets/poetry/./", u"poetry"},
        {"/srv/sets/poetry/..", u"sets"},
        {"/srv/漢籍", u"漢籍"},
        {"/", u"/"},
        {"", u""},
        {".", platform::PathToU16(std::filesystem::current_path().filename())},
        {"/srv/\xff", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataSetName(c.folder), c.name) << c.folder;
}

}  // namespace
