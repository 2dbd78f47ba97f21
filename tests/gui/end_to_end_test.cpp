// The program's main window with the real browser (WebKitGTK): choosing a
// volume shows its page, read back through the browser's document, and the
// limited copy of the whole page leaves what the limit allows.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/webview.h>

#include "app/clipboard_text.h"
#include "reader/copy_limit.h"
#include "app/main_frame.h"
#include "app/webview_browser.h"
#include "controls/scroll_toolbar.h"
#include "controls/wx_text.h"
#include "gui_test_env.h"
#include "panel/left_form.h"
#include "reader/temp_folder.h"
#include "reader/reading_commands.h"
#include "res/command_ids.h"
#include "search/keyword_search.h"
#include "search/result_links.h"
#include "testlib/store_fixture.h"

namespace {

using namespace std::chrono_literals;

// The sample collection beside the executables, if it has been built.
std::filesystem::path SampleFolder() {
    const char* dir = std::getenv("VELLUMINE_SAMPLE_DIR");
    if (!dir) return {};
    std::filesystem::path path(dir);
    std::error_code ec;
    if (std::filesystem::exists(path / "dwtk.dir", ec) && std::filesystem::exists(path / "Index-fl.h", ec))
        return path;
    return {};
}

// A small collection of our own when the sample is not there.
void WriteFallbackCollection(const testlib::TempDir& dir) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "學";
    std::vector<std::pair<std::string, std::string>> pages;
    for (int n = 1; n <= 3; ++n)
        pages.push_back({guitest::PageName(n), "<html><head><meta charset=\"utf-8\"><title>學而第" +
                                                  std::to_string(n) + "</title></head><body><p>子曰" + text +
                                                  "</p></body></html>"});
    testlib::WriteDataSet(dir, pages, {{6656, {{0, {0}}}}});
    guitest::WriteContents(dir, {{u"経部", 1, 1, 3, 1}, {u"論語", 2, 1, 3, 1}, {u"学而", 3, 1, 3, 1}});
}

std::string TitleOf(const std::string& html) {
    auto begin = html.find("<title>");
    auto end = html.find("</title>");
    if (begin == std::string::npos || end == std::string::npos) return {};
    std::string title = html.substr(begin + 7, end - begin - 7);
    for (auto [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                             std::pair{"&amp;", "&"}}) {
        for (auto at = title.find(entity); at != std::string::npos; at = title.find(entity, at + 1))
            title.replace(at, std::string(entity).size(), c);
    }
    return title;
}

// The program's main window on `data` with the real browser, shown.
CMainFrame* OpenMainWindow(const std::filesystem::path& data, const std::filesystem::path& tempDir,
                           CWebViewBrowser** browser) {
    auto* frame = new CMainFrame(data, tempDir, [=](wxWindow* parent) {
        auto real = std::make_unique<CWebViewBrowser>(parent, tempDir);
        *browser = real.get();
        return real;
    });
    frame->SetSize(1280, 900);
    frame->Show();
    return frame;
}

TEST(EndToEnd, ChoosingAVolumeShowsItsPageInTheBrowser) {
    testlib::TempDir work, fallback;
    guitest::CurrentFolder current(work.Path());
    guitest::UiRecorder ui;
    std::filesystem::path data = SampleFolder();
    if (data.empty()) {
        std::fprintf(stderr, "sample collection not built: using a small collection of the test's own\n");
        WriteFallbackCollection(fallback);
        data = fallback.Path();
    }
    CTempFolder temp;
    ASSERT_TRUE(temp.Create(work.Path()));
    CWebViewBrowser* browser = nullptr;
    CMainFrame* frame = OpenMainWindow(data, temp.Path(), &browser);
    CLeftForm* panel = frame->m_pLeftForm;
    ASSERT_TRUE(guitest::PumpUntil([&] { return browser->GetLocationURL() == u"about:blank"; }, 10s));
    EXPECT_TRUE(ui.messages.empty());

    // The first volume of the contents.
    int slot = 1;
    while (slot < panel->Session().Contents().m_nRecordCount && panel->Session().Contents().m_records[slot].level != 3) ++slot;
    ASSERT_LT(slot, panel->Session().Contents().m_nRecordCount);
    const wxTreeItemId item = panel->ItemOfSlot(slot);
    ASSERT_TRUE(item.IsOk());
    ASSERT_EQ(panel->SlotOf(item), slot);
    panel->m_tree->SelectItem(item);

    const std::u16string pageFile = (temp.Path() / "windows.html").u16string();
    std::ifstream in(temp.Path() / "windows.html", std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    const std::string title = TitleOf(stored.str());
    ASSERT_FALSE(title.empty());

    std::u16string shownTitle;
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return browser->GetLocationURL() == pageFile && !browser->GetWebView()->IsBusy() &&
                   browser->RunScript(u"document.title", &shownTitle) && !shownTitle.empty();
        },
        20s));
    EXPECT_EQ(ToWx(shownTitle).utf8_string(), title) << "the page file is shown, decoded as UTF-8";
    EXPECT_FALSE(frame->GetBookView()->IsBlank());
    EXPECT_EQ(frame->m_wndToolBar->m_wndSlider->GetValue(), panel->Session().Contents().m_records[slot].curFileName);

    // Select the whole page and copy it from the panel's side: the clipboard
    // holds the selection cut to the limit.
    frame->GetBookView()->OnSelectAll();
    std::u16string selection;
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return browser->RunScript(u"window.getSelection().toString()", &selection) && !selection.empty(); },
        5s));
    frame->GetBookView()->OnCopyLimited();
    std::optional<std::u16string> copied = GetClipboardText();
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(*copied, CutToCopyLimit(selection).value_or(selection));
    EXPECT_LE(CodePageUnits(*copied), kCopyLimitUnits);

    frame->Destroy();
    guitest::Pump(200ms);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// The tree item reached by names from the top ("集部", "御定全唐詩", ...).
// The item reached by names from the top, each item on the way opened (its
// children are added as it opens).
wxTreeItemId ItemByNames(wxTreeCtrl* tree, const std::vector<const char*>& names) {
    wxTreeItemId at = tree->GetRootItem();
    for (const char* name : names) {
        if (at != tree->GetRootItem()) tree->Expand(at);
        wxTreeItemIdValue cookie;
        wxTreeItemId found;
        for (wxTreeItemId c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie))
            if (tree->GetItemText(c) == wxString::FromUTF8(name)) found = c;
        if (!found.IsOk()) return {};
        at = found;
    }
    return at;
}

// Searching the sample collection from the panel with the real browser:
// the summary and rows, a row's page with its hits marked, F3 and Alt+F3,
// list paging, the next volume from a volume's last page, show all twice.
// The program's main window on the sample collection with the real
// browser, in a folder of its own, its message boxes recorded.
class SampleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = SampleFolder();
        if (data.empty()) GTEST_SKIP() << "the sample collection is not built";
        current.emplace(work.Path());
        ASSERT_TRUE(temp.Create(work.Path()));
        frame = OpenMainWindow(data, temp.Path(), &browser);
        panel = frame->m_pLeftForm;
        ASSERT_TRUE(guitest::PumpUntil([&] { return browser->GetLocationURL() == u"about:blank"; }, 10s));
    }
    void TearDown() override {
        if (!frame) return;
        frame->Destroy();
        guitest::Pump(200ms);
    }
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    // Enter pressed in `target` (the panel when not given).
    void enter(wxWindow* target = nullptr) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(target ? target : panel);
        panel->ProcessWindowEvent(key);
    }
    std::u16string script(const char16_t* text) {
        std::u16string result;
        browser->RunScript(text, &result);
        return result;
    }
    bool loaded(const std::u16string& url) {
        return guitest::PumpUntil(
            [&] { return browser->GetLocationURL() == url && !browser->GetWebView()->IsBusy(); }, 20s);
    }

    std::filesystem::path data;
    testlib::TempDir work;
    std::optional<guitest::CurrentFolder> current;
    guitest::UiRecorder ui;
    CTempFolder temp;
    CWebViewBrowser* browser = nullptr;
    CMainFrame* frame = nullptr;
    CLeftForm* panel = nullptr;
};

TEST_F(SampleWindowTest, SearchingListsPagesAndStepsThroughHits) {

    // The range: 集部. Type 月 and press Enter.
    const wxTreeItemId category = ItemByNames(panel->m_tree, {"集部"});
    ASSERT_TRUE(category.IsOk());
    panel->m_tree->SelectItem(category);
    panel->SelectTab(1);
    panel->m_keywordBox.GetWindow()->ChangeValue(wxString::FromUTF8("月"));
    enter();

    // The same search straight through the engine gives the summary.
    CIndex index;
    ASSERT_TRUE(OpenTextPart(index, data.u16string(), TextPart::kFullText));
    CContents contents;
    ASSERT_TRUE(contents.Load(data / "dwtk.dir"));
    const ContentsNodeTag* range = contents.FindPath({u"集部"});
    ASSERT_NE(range, nullptr);
    SearchResults expected = RunKeywordSearch(index, {u"月", MatchMode::kAnd, true}, nullptr, range,
                                              RowOrder::kByPageNumber);
    ASSERT_GT(expected.rows.size(), 0u);
    EXPECT_EQ(FromWx(panel->FindWindow(res::kIdSummary)->GetLabel()),
              CSearchForm::Summary(expected.rows.size(), expected.totalHits));
    ASSERT_EQ(panel->m_list->GetItemCount(), static_cast<int>(std::min<std::size_t>(expected.rows.size(), 100)));

    // The row of the page with the most hits.
    const std::vector<SearchNodeTag> named = NameRows(expected.rows);
    long best = 0;
    for (long i = 0; i < panel->m_list->GetItemCount(); ++i)
        if (named[i].hitCount > named[best].hitCount) best = i;
    ASSERT_GE(named[best].hitCount, 3);
    panel->m_list->SetItemState(best, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::u16string resultFile = (temp.Path() / "windows1.html").u16string();
    ASSERT_TRUE(loaded(resultFile + u"#0000"));
    // The page shown is the result page, its hits anchored from 0000 on.
    const int anchors = panel->Session().PageHits();
    EXPECT_GE(anchors, 3);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return script(u"String(document.querySelectorAll('a[name]').length)") ==
                   FromWx(wxString::Format("%d", anchors));
        },
        10s));

    // F3 and Alt+F3: jumps within the page.
    command(res::kIdNextHit);
    command(res::kIdNextHit);
    ASSERT_TRUE(guitest::PumpUntil([&] { return script(u"location.hash") == u"#0002"; }, 10s));
    command(res::kIdPrevHit);
    ASSERT_TRUE(guitest::PumpUntil([&] { return script(u"location.hash") == u"#0001"; }, 10s));

    // Over a hundred rows: ">" and the typed page box.
    panel->m_keywordBox.GetWindow()->ChangeValue(wxString::FromUTF8("人"));
    enter();
    ASSERT_GT(panel->Session().Paging().PageCount(), 1);
    EXPECT_EQ(panel->m_list->GetItemCount(), 100);
    wxCommandEvent next(wxEVT_BUTTON, res::kIdNextListPage);
    next.SetEventObject(panel->m_btnNext);
    panel->m_btnNext->ProcessWindowEvent(next);
    EXPECT_EQ(panel->Session().Paging().CurrentPage(), 2);
    EXPECT_EQ(panel->m_list->GetItemCount(),
              static_cast<int>(panel->Session().Paging().Rows().size() - 100));
    panel->m_editPage->ChangeValue("1");
    enter(panel->m_editPage);
    EXPECT_EQ(panel->Session().Paging().CurrentPage(), 1);
    EXPECT_EQ(panel->m_list->GetItemCount(), 100);

    // From the last page of 卷一 to the first page of 卷二.
    const wxTreeItemId first = ItemByNames(panel->m_tree, {"集部", "御定全唐詩", "卷一"});
    ASSERT_TRUE(first.IsOk());
    panel->m_tree->SelectItem(first);
    const ContentsRecord& volume = panel->Session().Contents().m_records[panel->SlotOf(first)];
    panel->Session().ChooseSliderPage(volume.curFileName + volume.docNo - 1);
    EXPECT_FALSE(panel->Session().IsEnabled(ReaderCommand::kNextPage));
    command(res::kIdNextVolume);
    EXPECT_EQ(panel->m_tree->GetItemText(panel->m_tree->GetSelection()), wxString::FromUTF8("卷二"));
    const std::u16string pageFile = (temp.Path() / "windows.html").u16string();
    std::u16string title;
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return browser->GetLocationURL() == pageFile && !browser->GetWebView()->IsBusy() &&
                   browser->RunScript(u"document.body.innerText", &title) && title.find(u"卷二") != std::u16string::npos;
        },
        20s));
    EXPECT_EQ(frame->m_wndToolBar->m_wndPageEdit->GetValue(),
              wxString::Format("%u/%d", index.GetPageCount(), panel->Session().CurrentPage()));

    // Show all twice: the panel goes and comes back at its width.
    const int width = panel->GetSize().x;
    command(res::kIdShowAll);
    guitest::Pump();
    EXPECT_FALSE(panel->IsShown());
    command(res::kIdShowAll);
    guitest::Pump();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->GetSize().x, width);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace

// The distribution page in the real browser: a click on a volume's link is
// refused by the view and opens that volume's first result page instead.
TEST_F(SampleWindowTest, DistributionLinksOpenTheVolumesResultPage) {

    const wxTreeItemId category = ItemByNames(panel->m_tree, {"集部"});
    ASSERT_TRUE(category.IsOk());
    panel->m_tree->SelectItem(category);
    panel->SelectTab(1);
    panel->m_keywordBox.GetWindow()->ChangeValue(wxString::FromUTF8("明月"));
    enter();
    ASSERT_FALSE(panel->Session().Paging().Rows().empty());

    command(res::kIdHitDistribution);
    const std::u16string report = (temp.Path() / "distribution.html").u16string();
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return browser->GetLocationURL() == report && script(u"document.title") == u"検索結果の分布"; }, 20s));
    const std::u16string href = script(u"document.querySelector('a[href^=\"vellumine-result:volume/\"]').getAttribute('href')");
    const std::optional<ResultLink> link = ParseResultLink(href);
    ASSERT_TRUE(link) << ToWx(href).utf8_string();
    const std::optional<ResultRow> row = panel->Session().FirstRowOfVolume(link->slot);
    ASSERT_TRUE(row.has_value());

    script(u"document.querySelector('a[href^=\"vellumine-result:volume/\"]').click(); 'clicked'");
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            const std::u16string at = browser->GetLocationURL();
            return at.ends_with(u"#0000") && at.find(u"windows") != std::u16string::npos;
        },
        20s));
    EXPECT_GT(panel->Session().PageHits(), 0);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return script(u"String(document.querySelectorAll('a[name]').length)") != u"0"; }, 20s));
}
