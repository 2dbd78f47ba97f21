// The start-up splash screen with its real player, over a window of the
// test's own: where it stands, what ends it (a press anywhere, the timer),
// that the ending press goes no further while other input passes, and the
// cases where it has no movie or no player.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/webview.h>

#include "controls/splash_wnd.h"
#include "gui_test_env.h"
#include "testlib/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr const char kMovie[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 90\">"
    "<rect width=\"160\" height=\"90\" fill=\"#5a3a22\"/></svg>";

// Puts an input event for `widget` on GDK's queue, as if from the X server:
// the left button (or `button`) at (5, 5), the key "a", one wheel step.
void PutInput(GdkEventType type, GtkWidget* widget, guint button = 1) {
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->any.send_event = TRUE;
    switch (type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = GDK_KEY_a;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(gdkWindow)), GDK_KEY_a,
                                              &keys, &count) &&
            count > 0)
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
        break;
    }
    case GDK_MOTION_NOTIFY:
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = event->motion.y = 7;
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        break;
    case GDK_SCROLL:
        event->scroll.time = GDK_CURRENT_TIME;
        event->scroll.x = event->scroll.y = 5;
        event->scroll.direction = GDK_SCROLL_DOWN;
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        break;
    default:  // the button events
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = event->button.y = 5;
        event->button.button = button;
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        break;
    }
    gdk_event_put(event);
    gdk_event_free(event);
}

class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        movies.Write("main.svg", kMovie);
        CSplashWnd::Options options;
        options.movieFolder = movies.Path();
        previousOptions = CSplashWnd::SetOptions(options);
        CSplashWnd::EnableSplashScreen(true);

        frame = new wxFrame(nullptr, wxID_ANY, "under", wxPoint(0, 0), wxSize(800, 600));
        target = new wxPanel(frame);
        for (const auto* type : {&wxEVT_LEFT_DOWN, &wxEVT_RIGHT_DOWN, &wxEVT_MIDDLE_DOWN, &wxEVT_LEFT_DCLICK})
            target->Bind(*type, [this](wxMouseEvent& event) {
                ++pressesSeen;
                event.Skip();
            });
        // The key's first event, sent to the frame before any window.
        frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            ++pressesSeen;
            event.Skip();
        });
        target->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            ++releasesSeen;
            event.Skip();
        });
        frame->Show();
        target->SetFocus();
        guitest::Pump();
        windowsBefore = wxTopLevelWindows.GetCount();
    }
    void TearDown() override {
        if (CSplashWnd::c_pSplashWnd) CSplashWnd::c_pSplashWnd->HideSplashScreen();
        frame->Destroy();
        guitest::Pump();
        CSplashWnd::EnableSplashScreen(false);
        CSplashWnd::SetOptions(previousOptions);
    }

    // Shows a splash over the frame and lets it settle; false if none came.
    bool Show() {
        CSplashWnd::ShowSplashScreen(frame);
        const bool shown = CSplashWnd::c_pSplashWnd != nullptr;  // before a short timer can end it
        guitest::Pump();
        return shown;
    }

    // Puts an input event on the window under the splash (or on the
    // splash's movie, a web view, which sends wx no mouse events), then a
    // left release on the window under it (never a press, so it always
    // passes) and waits until that release arrives: everything put before
    // it has been handled.
    bool PutAndWait(GdkEventType type, guint button = 1, bool inMovie = false) {
        GtkWidget* widget = target->GetHandle();
        if (inMovie) widget = GTK_WIDGET(CSplashWnd::c_pSplashWnd->m_pFlash->GetView()->GetNativeBackend());
        PutInput(type, widget, button);
        PutInput(GDK_BUTTON_RELEASE, target->GetHandle());
        const int released = releasesSeen;
        return guitest::PumpUntil([&] { return releasesSeen > released; }, 5s);
    }

    testlib::TempDir movies;
    CSplashWnd::Options previousOptions;
    wxFrame* frame = nullptr;
    wxPanel* target = nullptr;
    int pressesSeen = 0;
    int releasesSeen = 0;
    std::size_t windowsBefore = 0;
};

TEST_F(SplashTest, CoversTheDisplayAboveItsOwnerOneAtATime) {
    ASSERT_TRUE(Show());
    CSplashWnd* splash = CSplashWnd::c_pSplashWnd;
    EXPECT_TRUE(splash->IsShown());
    EXPECT_EQ(splash->GetParent(), frame);
    EXPECT_EQ(splash->GetScreenRect(), wxDisplay(0u).GetGeometry());
    EXPECT_EQ(splash->m_rect, wxDisplay(0u).GetGeometry());
    EXPECT_EQ(splash->m_pFlash->GetView()->GetRect(), wxRect(splash->GetClientSize()));
    // Asking again keeps it.
    CSplashWnd::ShowSplashScreen(frame);
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, splash);
}

TEST_F(SplashTest, TheTimerHidesItForGood) {
    CSplashWnd::Options options = CSplashWnd::SetOptions({});
    options.hideAfter = 300ms;
    CSplashWnd::SetOptions(options);

    ASSERT_TRUE(Show());
    ASSERT_TRUE(guitest::PumpUntil([] { return CSplashWnd::c_pSplashWnd == nullptr; }, 10s));
    EXPECT_TRUE(guitest::PumpUntil([&] { return wxTopLevelWindows.GetCount() == windowsBefore; }, 5s));
    // Gone for good: a later start (or a test) may show a new one.
    EXPECT_TRUE(Show());
}

TEST_F(SplashTest, APressHidesItAndGoesNoFurtherWhileOtherInputPasses) {
    struct Case {
        const char* what;
        GdkEventType type;
        guint button;
        bool hides;
        bool inMovie = false;
    } cases[] = {
        {"left press", GDK_BUTTON_PRESS, 1, true},
        {"right press", GDK_BUTTON_PRESS, 3, true},
        {"middle press", GDK_BUTTON_PRESS, 2, true},
        {"double click", GDK_2BUTTON_PRESS, 1, true},
        {"key press", GDK_KEY_PRESS, 0, true},
        {"left press on the movie", GDK_BUTTON_PRESS, 1, true, true},
        {"motion", GDK_MOTION_NOTIFY, 0, false},
        {"key release", GDK_KEY_RELEASE, 0, false},
        {"wheel", GDK_SCROLL, 0, false},
        {"side button", GDK_BUTTON_PRESS, 8, false},
        {"motion on the movie", GDK_MOTION_NOTIFY, 0, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Show()) << c.what;
        const int before = pressesSeen;
        ASSERT_TRUE(PutAndWait(c.type, c.button, c.inMovie)) << c.what;
        EXPECT_EQ(CSplashWnd::c_pSplashWnd == nullptr, c.hides) << c.what;
        EXPECT_EQ(pressesSeen, before) << c.what;
        if (!c.hides) {
            CSplashWnd::c_pSplashWnd->HideSplashScreen();
            continue;
        }
        if (c.inMovie) continue;  // the movie went with the splash
        // Without a splash the same press reaches the window.
        ASSERT_TRUE(PutAndWait(c.type, c.button)) << c.what;
        EXPECT_EQ(pressesSeen, before + 1) << c.what;
    }
}

TEST_F(SplashTest, APressThatReachesWxAnotherWayHidesItToo) {
    // While wx yields it delivers input past the GDK hook: wx's own event
    // is then the one offered.
    ASSERT_TRUE(Show());
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(target);
    target->ProcessWindowEvent(move);
    EXPECT_NE(CSplashWnd::c_pSplashWnd, nullptr);

    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(target);
    EXPECT_TRUE(target->ProcessWindowEvent(press));
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);
    EXPECT_EQ(pressesSeen, 0);
}

TEST_F(SplashTest, PreTranslateAppMessageConsumesOnlyPresses) {
    struct Case {
        AppMessage message;
        bool consumed;
    } cases[] = {
        {AppMessage::kKeyDown, true},
        {AppMessage::kSysKeyDown, true},
        {AppMessage::kLeftButtonDown, true},
        {AppMessage::kRightButtonDown, true},
        {AppMessage::kMiddleButtonDown, true},
        {AppMessage::kNcLeftButtonDown, true},
        {AppMessage::kNcRightButtonDown, true},
        {AppMessage::kNcMiddleButtonDown, true},
        {AppMessage::kKeyUp, false},
        {AppMessage::kButtonUp, false},
        {AppMessage::kMouseMove, false},
        {AppMessage::kWheel, false},
        {AppMessage::kOtherButtonDown, false},
        {AppMessage::kOther, false},
    };
    for (const Case& c : cases) {
        const int row = static_cast<int>(&c - cases);
        if (!CSplashWnd::c_pSplashWnd) {
            ASSERT_TRUE(Show()) << row;
        }
        EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(c.message), c.consumed) << row;
        EXPECT_EQ(CSplashWnd::c_pSplashWnd == nullptr, c.consumed) << row;
    }
    // Without a splash nothing is consumed.
    if (CSplashWnd::c_pSplashWnd) CSplashWnd::c_pSplashWnd->HideSplashScreen();
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(AppMessage::kLeftButtonDown));
}

TEST_F(SplashTest, WithoutItsMovieItStillCoversTheScreenUntilAPress) {
    testlib::TempDir empty;
    CSplashWnd::Options options = CSplashWnd::SetOptions({});
    options.movieFolder = empty.Path();
    CSplashWnd::SetOptions(options);

    ASSERT_TRUE(Show());
    EXPECT_TRUE(CSplashWnd::c_pSplashWnd->IsShown());
    EXPECT_EQ(CSplashWnd::c_pSplashWnd->GetScreenRect(), wxDisplay(0u).GetGeometry());
    ASSERT_TRUE(PutAndWait(GDK_BUTTON_PRESS));
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);
}

TEST_F(SplashTest, WithoutAPlayerThereIsNoSplashAndNothingIsSaid) {
    guitest::UiRecorder ui;
    CSplashWnd::Options options = CSplashWnd::SetOptions({});
    options.makePlayer = [](wxWindow*) { return std::unique_ptr<CMoviePlayer>(); };
    CSplashWnd::SetOptions(options);

    EXPECT_FALSE(Show());
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
    EXPECT_TRUE(ui.messages.empty());
    // Input goes its usual way.
    ASSERT_TRUE(PutAndWait(GDK_BUTTON_PRESS));
    EXPECT_EQ(pressesSeen, 1);
}

}  // namespace
