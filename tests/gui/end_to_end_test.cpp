// The program's main window with the real browser (WebKitGTK): choosing a
// volume shows its page, read back through the browser's document, and the
// limited copy of the whole page leaves what the limit allows.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/webview.h>

#include "app/clipboard_text.h"
#include "app/copy_limit.h"
#include "app/main_frame.h"
#include "app/webview_browser.h"
#include "controls/scroll_toolbar.h"
#include "controls/wx_text.h"
#include "gui_test_env.h"
#include "panel/left_form.h"
#include "panel/temp_folder.h"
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
    auto* frame = new CMainFrame(data, temp.Path(), [&](wxWindow* parent) {
        auto real = std::make_unique<CWebViewBrowser>(parent, temp.Path());
        browser = real.get();
        return real;
    });
    frame->SetSize(1280, 900);
    frame->Show();
    CLeftForm* panel = frame->m_pLeftForm;
    ASSERT_TRUE(guitest::PumpUntil([&] { return browser->GetLocationURL() == u"about:blank"; }, 10s));
    EXPECT_TRUE(ui.messages.empty());

    // The first volume of the contents.
    int slot = 1;
    while (slot < panel->m_model.m_contents.m_nRecordCount && panel->m_model.m_contents.m_records[slot].level != 3) ++slot;
    ASSERT_LT(slot, panel->m_model.m_contents.m_nRecordCount);
    wxTreeItemId item;
    std::function<void(wxTreeItemId)> find = [&](wxTreeItemId from) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = panel->m_tree->GetFirstChild(from, cookie); c.IsOk() && !item.IsOk();
             c = panel->m_tree->GetNextChild(from, cookie)) {
            if (panel->SlotOf(c) == slot) item = c;
            find(c);
        }
    };
    find(panel->m_tree->GetRootItem());
    ASSERT_TRUE(item.IsOk());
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
    EXPECT_EQ(frame->m_wndToolBar->m_wndSlider->GetValue(), panel->m_model.m_contents.m_records[slot].curFileName);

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

}  // namespace
