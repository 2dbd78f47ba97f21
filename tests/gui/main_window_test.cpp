// The main window with a recording browser: contents tree, ShowPage, page
// slider, reading view input filter and copy limit, command enabling and
// the routing of the print commands, the split window and its profile.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/fileconf.h>

#include "app/clipboard_text.h"
#include "app/main_frame.h"
#include "controls/scroll_toolbar.h"
#include "controls/st_splitter_wnd.h"
#include "controls/wx_text.h"
#include "fake_browser.h"
#include "gui_test_env.h"
#include "panel/left_form.h"
#include "panel/temp_folder.h"
#include "res/command_ids.h"
#include "testlib/store_fixture.h"

using namespace res;
using guitest::PageName;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string PageText(int number) { return "<html><body>page " + std::to_string(number) + "</body></html>"; }

// A data set of 150 pages: record i holds page number i + 1, except that
// records 100..139 form a volume numbered 101..140 and records 140..149 a
// volume numbered 1..10.
std::vector<std::pair<std::string, std::string>> Pages() {
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 150; ++i) {
        int number = i < 140 ? i + 1 : i - 139;
        pages.push_back({PageName(number), PageText(number) + (i >= 140 ? "#" : "")});
    }
    return pages;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        config = new wxFileConfig("Vellumine", "", (work.Path() / "profile.ini").string(), "",
                                  wxCONFIG_USE_LOCAL_FILE);
        wxConfigBase::Set(config);
        ASSERT_TRUE(temp.Create(work.Path()));
    }
    void TearDown() override {
        CloseWindow();
        delete wxConfigBase::Set(nullptr);
    }

    // The three-level sample contents: two categories, books, volumes.
    void WriteStandardContents() {
        guitest::WriteContents(data, {
                                         {u"経部", 1, 1, 150, 1},
                                         {u"論語", 2, 101, 40, 101},
                                         {u"巻一", 3, 101, 40, 101},
                                         {u"史部", 1, 141, 10, 1},
                                         {u"史記", 2, 141, 10, 1},
                                         {u"巻二", 3, 141, 10, 1},
                                     });
    }

    void OpenWindow(bool withDataSet = true) {
        if (withDataSet) testlib::WriteDataSet(data, Pages(), {{6656, {{0, {0}}}}});
        frame = new CMainFrame(data.Path(), temp.Path(), [this](wxWindow*) {
            auto fake = std::make_unique<FakeBrowser>();
            browser = fake.get();
            return fake;
        });
        frame->SetSize(1200, 800);
        frame->Show();
        guitest::Pump();
        panel = frame->m_pLeftForm;
        view = frame->m_pBookView;
        toolbar = frame->m_wndToolBar;
    }

    void CloseWindow() {
        if (!frame) return;
        frame->Destroy();
        frame = nullptr;
        guitest::Pump();
    }

    // The tree item whose item data is `slot`.
    wxTreeItemId ItemOfSlot(int slot, wxTreeItemId from = {}) {
        wxTreeCtrl* tree = panel->m_tree;
        if (!from.IsOk()) from = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(from, cookie); c.IsOk(); c = tree->GetNextChild(from, cookie)) {
            if (panel->SlotOf(c) == slot) return c;
            if (wxTreeItemId found = ItemOfSlot(slot, c); found.IsOk()) return found;
        }
        return {};
    }

    // Item data of the children of `item` (the root when not given).
    std::vector<int> ChildSlots(wxTreeItemId item = {}) {
        wxTreeCtrl* tree = panel->m_tree;
        if (!item.IsOk()) item = tree->GetRootItem();
        std::vector<int> slots;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            slots.push_back(panel->SlotOf(c));
        return slots;
    }

    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    void ReleaseSlider(int position) {
        toolbar->m_wndSlider->SetValue(position);
        wxScrollEvent event(wxEVT_SCROLL_CHANGED, kIdPageSlider, position, wxHORIZONTAL);
        event.SetEventObject(toolbar->m_wndSlider);
        toolbar->m_wndSlider->ProcessWindowEvent(event);
    }

    testlib::TempDir work;  // profile, listing file, private folder
    testlib::TempDir data;
    CTempFolder temp;
    guitest::CurrentFolder current{work.Path()};
    guitest::UiRecorder ui;
    wxFileConfig* config = nullptr;
    CMainFrame* frame = nullptr;
    CLeftForm* panel = nullptr;
    CBookView* view = nullptr;
    CSCrollToolBar* toolbar = nullptr;
    FakeBrowser* browser = nullptr;
};

TEST_F(MainWindowTest, ThreeRecordsMakeOneCategoryBookAndVolume) {
    guitest::WriteContents(data, {{u"経部", 1, 1, 3, 1}, {u"論語", 2, 1, 3, 1}, {u"巻一", 3, 11, 25, 1}});
    OpenWindow();
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
    EXPECT_EQ(ChildSlots(ItemOfSlot(2)), std::vector<int>{3});
    EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(3)), wxString::FromUTF8("巻一"));
    EXPECT_EQ(panel->m_contents.m_nRecordCount, 4);
    EXPECT_EQ(ReadFile(work.Path() / "dwtk.txt"),
              "name=経部\tdocID=1\tdocNo=3\tcurFileName=1\n"
              "\tname=論語\tdocID=1\tdocNo=3\tcurFileName=1\n"
              "\t\tname=巻一\tdocID=11\tdocNo=25\tcurFileName=1\n");
    EXPECT_TRUE(ui.messages.empty());
    // The view starts blank; the panel shows the contents tab.
    EXPECT_EQ(browser->navigations, std::vector<std::u16string>{u"about:blank"});
    EXPECT_EQ(panel->GetSelectedTab(), 0);
    EXPECT_TRUE(panel->m_tree->IsShown());
}

TEST_F(MainWindowTest, ASecondCategoryTakesTheBooksThatFollowIt) {
    WriteStandardContents();
    OpenWindow();
    EXPECT_EQ(ChildSlots(), (std::vector<int>{1, 4}));
    EXPECT_EQ(ChildSlots(ItemOfSlot(4)), std::vector<int>{5});
    EXPECT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
    EXPECT_EQ(panel->m_contents.m_nodes[5]->parent, panel->m_contents.m_nodes[4]);
}

TEST_F(MainWindowTest, AFirstRecordOfLevelTwoStandsAtTheTop) {
    guitest::WriteContents(data, {{u"書", 2, 1, 3, 1}, {u"巻", 3, 1, 3, 1}});
    OpenWindow();
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
    EXPECT_EQ(panel->m_contents.m_nodes[1]->parent, nullptr);
    EXPECT_TRUE(panel->m_contents.m_pRoot->children.empty());
}

TEST_F(MainWindowTest, MissingEmptyAndDamagedContentsFiles) {
    {
        OpenWindow();  // no dwtk.dir
        EXPECT_EQ(ui.messages, std::vector<wxString>{"you delete data file!"});
        EXPECT_TRUE(ChildSlots().empty());
        CloseWindow();
    }
    ui.messages.clear();
    {
        data.Write("dwtk.dir", std::string());
        OpenWindow(false);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(ChildSlots().empty());
        CloseWindow();
    }
    {
        // Levels outside 1..19, a name filling its field without a zero and
        // a partial tail: the bad records and the tail are left out.
        std::vector<std::uint8_t> bytes(4 * kContentsRecordSize + 100);
        EncodeContentsRecord({u"部", 1, 1, 1, 1}, bytes.data());
        EncodeContentsRecord({u"零", 0, 1, 1, 1}, bytes.data() + kContentsRecordSize);
        EncodeContentsRecord({u"二十", 20, 1, 1, 1}, bytes.data() + 2 * kContentsRecordSize);
        std::uint8_t* full = bytes.data() + 3 * kContentsRecordSize;
        EncodeContentsRecord({u"", 2, 1, 1, 1}, full);
        for (std::size_t i = 0; i < kContentsNameUnits; ++i) full[2 * i] = 'A';  // no terminator
        data.Write("dwtk.dir", bytes);
        OpenWindow(false);
        EXPECT_EQ(ChildSlots(), std::vector<int>{1});
        ASSERT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
        EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(2)), wxString(kContentsNameUnits, 'A'));
        EXPECT_EQ(panel->m_contents.m_nRecordCount, 3);
        CloseWindow();
    }
    {
        // More records than the table holds: slots 1..9,999 only.
        std::vector<std::uint8_t> bytes(10001 * kContentsRecordSize);
        for (int i = 0; i < 10001; ++i) EncodeContentsRecord({u"v", 1, i + 1, 1, 1}, bytes.data() + i * kContentsRecordSize);
        data.Write("dwtk.dir", bytes);
        OpenWindow(false);
        EXPECT_EQ(panel->m_tree->GetChildrenCount(panel->m_tree->GetRootItem(), false), 9999u);
        EXPECT_EQ(panel->SlotOf(panel->m_tree->GetLastChild(panel->m_tree->GetRootItem())), 9999);
    }
}

TEST_F(MainWindowTest, ChoosingABookSetsTheRangeOnly) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(2));
    EXPECT_EQ(panel->m_nScopeRecord, 2);
    EXPECT_EQ(panel->m_strScopePath, u"経部\\論語");
    EXPECT_EQ(panel->m_ctlScopePath->GetLabel(), wxString::FromUTF8("経部\\論語"));
    EXPECT_EQ(panel->m_nCurRecord, 0);
    EXPECT_EQ(browser->navigations.size(), 1u);  // only the blank page
    EXPECT_TRUE(toolbar->m_wndPageEdit->GetValue().empty());
}

TEST_F(MainWindowTest, ChoosingAVolumeShowsItsFirstPage) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    EXPECT_EQ(panel->m_nScopeRecord, 3);
    EXPECT_EQ(panel->m_strScopePath, u"経部\\論語\\巻一");
    EXPECT_EQ(panel->m_nCurRecord, 3);
    EXPECT_EQ(panel->m_nCurPage, 101);
    ASSERT_EQ(browser->navigations.size(), 2u);
    EXPECT_EQ(browser->navigations[1], (temp.Path() / "windows.html").u16string());
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(101));
    EXPECT_EQ(toolbar->m_wndSlider->GetMin(), 101);
    EXPECT_EQ(toolbar->m_wndSlider->GetMax(), 140);
    EXPECT_EQ(toolbar->m_wndSlider->GetValue(), 101);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/101");

    // The second volume numbers its pages from 1: its page 1 is record 140,
    // found from docID - 1 on, not the first record numbered 1.
    panel->m_tree->SelectItem(ItemOfSlot(6));
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(1) + "#");
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/1");
}

TEST_F(MainWindowTest, ShowPageWritesTheAskedPageAndNothingWhenClosed) {
    WriteStandardContents();
    OpenWindow();
    panel->ShowPage(3, false, 107);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(107));
    EXPECT_EQ(panel->m_nCurRecord, 0);  // callers set the current volume

    std::filesystem::remove(temp.Path() / "windows.html");
    const std::size_t shown = browser->navigations.size();
    panel->m_index.Close();
    panel->ShowPage(3, true, 1);
    panel->ShowPage(0, true, 1);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "windows.html"));
    EXPECT_EQ(browser->navigations.size(), shown);
}

TEST_F(MainWindowTest, ReleasingTheSliderShowsThatPage) {
    WriteStandardContents();
    OpenWindow();
    ReleaseSlider(0);  // no volume yet: nothing happens
    EXPECT_EQ(browser->navigations.size(), 1u);
    EXPECT_EQ(panel->m_nCurPage, 0);

    panel->m_tree->SelectItem(ItemOfSlot(3));
    ReleaseSlider(137);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(137));
    EXPECT_EQ(panel->m_nCurPage, 137);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/137");
    EXPECT_EQ(browser->navigations.size(), 3u);
}

TEST_F(MainWindowTest, BlankViewRefusesControlAndShowsNoMenu) {
    WriteStandardContents();
    OpenWindow();
    EXPECT_TRUE(browser->Send(BrowserInput::kRightButtonDown));
    EXPECT_TRUE(browser->Send(BrowserInput::kRightButtonUp));
    EXPECT_TRUE(browser->Send(BrowserInput::kControlKeyDown));
    guitest::Pump();
    EXPECT_TRUE(ui.menus.empty());
    const wxString refusal = wxString::FromUTF8("マウスの右ボタンでコピーして下さい。");
    EXPECT_EQ(ui.messages, std::vector<wxString>{refusal});
    // Each press brings the message again.
    EXPECT_TRUE(browser->Send(BrowserInput::kControlKeyDown));
    guitest::Pump();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_FALSE(browser->Send(BrowserInput::kLeftButtonDown));

    panel->m_tree->SelectItem(ItemOfSlot(3));
    EXPECT_TRUE(browser->Send(BrowserInput::kRightButtonDown));
    EXPECT_TRUE(browser->Send(BrowserInput::kRightButtonUp));
    guitest::Pump();
    ASSERT_EQ(ui.menus.size(), 1u);
    ASSERT_EQ(ui.menus[0].size(), 2u);
    EXPECT_EQ(ui.menus[0][0].id, kIdCopyLimited);
    EXPECT_EQ(ui.menus[0][0].label, wxString::FromUTF8("コピー(300字以内に制限しています。)"));
    EXPECT_EQ(ui.menus[0][1].label, wxString::FromUTF8("すべて選択。"));
    EXPECT_TRUE(ui.menus[0][0].enabled && ui.menus[0][1].enabled);
}

TEST_F(MainWindowTest, CommandsWaitForAPageAndReadingCommandsWaitForTheirIssue) {
    WriteStandardContents();
    OpenWindow();
    for (int id : {kIdEditCopy, kIdSelectAll, kIdPrint, kIdPrintSetup}) EXPECT_FALSE(Enabled(id)) << id;
    panel->m_tree->SelectItem(ItemOfSlot(3));
    for (int id : {kIdEditCopy, kIdSelectAll, kIdPrint, kIdPrintSetup}) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {kIdPrevPage, kIdNextPage, kIdPrevVolume, kIdNextVolume, kIdPrevHit, kIdNextHit,
                   kIdViewStatusBar})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kIdShowAll));
    EXPECT_FALSE(panel->m_btnSearch->IsEnabled());
}

TEST_F(MainWindowTest, PrintCommandsFollowTheActivePane) {
    WriteStandardContents();
    OpenWindow();
    Command(kIdPrint);  // blank: nothing
    EXPECT_TRUE(browser->commands.empty());
    panel->m_tree->SelectItem(ItemOfSlot(3));

    using C = FakeBrowser::Command;
    struct Case {
        bool viewActive;
        int id;
        std::vector<C> expected;
    } cases[] = {
        {false, kIdPrint, {C{BrowserCommand::kPrint, CommandOption::kDontPromptUser, u""}}},
        {false, kIdPrintSetup, {C{BrowserCommand::kPrintPreview, CommandOption::kDontPromptUser, std::nullopt}}},
        {false, kIdFilePrint, {}},
        {false, kIdSelectAll, {C{BrowserCommand::kSelectAll, CommandOption::kPromptUser, std::nullopt}}},
        {true, kIdPrint, {C{BrowserCommand::kPrint, CommandOption::kDontPromptUser, std::nullopt}}},
        {true, kIdPrintSetup, {C{BrowserCommand::kPageSetup, CommandOption::kDontPromptUser, std::nullopt}}},
        {true, kIdFilePrint, {C{BrowserCommand::kPrint, CommandOption::kDefault, std::nullopt}}},
    };
    for (const Case& c : cases) {
        browser->commands.clear();
        if (c.viewActive)
            browser->Send(BrowserInput::kLeftButtonDown);
        else
            frame->m_wndSplitter->SetActivePane(panel);
        Command(c.id);
        EXPECT_EQ(browser->commands, c.expected) << c.id << (c.viewActive ? " view" : " panel");
    }
}

TEST_F(MainWindowTest, CopyKeepsThreeHundredCharactersOnlyFromThePanelSide) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    const std::u16string kanji300(300, u'經');

    browser->selection = kanji300;
    Command(kIdEditCopy);  // the panel is active: limited copy, text fits
    EXPECT_EQ(GetClipboardText(), kanji300);
    {
        wxClipboardLocker lock;
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_HTML));  // as the browser put it
    }

    browser->selection = kanji300 + u"經";
    Command(kIdEditCopy);
    EXPECT_EQ(GetClipboardText(), kanji300);
    {
        wxClipboardLocker lock;
        EXPECT_FALSE(wxTheClipboard->IsSupported(wxDF_HTML));
    }

    // Menu 130's copy is limited too; nothing selected still cuts what the
    // clipboard held before.
    ReplaceClipboardText(std::u16string(700, u'a'));
    browser->selection.clear();
    view->OnCopyLimited();
    EXPECT_EQ(GetClipboardText(), std::u16string(600, u'a'));

    // With the reading view active the toolbar's copy is the page's own.
    browser->Send(BrowserInput::kLeftButtonDown);
    Command(kIdEditCopy);
    EXPECT_EQ(browser->edits, std::vector<EditCommand>{EditCommand::kCopy});
}

TEST_F(MainWindowTest, PanelLayoutAndCaptionOnEveryLayout) {
    WriteStandardContents();
    OpenWindow();
    panel->SelectTab(1);
    panel->SetSize(400, 700);
    panel->LayoutControls();
    EXPECT_EQ(panel->FindWindow(kIdOrRadio)->GetPosition().x, 330);
    EXPECT_EQ(panel->FindWindow(kIdSearchButton)->GetPosition().x, 350);
    EXPECT_EQ(panel->FindWindow(kIdKeywordBox)->GetSize().x, 340);
    EXPECT_FALSE(panel->m_tree->IsShown());
    EXPECT_TRUE(panel->m_list->IsShown());
    EXPECT_FALSE(panel->m_btnPrev->IsShown());
    EXPECT_EQ(panel->m_ctlScopePath->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(panel->m_keywordBox.GetInputValue().state, KeywordBoxValue::kValue);

    frame->SetTitle(wxString::FromUTF8("book - 余計"));
    panel->SelectTab(0);
    EXPECT_EQ(frame->GetTitle(), "Vellumine");
    EXPECT_TRUE(panel->m_tree->IsShown());
    EXPECT_FALSE(panel->m_list->IsShown());
}

TEST_F(MainWindowTest, SplitterHidesAndShowsThePanelAndWritesItsLayout) {
    WriteStandardContents();
    OpenWindow();
    ST_SplitterWnd* splitter = frame->m_wndSplitter;
    EXPECT_EQ(panel->GetSize().x, 260);
    const int viewWidth = view->GetSize().x;

    splitter->SetActivePane(panel);
    Command(kIdShowAll);
    guitest::Pump();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(splitter->GetActivePane(), view);
    EXPECT_EQ(splitter->m_nHiddenCol, 0);
    splitter->ToggleSide(1);  // not the hidden side: nothing
    EXPECT_EQ(splitter->m_nHiddenCol, 0);
    splitter->SaveToProfile();
    EXPECT_EQ(config->Read("/SplitterWnd/Panes_0"), wxString::Format("0 260 -1 %d", viewWidth));

    Command(kIdShowAll);
    guitest::Pump();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->GetSize().x, 260);
    EXPECT_EQ(view->GetSize().x, viewWidth);

    CloseWindow();  // the splitter writes at destruction
    EXPECT_EQ(config->Read("/SplitterWnd/Panes_0"), wxString::Format("-1 260 -1 %d", viewWidth));
}

TEST_F(MainWindowTest, ClosingRemovesThePageFiles) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    for (const char* name : {"windows1.html", "windows2.html"}) std::ofstream(temp.Path() / name) << "x";
    CloseWindow();
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

}  // namespace
