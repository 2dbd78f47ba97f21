// The painted controls on screen: the toolbar's buttons at their places
// with the background showing through their clear pixels, commands and
// their enabling, the picture buttons' states, and the edit painted on the
// bar's picture or in the system's colours. Pixels are read back from the
// display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "controls/scroll_toolbar.h"
#include "controls/tooltip_button.h"
#include "controls/x_controls.h"
#include "controls/x_toolbar.h"
#include "gui_test_env.h"
#include "res/command_ids.h"
#include "res/pictures.h"
#include "res/resources.h"

using namespace res;

namespace {

// The colour the display shows at a point of `window`'s client area.
wxColour ShownPixel(wxWindow* window, wxPoint point) {
    // The pixel is read from the screen, not from the window, so anything lying on top would be
    // read instead; the tests raise the frame first.
    const wxPoint screen = window->ClientToScreen(point);
    // This is a 1 by 1 pixbuf taken from the root window at that screen point. When it cannot be
    // made the result is null, and an invalid colour is returned.
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), screen.x, screen.y, 1, 1);
    if (!pixbuf) return wxColour();
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
    // Only the first three bytes are used: red, green and blue of the one pixel.
    wxColour colour(p[0], p[1], p[2]);
    g_object_unref(pixbuf);
    return colour;
}

// Splits a packed looks colour into its channels so it can be compared with what the screen shows.
wxColour ToWxColour(looks::Colour c) { return wxColour(looks::RedOf(c), looks::GreenOf(c), looks::BlueOf(c)); }

class LooksWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame is placed at the screen's top left, 1000 wide, which is room for the whole
        // toolbar.
        frame = new wxFrame(nullptr, wxID_ANY, "looks", wxPoint(0, 0), wxSize(1000, 300));
        frame->Show();
    }
    void TearDown() override {
        // Destroy is deferred; the pump lets it take place before the next test makes its own
        // frame.
        frame->Destroy();
        guitest::Pump();
    }
    // The window is sized, the frame raised and a paint forced, then 300 ms are pumped so the
    // display has drawn it before any pixel is read.
    void Show(wxWindow* window, wxSize size) {
        window->SetSize(wxRect(wxPoint(0, 0), size));
        frame->Raise();
        window->Refresh();
        window->Update();
        guitest::Pump(std::chrono::milliseconds(300));
    }
    wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(LooksWindowTest, ButtonsStandWhereTheirStripsShowTheBackgroundBehindThem) {
    auto* bar = new CSCrollToolBar(frame);
    Show(bar, wxSize(1000, bar->GetBestSize().y));
    const looks::Bitmap24 background = Picture24(kPicToolbarBackground, 1, 0);
    ASSERT_GT(background.width, 0);
    // Bar and background have the same height, so their rows match one for one.
    EXPECT_EQ(bar->GetClientSize().y, background.height);

    // Each button's place follows the walk the strips were prepared with.
    const std::vector<int> ids = ToolbarItems();
    const std::vector<int> offsets = looks::ItemOffsets(ids, kToolbarButtonSize);
    for (std::size_t i = 0; i < ids.size() && ids[i] != kIdSliderPlace; ++i)
        EXPECT_EQ(bar->GetItemRect(i).x, offsets[i]) << i;

    // Where the normal strip is clear, the bar shows the very background
    // pixel behind it: no seam at any button. The buttons start disabled
    // until an update enables them; enable them all first.
    for (int id : ids)
        if (id != 0) bar->EnableTool(id, true);
    // The bar is shown again at its own size so that the enabled buttons are painted.
    Show(bar, bar->GetSize());
    // The strip uses magenta as its clear colour and holds one 40-pixel image per button, side by
    // side.
    const looks::Bitmap24 strip = Picture24(kPicToolbarNormal, 1, 0, looks::kMagenta);
    int checked = 0;
    int button = 0;
    // Only the first ten buttons are checked. Separators (id 0) have no image and do not advance
    // `button`.
    for (std::size_t i = 0; i < ids.size() && button < 10; ++i) {
        if (ids[i] == 0) continue;
        // Every third pixel each way is sampled rather than all 1,600.
        for (int k = 0; k < 40; k += 3)
            for (int j = 0; j < 40; j += 3) {
                if (strip.Get(button * 40 + j, k) != looks::kMagenta) continue;
                const int x = offsets[i] + j;
                // Strip row k lies on background row k + 4, counted from the bottom. On screen,
                // counted from the top, that is height - 1 - (k + 4), so with 48 rows, k = 0 gives
                // screen row 43.
                const int y = background.height - 1 - (k + 4);
                ASSERT_EQ(ShownPixel(bar, wxPoint(x, y)), ToWxColour(background.Get(x, k + 4)))
                    << "button " << button << " at " << j << "," << k;
                ++checked;
            }
        ++button;
    }
    // More than 100 clear points must have been compared, so the test cannot pass by finding none.
    EXPECT_GT(checked, 100);
}

TEST_F(LooksWindowTest, ToolbarClicksSendCommandsOnlyWhileEnabled) {
    auto* bar = new CXToolBar(frame);
    bar->AddTool(kIdNextPage, "next");
    bar->AddSeparator();
    bar->AddTool(kIdPrevPage, "previous");
    bar->SetImageSize(40, 40);
    bar->SetBackgroundBitmap(kPicToolbarBackground);
    ASSERT_TRUE(bar->LoadTrueColorImages(10, looks::kMagenta, kPicToolbarNormal, 0, kPicToolbarHot));
    // Called with 0 as the first argument, the load fails.
    EXPECT_FALSE(bar->LoadTrueColorImages(0, looks::kMagenta, kPicToolbarNormal, 0, 0));
    Show(bar, wxSize(400, 48));
    // The first button starts at 3 and advances 47, and the separator adds 6: 3 + 47 + 6 = 56.
    EXPECT_EQ(bar->GetItemRect(2).x, 3 + 47 + 6);
    // x = 52 lies between 50 and 56, inside the separator, so no button is hit.
    EXPECT_EQ(bar->HitTestButton(wxPoint(3 + 47 + 2, 20)), -1);  // the separator

    std::vector<int> sent;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { sent.push_back(e.GetId()); });
    bool nextEnabled = true;
    // This flag drives the enabling of the next-page button alone.
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& e) { e.Enable(nextEnabled); }, kIdNextPage);
    // A press and a release are sent straight to the bar at the given point, with no real pointer.
    auto click = [&](wxPoint at) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetEventObject(bar);
            bar->ProcessWindowEvent(event);
        }
    };
    // (20, 20) lies on the first button (3 to 50) and (80, 20) on the second (from 56).
    click(wxPoint(20, 20));
    click(wxPoint(80, 20));
    EXPECT_EQ(sent, (std::vector<int>{kIdNextPage, kIdPrevPage}));
    nextEnabled = false;
    // The update pass asks the frame's handler, which now disables next-page.
    bar->UpdateWindowUI();
    EXPECT_FALSE(bar->GetToolEnabled(kIdNextPage));
    click(wxPoint(20, 20));
    // The click on the disabled button added nothing, so two commands remain.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(LooksWindowTest, StatePictureSizesTheButtonAndDisabledAlwaysShowsTheFourth) {
    auto* button = new CToolTipResourceButton(frame, wxID_ANY, wxPoint(10, 10));
    // The picture is 128 by 32: four 32-pixel images side by side, one for each state.
    wxImage picture(128, 32);
    // Four images told apart by colour.
    const wxColour colours[4] = {*wxRED, *wxGREEN, *wxBLUE, wxColour(90, 90, 90)};
    for (int i = 0; i < 4; ++i) picture.SetRGB(wxRect(32 * i, 0, 32, 32), colours[i].Red(), colours[i].Green(), colours[i].Blue());
    ASSERT_TRUE(button->LoadStateBitmap(picture));
    // The button takes the size of one image and keeps its position.
    EXPECT_EQ(button->GetSize(), wxSize(32, 32));
    EXPECT_EQ(button->GetPosition(), wxPoint(10, 10));

    // Each event is sent at (5, 5), inside the button.
    auto mouse = [&](wxEventType type) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(5, 5));
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    EXPECT_EQ(button->ShownImage(), looks::kStateNormal);
    mouse(wxEVT_ENTER_WINDOW);
    EXPECT_TRUE(button->m_bHover && button->m_bTracking);
    EXPECT_EQ(button->ShownImage(), looks::kStateHover);
    mouse(wxEVT_LEFT_DOWN);
    EXPECT_EQ(button->ShownImage(), looks::kStatePressed);
    mouse(wxEVT_LEFT_UP);
    button->Disable();
    mouse(wxEVT_MOTION);
    // The disabled image wins even with the pointer still over the button.
    EXPECT_EQ(button->ShownImage(), looks::kStateDisabled);
    frame->Raise();
    button->Refresh();
    button->Update();
    guitest::Pump(std::chrono::milliseconds(300));
    // The button's middle shows the fourth image's grey on screen.
    EXPECT_EQ(ShownPixel(button, wxPoint(16, 16)), colours[3]);
    mouse(wxEVT_LEAVE_WINDOW);
    EXPECT_FALSE(button->m_bHover || button->m_bTracking);

    // A click on a disabled button sends nothing; enabled, it does.
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    // The button is still disabled from above.
    mouse(wxEVT_LEFT_DOWN);
    mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 0);
    button->Enable();
    mouse(wxEVT_LEFT_DOWN);
    mouse(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 1);
    button->SetToolTipText("Next Page");
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTipText(), "Next Page");
}

TEST_F(LooksWindowTest, EditShowsThePictureBehindItOnlyWhenGivenOne) {
    // A parent painted in one plain colour stands for the bar's picture.
    const wxColour painted(20, 160, 60);
    auto* parent = new wxPanel(frame);
    // wxBG_STYLE_PAINT leaves all background drawing to the paint handler, so the panel shows only
    // the one colour.
    parent->SetBackgroundStyle(wxBG_STYLE_PAINT);
    parent->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(parent);
        dc.SetBackground(wxBrush(painted));
        dc.Clear();
    });
    auto* plain = new CXEdit(parent, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, -1), wxTE_READONLY);
    auto* onPicture = new CXEdit(parent, wxID_ANY, wxString(), wxPoint(10, 60), wxSize(200, -1), wxTE_READONLY);
    onPicture->SetBitmapBrush(kPicToolbarBackground);
    // An edit without a picture keeps id 0, and SetBitmapBrush records the picture's id.
    EXPECT_EQ(plain->m_nBitmapID, 0);
    EXPECT_EQ(onPicture->m_nBitmapID, kPicToolbarBackground);
    Show(parent, wxSize(400, 200));
    // Both edits have the same size, so this point, 100 pixels in and halfway down, falls at the
    // same place in each.
    const wxPoint inside(100, plain->GetSize().y / 2);
    EXPECT_EQ(ShownPixel(onPicture, inside), painted);
    EXPECT_NE(ShownPixel(plain, inside), painted);
    // ... but the same as a plain entry's.
    auto* native = new wxTextCtrl(parent, wxID_ANY, wxString(), wxPoint(10, 110), wxSize(200, -1), wxTE_READONLY);
    Show(parent, wxSize(400, 200));
    EXPECT_EQ(ShownPixel(plain, inside), ShownPixel(native, inside));
}
