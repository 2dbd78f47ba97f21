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
#include "reader/command_line.h"
#include "app/main_frame.h"
#include "controls/scroll_toolbar.h"
#include "controls/splash_wnd.h"
#include "controls/st_splitter_wnd.h"
#include "controls/wx_text.h"
#include "fake_browser.h"
#include "gui_test_env.h"
#include "panel/left_form.h"
#include "reader/data_folder.h"
#include "reader/recent_data_sets.h"
#include "reader/temp_folder.h"
#include "platform/paths.h"
#include "search/notifier.h"
#include "controls/ui_hooks.h"
#include "search/mini_data_set.h"
#include "res/command_ids.h"
#include "testlib/contents_fixture.h"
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
        // Messages of the engine and the panel's rules reach message boxes,
        // as in the program.
        previousNotifier = SetUserNotifier([](const std::u16string& m) { ShowMessage(ToWx(m)); });
    }
    void TearDown() override {
        SetUserNotifier(previousNotifier);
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

    // The tree item whose item data is `slot` (the items on the way to it
    // added as the panel adds them).
    wxTreeItemId ItemOfSlot(int slot) {
        const wxTreeItemId item = panel->ItemOfSlot(slot);
        EXPECT_TRUE(!item.IsOk() || panel->SlotOf(item) == slot);
        return item;
    }

    // Item data of the children of `item` (the root when not given), opened
    // first as a double-click opens it.
    std::vector<int> ChildSlots(wxTreeItemId item = {}) {
        wxTreeCtrl* tree = panel->m_tree;
        if (!item.IsOk()) item = tree->GetRootItem();
        if (item != tree->GetRootItem()) tree->Expand(item);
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

    testlib::TempDir work;  // profile, private folder, the user's cache folder
    testlib::TempDir data;
    CTempFolder temp;
    guitest::CurrentFolder current{work.Path()};
    guitest::ScopedEnv cacheHome{"XDG_CACHE_HOME", (work.Path() / "cache").string()};
    guitest::UiRecorder ui;
    wxFileConfig* config = nullptr;
    UserNotifier previousNotifier;
    CMainFrame* frame = nullptr;
    CLeftForm* panel = nullptr;
    CBookView* view = nullptr;
    CSCrollToolBar* toolbar = nullptr;
    FakeBrowser* browser = nullptr;
};

TEST_F(MainWindowTest, OpensUnderTheSplashUnlessAnotherProgramStartedIt) {
    // As the program starts: the command line turns the splash on or off,
    // and the window shows it as it is made.
    struct Case {
        std::vector<std::string> words;
        bool splash;
    } cases[] = {
        {{}, true},
        {{"x.txt"}, true},
        {{"/Embedding"}, false},
        {{"-AUTOMATION", "x.txt"}, false},
    };
    for (const Case& c : cases) {
        CSplashWnd::EnableSplashScreen(ParseAppCommandLine(c.words).showSplash);
        OpenWindow();
        EXPECT_EQ(CSplashWnd::c_pSplashWnd != nullptr, c.splash) << (c.words.empty() ? "" : c.words[0]);
        if (CSplashWnd::c_pSplashWnd) {
            EXPECT_EQ(CSplashWnd::c_pSplashWnd->GetParent(), frame);
        }
        CloseWindow();  // the splash goes with its owner
        EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);
    }
    CSplashWnd::EnableSplashScreen(false);
}

TEST_F(MainWindowTest, ThreeRecordsMakeOneCategoryBookAndVolume) {
    guitest::WriteContents(data, {{u"経部", 1, 1, 3, 1}, {u"論語", 2, 1, 3, 1}, {u"巻一", 3, 11, 25, 1}});
    OpenWindow();
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
    EXPECT_EQ(ChildSlots(ItemOfSlot(2)), std::vector<int>{3});
    EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(3)), wxString::FromUTF8("巻一"));
    EXPECT_EQ(panel->Session().Contents().m_nRecordCount, 4);
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "dwtk.txt")) << "the listing went to the current folder";
    EXPECT_EQ(ReadFile(work.Path() / "cache" / "vellumine" / "dwtk.txt"),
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
    EXPECT_EQ(panel->Session().Contents().m_nodes[5]->parent, panel->Session().Contents().m_nodes[4]);
}

TEST_F(MainWindowTest, AFirstRecordOfLevelTwoStandsAtTheTop) {
    guitest::WriteContents(data, {{u"書", 2, 1, 3, 1}, {u"巻", 3, 1, 3, 1}});
    OpenWindow();
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(ChildSlots(ItemOfSlot(1)), std::vector<int>{2});
    EXPECT_EQ(panel->Session().Contents().m_nodes[1]->parent, nullptr);
    EXPECT_TRUE(panel->Session().Contents().m_pRoot->children.empty());
}

TEST_F(MainWindowTest, MissingEmptyAndDamagedContentsFiles) {
    {
        OpenWindow();  // no dwtk.dir
        EXPECT_EQ(ui.messages, std::vector<wxString>{ToWx(panel->Session().ContentsMissingMessage())});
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
        EXPECT_EQ(panel->Session().Contents().m_nRecordCount, 3);
        CloseWindow();
    }
    {
        // More records than 16 bits count, all at the top: every one shown,
        // in order, the last in slot 70,001.
        std::vector<std::uint8_t> bytes(70001 * kContentsRecordSize);
        for (int i = 0; i < 70001; ++i) EncodeContentsRecord({u"v", 1, i + 1, 1, 1}, bytes.data() + i * kContentsRecordSize);
        data.Write("dwtk.dir", bytes);
        OpenWindow(false);
        EXPECT_EQ(panel->m_tree->GetChildrenCount(panel->m_tree->GetRootItem(), false), 70001u);
        EXPECT_EQ(panel->SlotOf(panel->m_tree->GetLastChild(panel->m_tree->GetRootItem())), 70001);
    }
}

// Contents of 200,002 entries, two categories of 10,000 books of 9
// one-page volumes: the top level shows at once, a category's books when it
// opens, a book's volumes when it opens (by a double-click, the keyboard or
// the program going there); the volume commands open the path to the
// volume they select.
TEST_F(MainWindowTest, LargeContentsFillTheTreeAsItOpens) {
    const std::vector<int> books = {10000, 10000};
    constexpr int kVolumes = 9;
    std::vector<std::pair<std::string, std::string>> pages;
    for (int k = 0; k < 180000; ++k) pages.push_back({PageName(1), PageText(k)});
    testlib::WriteDataSet(data, pages, {});
    testlib::WriteContentsFile(data, testlib::GeneratedContents(books, kVolumes));
    OpenWindow(false);
    EXPECT_TRUE(ui.messages.empty());
    wxTreeCtrl* tree = panel->m_tree;
    constexpr int kSecond = 1 + 1 + 10000 * (kVolumes + 1);  // the second category's slot
    EXPECT_EQ(ChildSlots(), (std::vector<int>{1, kSecond}));
    EXPECT_EQ(tree->GetCount(), 2u);
    const wxTreeItemId second = ItemOfSlot(kSecond);
    EXPECT_TRUE(tree->ItemHasChildren(second));
    EXPECT_EQ(tree->GetChildrenCount(second), 0u);
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"部1");

    // Opening the category adds its books, each with children to come.
    const std::vector<int> bookSlots = ChildSlots(second);
    ASSERT_EQ(bookSlots.size(), 10000u);
    EXPECT_EQ(bookSlots.front(), kSecond + 1);
    EXPECT_EQ(bookSlots.back(), kSecond + 1 + 9999 * (kVolumes + 1));
    EXPECT_TRUE(tree->IsExpanded(second));
    EXPECT_EQ(tree->GetCount(), 2u + 10000u);
    EXPECT_TRUE(tree->ItemHasChildren(ItemOfSlot(bookSlots[0])));
    EXPECT_EQ(tree->GetChildrenCount(ItemOfSlot(bookSlots[0])), 0u);

    // The keyboard: Right opens the chosen book, Down goes on to its first
    // volume, which is shown.
    tree->SelectItem(ItemOfSlot(bookSlots[4999]));
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"部2\\書5000");
    EXPECT_EQ(panel->Session().CurrentVolume(), 0);
    auto key = [tree](int code) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(tree);
        tree->ProcessWindowEvent(event);
    };
    key(WXK_RIGHT);
    EXPECT_EQ(tree->GetChildrenCount(ItemOfSlot(bookSlots[4999]), false), static_cast<std::size_t>(kVolumes));
    EXPECT_TRUE(tree->IsExpanded(ItemOfSlot(bookSlots[4999])));
    key(WXK_DOWN);
    EXPECT_EQ(panel->SlotOf(tree->GetSelection()), bookSlots[4999] + 1);
    EXPECT_EQ(panel->Session().CurrentVolume(), bookSlots[4999] + 1);
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"部2\\書5000\\巻1");

    // The last volume of a book in the first category, which was never
    // opened: its path is added as the program goes there.
    const std::uint32_t page = 4321 * kVolumes + 8;
    const testlib::GeneratedPlace place = testlib::GeneratedPlaceOf(books, kVolumes, page);
    tree->SelectItem(ItemOfSlot(place.volumeSlot));
    EXPECT_EQ(panel->Session().CurrentVolume(), place.volumeSlot);
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"部1\\書4322\\巻9");
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(static_cast<int>(page)));
    // The next volume is the next book's first: that book is opened for it.
    const testlib::GeneratedPlace next = testlib::GeneratedPlaceOf(books, kVolumes, page + 1);
    Command(kIdNextVolume);
    EXPECT_EQ(panel->Session().CurrentVolume(), next.volumeSlot);
    EXPECT_EQ(panel->SlotOf(tree->GetSelection()), next.volumeSlot);
    EXPECT_TRUE(tree->IsExpanded(ItemOfSlot(next.bookSlot)));
    EXPECT_TRUE(tree->IsExpanded(ItemOfSlot(1)));
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"部1\\書4323\\巻1");
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(static_cast<int>(page + 1)));
    Command(kIdPrevVolume);
    EXPECT_EQ(panel->SlotOf(tree->GetSelection()), place.volumeSlot);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, ChoosingABookSetsTheRangeOnly) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(2));
    EXPECT_EQ(panel->Session().Form().ScopeRecord(), 2);
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"経部\\論語");
    EXPECT_EQ(panel->m_ctlScopePath->GetLabel(), wxString::FromUTF8("経部\\論語"));
    EXPECT_EQ(panel->Session().CurrentVolume(), 0);
    EXPECT_EQ(browser->navigations.size(), 1u);  // only the blank page
    EXPECT_TRUE(toolbar->m_wndPageEdit->GetValue().empty());
}

TEST_F(MainWindowTest, ChoosingAVolumeShowsItsFirstPage) {
    WriteStandardContents();
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    EXPECT_EQ(panel->Session().Form().ScopeRecord(), 3);
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"経部\\論語\\巻一");
    EXPECT_EQ(panel->Session().CurrentVolume(), 3);
    EXPECT_EQ(panel->Session().CurrentPage(), 101);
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

TEST_F(MainWindowTest, ShowPageWritesTheAskedPageOrSaysWhyNot) {
    WriteStandardContents();
    OpenWindow();
    panel->ShowPage(3, false, 107);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(107));
    EXPECT_EQ(panel->Session().CurrentVolume(), 0);  // callers set the current volume

    // A closed data set has no pages: a short page says so, never a blank
    // view. A slot that does not exist shows nothing.
    const std::size_t shown = browser->navigations.size();
    {
        guitest::UiRecorder recorder;  // the failed open's message
        std::filesystem::remove(data.Path() / "Index-idx.h");
        panel->Session().ChooseTextPart(TextPart::kFullText);
        ASSERT_FALSE(panel->Session().Index().IsOpen());
    }
    panel->ShowPage(3, true, 1);
    EXPECT_NE(ReadFile(temp.Path() / "windows.html").find("データが開かれていません。"), std::string::npos);
    EXPECT_EQ(browser->navigations.size(), shown + 1);
    panel->ShowPage(0, true, 1);
    EXPECT_EQ(browser->navigations.size(), shown + 1);
}

TEST_F(MainWindowTest, ReleasingTheSliderShowsThatPage) {
    WriteStandardContents();
    OpenWindow();
    ReleaseSlider(0);  // no volume yet: nothing happens
    EXPECT_EQ(browser->navigations.size(), 1u);
    EXPECT_EQ(panel->Session().CurrentPage(), 0);

    panel->m_tree->SelectItem(ItemOfSlot(3));
    ReleaseSlider(137);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(137));
    EXPECT_EQ(panel->Session().CurrentPage(), 137);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/137");
    EXPECT_EQ(browser->navigations.size(), 3u);
}

TEST_F(MainWindowTest, AOnePageVolumeKeepsTheSliderInside) {
    guitest::WriteContents(data, {{u"経部", 1, 1, 150, 1}, {u"論語", 2, 101, 1, 101}, {u"巻一", 3, 101, 1, 101}});
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    ReleaseSlider(102);  // the toolkit widens 101..101 to 101..102
    EXPECT_EQ(panel->Session().CurrentPage(), 101);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(101));
    EXPECT_EQ(toolbar->m_wndSlider->GetValue(), 101);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/101");
}

TEST_F(MainWindowTest, KeyboardReachesTheTabsThePageAndTheTextPartRadios) {
    WriteStandardContents();
    OpenWindow();
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.m_controlDown = true;
    panel->ProcessWindowEvent(key);
    EXPECT_EQ(panel->GetSelectedTab(), 1);
    EXPECT_EQ(panel->FocusTarget(), panel->m_keywordBox.GetWindow());
    panel->ProcessWindowEvent(key);
    EXPECT_EQ(panel->GetSelectedTab(), 0);
    EXPECT_EQ(panel->FocusTarget(), panel->m_tree);
    // F6 into the reading view gives the page itself the keys.
    Command(kIdNextPane);
    EXPECT_EQ(browser->focusRequests, 1);

    // A click on the text-part radio already chosen opens its files again:
    // with them gone, the data set says so and stays closed.
    std::filesystem::remove(data.Path() / "Index-idx.h");
    wxRadioButton* fullText = panel->m_radioTextPart[0];
    ASSERT_TRUE(fullText->GetValue());
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(fullText);
    fullText->ProcessWindowEvent(click);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].StartsWith(wxString::FromUTF8("データを開けませんでした。\n")));
    EXPECT_FALSE(panel->Session().Index().IsOpen());
    EXPECT_EQ(panel->Session().Form().Part(), TextPart::kFullText);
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

TEST_F(MainWindowTest, CommandsWaitForAPageAndFollowTheirRules) {
    WriteStandardContents();
    OpenWindow();
    for (int id : {kIdEditCopy, kIdSelectAll, kIdPrint, kIdPrintSetup, kIdPrevPage, kIdNextPage, kIdPrevVolume,
                   kIdNextVolume, kIdPrevHit, kIdNextHit})
        EXPECT_FALSE(Enabled(id)) << id;
    panel->m_tree->SelectItem(ItemOfSlot(3));
    for (int id : {kIdEditCopy, kIdSelectAll, kIdPrint, kIdPrintSetup, kIdNextPage, kIdNextVolume})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {kIdPrevPage, kIdPrevVolume, kIdPrevHit, kIdNextHit, kIdViewStatusBar})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kIdShowAll));
    EXPECT_TRUE(panel->m_btnSearch->IsEnabled());

    // A command reached while its rule disables it (an accelerator, a queued
    // click) does nothing.
    Command(kIdPrevPage);
    Command(kIdPrevVolume);
    EXPECT_EQ(panel->Session().CurrentPage(), 101);
    EXPECT_EQ(panel->Session().CurrentVolume(), 3);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, PageAndVolumeCommandsMoveTheSliderTheBoxAndTheTree) {
    guitest::WriteContents(data, {
                                     {u"経部", 1, 1, 150, 1},
                                     {u"論語", 2, 101, 40, 101},
                                     {u"巻一", 3, 101, 20, 101},
                                     {u"巻二", 3, 121, 20, 121},
                                     {u"史部", 1, 141, 10, 1},
                                     {u"史記", 2, 141, 10, 1},
                                     {u"巻三", 3, 141, 10, 1},
                                 });
    OpenWindow();
    panel->m_tree->SelectItem(ItemOfSlot(3));
    Command(kIdNextPage);
    EXPECT_EQ(toolbar->m_wndSlider->GetValue(), 102);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/102");
    EXPECT_EQ(browser->navigations.back(), platform::PathToU16(temp.Path() / "windows.html"));
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(102));
    // The next volume of the same book: the tree follows.
    Command(kIdNextVolume);
    EXPECT_EQ(panel->SlotOf(panel->m_tree->GetSelection()), 4);
    EXPECT_EQ(panel->Session().CurrentVolume(), 4);
    EXPECT_EQ(toolbar->m_wndSlider->GetMin(), 121);
    EXPECT_EQ(toolbar->m_wndSlider->GetMax(), 140);
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "150/121");
    EXPECT_EQ(panel->Session().Form().ScopePath(), u"経部\\論語\\巻二");
    // Into the next category: the volume is shown, the tree goes to the
    // first category (only the search range follows it).
    Command(kIdNextVolume);
    EXPECT_EQ(panel->Session().CurrentVolume(), 7);
    EXPECT_EQ(ReadFile(temp.Path() / "windows.html"), PageText(1) + "#");
    EXPECT_EQ(panel->SlotOf(panel->m_tree->GetSelection()), 1);
    EXPECT_EQ(panel->Session().Form().ScopeRecord(), 1);
    EXPECT_FALSE(Enabled(kIdNextVolume));
    Command(kIdPrevVolume);
    EXPECT_EQ(panel->Session().CurrentVolume(), 4);
    EXPECT_EQ(panel->SlotOf(panel->m_tree->GetSelection()), 5);  // the last category
}

TEST_F(MainWindowTest, ClipboardKeysEditAFocusedTextEntry) {
    WriteStandardContents();
    OpenWindow();
    panel->SelectTab(1);
    wxTextCtrl* box = panel->m_keywordBox.GetWindow();
    box->SetFocus();
    guitest::Pump();
    if (wxWindow::FindFocus() != box) GTEST_SKIP() << "no keyboard focus on this display";
    ASSERT_TRUE(ReplaceClipboardText(u"明月"));
    box->ChangeValue("a");
    box->SetInsertionPointEnd();
    Command(kIdEditPaste);  // Ctrl+V, Shift+Insert
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("a明月"));
    box->SelectAll();
    Command(kIdEditCut);
    EXPECT_EQ(box->GetValue(), "");
    Command(kIdEditUndo);
    EXPECT_TRUE(browser->commands.empty());  // nothing reached the page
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

    // The caption: the application's title and the open set's folder name.
    frame->SetTitle(wxString::FromUTF8("book - 余計"));
    panel->SelectTab(0);
    EXPECT_EQ(frame->GetTitle(), "Vellumine - " + ToWx(DataSetName(data.Path())));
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

// --- Searching from the panel ---

class PanelSearchTest : public MainWindowTest {
protected:
    // 250 pages of one volume numbered 1..250, each holding 明月 once, and
    // page 2 (an even number: the first cell is marked) holding it three
    // times.
    void OpenSearchWindow() {
        std::vector<std::u16string> texts(250, u"明月");
        texts[1] = u"明月明月明月";
        texts[4] = u"春風";
        testlib::WriteMiniDataSet(data, texts);
        data.Write("yitizi.txt", "");  // a variant table, without groups
        guitest::WriteContents(data, {{u"集部", 1, 1, 250, 1}, {u"詩", 2, 1, 250, 1}, {u"卷一", 3, 1, 250, 1}});
        OpenWindow(false);
        panel->SelectTab(1);
    }
    void Search(const char* keyword) {
        panel->m_keywordBox.GetWindow()->ChangeValue(wxString::FromUTF8(keyword));
        wxCommandEvent click(wxEVT_BUTTON, kIdSearchButton);
        click.SetEventObject(panel->m_btnSearch);
        panel->m_btnSearch->ProcessWindowEvent(click);
    }
    // Enter pressed in `target` (the panel itself when not given): the
    // panel's key hook sees it with the focused control as its object.
    void PressEnter(wxWindow* target = nullptr) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(target ? target : panel);
        panel->ProcessWindowEvent(key);
    }
    void Click(wxWindow* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    void ClickHeader(int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, kIdResultList);
        event.m_col = column;
        event.SetEventObject(panel->m_list);
        panel->m_list->ProcessWindowEvent(event);
    }
    wxString Summary() { return panel->FindWindow(kIdSummary)->GetLabel(); }
    std::vector<long> ShownPages() {
        std::vector<long> pages;
        for (long i = 0; i < panel->m_list->GetItemCount(); ++i) {
            long n = 0;
            panel->m_list->GetItemText(i, 3).ToLong(&n);
            pages.push_back(n);
        }
        return pages;
    }
};

TEST_F(PanelSearchTest, ResultsListAHundredRowsAPageAndPageWithTheRow) {
    OpenSearchWindow();
    ASSERT_TRUE(panel->m_btnSearch->IsEnabled());
    Search("明月");
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 249 頁で、251 箇所でした。"));
    EXPECT_EQ(panel->m_list->GetItemCount(), 100);
    EXPECT_EQ(panel->m_list->GetItemText(0, 0), wxString::FromUTF8("集部"));
    EXPECT_EQ(panel->m_list->GetItemText(0, 2), wxString::FromUTF8("卷一"));
    EXPECT_EQ(ShownPages().front(), 1);
    EXPECT_TRUE(panel->m_btnPrev->IsShown() && panel->m_editPage->IsShown());
    EXPECT_EQ(panel->m_ctlPageCount->GetLabel(), "/3");
    EXPECT_EQ(panel->m_editPage->GetValue(), "1");
    EXPECT_FALSE(panel->m_btnPrev->IsEnabled());
    EXPECT_TRUE(panel->m_btnNext->IsEnabled());

    Click(panel->m_btnNext);
    Click(panel->m_btnNext);
    EXPECT_EQ(panel->m_list->GetItemCount(), 49);
    EXPECT_EQ(ShownPages().front(), 202);  // page 5 holds no hit
    EXPECT_FALSE(panel->m_btnNext->IsEnabled());
    EXPECT_TRUE(panel->m_btnPrev->IsEnabled());
    // Enter in the page box goes to the typed list page.
    panel->m_editPage->ChangeValue("2");
    PressEnter(panel->m_editPage);
    EXPECT_EQ(panel->Session().Paging().CurrentPage(), 2);
    panel->m_editPage->ChangeValue("4");
    PressEnter(panel->m_editPage);
    EXPECT_EQ(panel->m_editPage->GetValue(), "2");
    EXPECT_EQ(panel->Session().Paging().CurrentPage(), 2);

    // Choosing a row shows its page with the hits marked, at the first hit;
    // F3 and Alt+F3 step through them.
    Click(panel->m_btnPrev);
    panel->m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::u16string file = platform::PathToU16(temp.Path() / "windows1.html");
    ASSERT_FALSE(browser->navigations.empty());
    EXPECT_EQ(browser->navigations.back(), file + u"#0000");
    EXPECT_NE(ReadFile(temp.Path() / "windows1.html").find("<a name=\"0002\">"), std::string::npos);
    EXPECT_TRUE(Enabled(kIdNextHit));
    EXPECT_FALSE(Enabled(kIdPrevHit));
    Command(kIdNextHit);
    Command(kIdNextHit);
    EXPECT_EQ(browser->navigations.back(), file + u"#0002");
    EXPECT_FALSE(Enabled(kIdNextHit));
    Command(kIdNextHit);  // F3 while disabled: nothing
    EXPECT_EQ(browser->navigations.back(), file + u"#0002");
    Command(kIdPrevHit);
    EXPECT_EQ(browser->navigations.back(), file + u"#0001");
    panel->m_list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(browser->navigations.back(), platform::PathToU16(temp.Path() / "windows2.html") + u"#0000");
}

TEST_F(PanelSearchTest, FewResultsEmptyKeywordsAndTheHeader) {
    OpenSearchWindow();
    Search("春風");
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 1 頁で、1 箇所でした。"));
    EXPECT_EQ(panel->m_ctlPageCount->GetLabel(), "/1");
    EXPECT_FALSE(panel->m_btnPrev->IsEnabled() || panel->m_btnNext->IsEnabled());
    EXPECT_FALSE(panel->m_editPage->IsEditable());

    // Enter with one list page searches again, with the box's text.
    panel->m_keywordBox.GetWindow()->ChangeValue(wxString::FromUTF8("故鄉"));
    PressEnter();
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 0 頁で、0 箇所でした。"));
    EXPECT_EQ(panel->m_list->GetItemCount(), 0);
    EXPECT_FALSE(panel->m_btnPrev->IsShown() || panel->m_editPage->IsShown() || panel->m_ctlPageCount->IsShown());

    Search("春風");
    Search("");
    EXPECT_EQ(ui.messages, std::vector<wxString>{wxString::FromUTF8("何かキーワードを入力して検索をして下さい。")});
    EXPECT_EQ(panel->Session().Form().Keyword(), u"春風");
    EXPECT_EQ(panel->m_list->GetItemCount(), 1);
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 1 頁で、1 箇所でした。"));

    // The header of "頁" orders the rows on display; the others do nothing.
    Search("明月");
    panel->m_list->SetItem(0, 3, "300");
    ClickHeader(0);
    EXPECT_EQ(ShownPages()[0], 300);
    ClickHeader(3);
    EXPECT_EQ(ShownPages()[0], 2);
    EXPECT_EQ(ShownPages()[99], 300);
}

TEST_F(PanelSearchTest, EnterSearchesFromTheKeywordBoxWhateverTheListHolds) {
    OpenSearchWindow();
    // Before any choice the label names the range searched: the first record.
    EXPECT_EQ(panel->m_ctlScopePath->GetLabel(), wxString::FromUTF8("集部"));
    Search("明月");
    ASSERT_EQ(panel->Session().Paging().PageCount(), 3);
    Click(panel->m_btnNext);
    wxTextCtrl* box = panel->m_keywordBox.GetWindow();
    box->ChangeValue(wxString::FromUTF8("春風"));
    PressEnter(box);
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 1 頁で、1 箇所でした。"));
    EXPECT_EQ(panel->m_list->GetItemCount(), 1);

    // Elsewhere in the panel too (here the list); the page box alone pages.
    Search("明月");
    box->ChangeValue(wxString::FromUTF8("故鄉"));
    PressEnter(panel->m_list);
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 0 頁で、0 箇所でした。"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelSearchTest, ARefusedKeywordIsToldOnceAndTheLastResultStays) {
    OpenSearchWindow();
    Search("明月");
    panel->m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // page 2: three hits
    const wxString summary = Summary();
    for (const char* typed : {"明a", "明月\n"}) {
        ui.messages.clear();
        Search(typed);
        ASSERT_EQ(ui.messages.size(), 1u) << typed;
        EXPECT_EQ(ui.messages[0], ToWx(CSearchForm::RefusalMessage(FromWx(wxString::FromUTF8(typed))))) << typed;
        EXPECT_EQ(Summary(), summary);
        EXPECT_EQ(panel->m_list->GetItemCount(), 100);
        EXPECT_EQ(panel->m_keywordBox.GetWindow()->GetValue(), wxString::FromUTF8(typed));
        EXPECT_EQ(panel->Session().Form().Keyword(), u"明月");
    }
    // The row chosen again is marked with the last accepted keyword.
    panel->m_list->SetItemState(1, 0, wxLIST_STATE_SELECTED);
    panel->m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(panel->Session().PageHits(), 3);
}

TEST_F(PanelSearchTest, TheKeyboardReachesTheFirstRowAndComesBackWhereItWas) {
    OpenSearchWindow();
    Search("明月");
    // The list takes the focus (Tab) with no row current: the first row
    // becomes the current and chosen one, so Down goes on to the second.
    wxFocusEvent focus(wxEVT_SET_FOCUS, panel->m_list->GetId());
    focus.SetEventObject(panel->m_list);
    panel->m_list->ProcessWindowEvent(focus);
    EXPECT_EQ(panel->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0);
    EXPECT_EQ(panel->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    ASSERT_FALSE(browser->navigations.empty());
    EXPECT_EQ(browser->navigations.back(), platform::PathToU16(temp.Path() / "windows1.html") + u"#0000");
    // Taking it again leaves the current row where it is.
    panel->m_list->SetItemState(5, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                                wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    panel->m_list->ProcessWindowEvent(focus);
    EXPECT_EQ(panel->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 5);

    // F6 back from the reading view: to the control that had the focus.
    EXPECT_EQ(panel->FocusOnReturn(), panel->m_keywordBox.GetWindow());
    wxChildFocusEvent childFocus(panel->m_list);
    panel->ProcessWindowEvent(childFocus);
    EXPECT_EQ(panel->FocusOnReturn(), panel->m_list);
    panel->SelectTab(0);  // the list is no longer shown: the tab's own control
    EXPECT_EQ(panel->FocusOnReturn(), panel->m_tree);
}

TEST_F(PanelSearchTest, APressInThePanelMakesItActiveHoweverItWasHiddenAndShown) {
    OpenSearchWindow();
    Search("明月");
    panel->m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // a page to copy from
    ST_SplitterWnd* splitter = frame->m_wndSplitter;
    const std::u16string kanji300(300, u'經');
    const struct {
        const char* what;
        wxWindow* pressed;
    } cases[] = {
        {"list", panel->m_list->GetMainWindowOfCompositeControl()},
        {"keyword box", panel->m_keywordBox.GetWindow()},
        {"tree", panel->m_tree},
        {"panel", panel},
    };
    for (const auto& c : cases) {
        // The page clicked, then 表示 > 全表示 twice.
        browser->Send(BrowserInput::kLeftButtonDown);
        ASSERT_EQ(splitter->GetActivePane(), view);
        Command(kIdShowAll);
        guitest::Pump();
        Command(kIdShowAll);
        guitest::Pump();
        ASSERT_TRUE(panel->IsShown());

        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(c.pressed);
        c.pressed->ProcessWindowEvent(press);
        EXPECT_EQ(splitter->GetActivePane(), panel) << c.what;
        browser->selection = kanji300 + u"經";
        browser->edits.clear();
        Command(kIdEditCopy);
        EXPECT_EQ(GetClipboardText(), kanji300) << c.what;
        EXPECT_TRUE(browser->edits.empty()) << c.what;  // not the page's own copy
    }
}

TEST_F(PanelSearchTest, PastSearchesComeBackWithUpAndDownAndLiveInTheProfile) {
    OpenSearchWindow();
    wxTextCtrl* box = panel->m_keywordBox.GetWindow();
    auto key = [&](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    };
    Search("春風");
    panel->m_radioOr->SetValue(true);
    panel->m_checkVariants->SetValue(false);
    Search("明月");
    Search("明a");  // the engine refuses it: not remembered
    panel->m_radioAnd->SetValue(true);
    panel->m_checkVariants->SetValue(true);
    box->ChangeValue("draft");

    key(WXK_UP);
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("明月"));
    EXPECT_TRUE(panel->m_radioOr->GetValue());
    EXPECT_FALSE(panel->m_checkVariants->GetValue());
    key(WXK_UP);
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("春風"));
    EXPECT_TRUE(panel->m_radioAnd->GetValue());
    key(WXK_UP);
    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("春風"));
    key(WXK_DOWN);
    key(WXK_DOWN);
    EXPECT_EQ(box->GetValue(), "draft");
    // Enter searches what came back.
    key(WXK_UP);
    PressEnter();
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 249 頁で、251 箇所でした。"));

    // The next window reads them back from the profile.
    EXPECT_EQ(config->Read("/History/00"), wxString::FromUTF8("1\t0\t0\t明月"));
    CloseWindow();
    OpenWindow(false);
    EXPECT_EQ(panel->Session().History().Entries().size(), 2u);
}

TEST_F(PanelSearchTest, DistributionPageAndItsLinksAndHitsInContextOnARow) {
    OpenSearchWindow();
    EXPECT_FALSE(Enabled(kIdHitDistribution));
    Search("明月");
    ASSERT_TRUE(Enabled(kIdHitDistribution));
    Command(kIdHitDistribution);
    const std::u16string report = platform::PathToU16(temp.Path() / "distribution.html");
    ASSERT_FALSE(browser->navigations.empty());
    EXPECT_EQ(browser->navigations.back(), report);
    const std::string html = ReadFile(temp.Path() / "distribution.html");
    EXPECT_NE(html.find("検索結果の分布"), std::string::npos);
    EXPECT_NE(html.find("vellumine-result:volume/3"), std::string::npos);

    // The volume's link opens its first result page with the hits marked;
    // the view itself never follows one of our links.
    EXPECT_TRUE(browser->FollowLink(u"vellumine-result:volume/3"));
    guitest::Pump();
    EXPECT_EQ(browser->navigations.back(), platform::PathToU16(temp.Path() / "windows1.html") + u"#0000");
    ASSERT_TRUE(panel->Session().FirstRowOfVolume(3).has_value());
    EXPECT_EQ(panel->Session().FirstRowOfVolume(3)->page, panel->Session().Paging().Rows().AllRows()[0].page);
    EXPECT_FALSE(panel->Session().FirstRowOfVolume(2).has_value());  // a book, not a volume
    EXPECT_TRUE(browser->FollowLink(u"vellumine-result:order/contents"));
    guitest::Pump();
    EXPECT_EQ(browser->navigations.back(), report);
    const std::size_t shown = browser->navigations.size();
    for (const char16_t* url : {u"vellumine-result:volume/0", u"VELLUMINE-RESULT:volume/9999", u"vellumine-result:x"})
        EXPECT_TRUE(browser->FollowLink(url)) << std::string(url, url + 5);
    guitest::Pump();
    EXPECT_EQ(browser->navigations.size(), shown);
    EXPECT_FALSE(browser->FollowLink(u"file:///elsewhere.html"));

    // A row's tooltip: its hits in context, made when the pointer reaches it.
    const std::vector<HitSnippet> hits = panel->Session().HitsInContext(1, 12, 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].hit, u"明月");
    EXPECT_EQ(hits[1].left, u"明月");
}

// --- Another data set from the File menu ---

TEST_F(PanelSearchTest, TheFileMenuOpensAnotherDataSetAndTheRecentListKeepsThem) {
    OpenSearchWindow();
    const std::filesystem::path first = DataFolderKey(data.Path());
    Search("明月");
    panel->m_list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // page 2: three hits
    ASSERT_TRUE(Enabled(kIdNextHit));
    const wxString summary = Summary();
    const wxString caption = frame->GetTitle();
    EXPECT_EQ(caption, "Vellumine - " + ToWx(DataSetName(data.Path())));
    // The set opened at the start is the recent list's first entry.
    EXPECT_EQ(frame->RecentDataSets().Entries(), std::vector<std::filesystem::path>{first});
    EXPECT_TRUE(Enabled(kIdFileOpen));
    EXPECT_TRUE(Enabled(kIdRecentDataSets));

    // A folder without a data set, and a chooser cancelled: the open set
    // stays as it was, result page and all.
    testlib::TempDir empty;
    std::optional<std::filesystem::path> chosen = empty.Path();
    frame->m_chooseDataFolder = [&](const std::filesystem::path& from) {
        EXPECT_EQ(from, data.Path().parent_path());  // the chooser starts beside the open set
        return chosen;
    };
    const std::size_t shown = browser->navigations.size();
    Command(kIdFileOpen);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].Contains(ToWx(platform::PathToU16(empty.Path()))));
    chosen.reset();
    Command(kIdFileOpen);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(browser->navigations.size(), shown);
    EXPECT_EQ(Summary(), summary);
    EXPECT_EQ(panel->m_list->GetItemCount(), 100);
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(frame->GetTitle(), caption);
    Command(kIdNextHit);
    EXPECT_EQ(browser->navigations.back(), panel->Session().ResultFile() + u"#0001");
    EXPECT_EQ(frame->RecentDataSets().Entries(), std::vector<std::filesystem::path>{first});

    // Another set: its contents, nothing of the old results, its name in
    // the caption, and the reader back in the panel.
    testlib::TempDir other;
    testlib::WriteMiniDataSet(other, {u"春風", u"明月", u"山"});
    other.Write("yitizi.txt", "");
    guitest::WriteContents(other, {{u"史部", 1, 1, 3, 1}, {u"史記", 2, 1, 3, 1}, {u"巻九", 3, 1, 3, 1}});
    chosen = other.Path();
    frame->m_wndSplitter->ToggleSide(0);  // the panel hidden ("全表示")
    Command(kIdFileOpen);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(browser->navigations.back(), u"about:blank");
    EXPECT_TRUE(view->IsBlank());
    EXPECT_EQ(frame->m_wndSplitter->m_nHiddenCol, -1);
    EXPECT_EQ(ChildSlots(), std::vector<int>{1});
    EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(1)), wxString::FromUTF8("史部"));
    EXPECT_EQ(panel->m_ctlScopePath->GetLabel(), wxString::FromUTF8("史部"));
    EXPECT_EQ(panel->m_list->GetItemCount(), 0);
    EXPECT_EQ(Summary(), wxString::FromUTF8("検索集計："));
    EXPECT_FALSE(panel->m_btnPrev->IsShown());
    EXPECT_TRUE(toolbar->m_wndPageEdit->GetValue().empty());
    for (int id : {kIdNextHit, kIdPrevHit, kIdHitDistribution, kIdNextPage, kIdNextVolume, kIdPrint})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(frame->GetTitle(), "Vellumine - " + ToWx(DataSetName(other.Path())));
    Search("明月");
    EXPECT_EQ(Summary(), wxString::FromUTF8("全部で 1 頁で、1 箇所でした。"));
    panel->m_tree->SelectItem(ItemOfSlot(3));
    EXPECT_EQ(toolbar->m_wndPageEdit->GetValue(), "3/1");

    // The recent list, newest first, in the profile and in the menu.
    const std::filesystem::path second = DataFolderKey(other.Path());
    EXPECT_EQ(frame->RecentDataSets().Entries(), (std::vector<std::filesystem::path>{second, first}));
    EXPECT_EQ(config->Read("/RecentDataSets/00"), wxString::FromUTF8(second.string()));
    EXPECT_EQ(config->Read("/RecentDataSets/01"), wxString::FromUTF8(first.string()));
    wxMenu* recent = frame->GetMenuBar()->FindItem(kIdRecentDataSets)->GetSubMenu();
    ASSERT_EQ(recent->GetMenuItemCount(), 2u);
    EXPECT_EQ(recent->FindItemByPosition(0)->GetItemLabel(), ToWx(RecentMenuLabel(0, second)));
    EXPECT_EQ(recent->FindItemByPosition(1)->GetId(), kIdRecentDataSet1 + 1);

    // Its second entry opens the first set again, which moves to the front.
    Command(kIdRecentDataSet1 + 1);
    EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(1)), wxString::FromUTF8("集部"));
    EXPECT_EQ(frame->RecentDataSets().Entries(), (std::vector<std::filesystem::path>{first, second}));
    EXPECT_EQ(recent->FindItemByPosition(0)->GetItemLabel(), ToWx(RecentMenuLabel(0, first)));

    // An entry whose folder has gone: refused with a message, and dropped
    // from the list, the profile and the menu.
    std::filesystem::remove_all(other.Path());
    Command(kIdRecentDataSet1 + 1);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[1].Contains(ToWx(platform::PathToU16(second))));
    EXPECT_EQ(frame->RecentDataSets().Entries(), std::vector<std::filesystem::path>{first});
    EXPECT_EQ(recent->GetMenuItemCount(), 1u);
    EXPECT_FALSE(config->HasEntry("/RecentDataSets/01"));
    EXPECT_EQ(panel->m_tree->GetItemText(ItemOfSlot(1)), wxString::FromUTF8("集部"));

    // The next window reads the list back.
    CloseWindow();
    OpenWindow(false);
    EXPECT_EQ(frame->RecentDataSets().Entries(), std::vector<std::filesystem::path>{first});
}
