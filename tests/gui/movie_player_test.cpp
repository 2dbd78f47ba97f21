// The movie player with the real web view: it holds and resumes CSS and
// SMIL animations, shows paper alone for a movie it cannot use, and keeps
// the user on the movie.
#include "controls/movie_player.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "gui_test_env.h"
#include "testlib/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// One CSS animation and one SMIL animation, both long enough never to end
// during the test.
constexpr const char kMovie[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style>@keyframes fade { to { opacity: 0; } } rect { animation: fade 100s; }</style>"
    "<rect width=\"10\" height=\"10\"><animate attributeName=\"x\" from=\"0\" to=\"90\" "
    "dur=\"100s\"/></rect>"
    "<text y=\"50\">字</text></svg>";

// "css/smil" play states of the movie's animations, or "none" before the
// movie is there.
constexpr const char kStates[] =
    "(function(){var a=document.getAnimations();var s=document.querySelector('svg');"
    "if(!s||a.length!==1)return 'none';"
    "return a[0].playState+'/'+(s.animationsPaused()?'paused':'running');})()";

class MoviePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "player", wxPoint(0, 0), wxSize(640, 360));
        player = CMoviePlayer::Create(frame);
        ASSERT_TRUE(player);
        frame->Show();
    }
    void TearDown() override {
        player.reset();
        frame->Destroy();
        guitest::Pump();
    }

    std::string Run(const char* script) {
        wxString result;
        if (!player->GetView()->RunScript(script, &result)) return "(failed)";
        return result.utf8_string();
    }
    bool WaitFor(const char* script, const std::string& expected) {
        return guitest::PumpUntil([&] { return Run(script) == expected; }, 10s);
    }

    testlib::TempDir movies;
    wxFrame* frame = nullptr;
    std::unique_ptr<CMoviePlayer> player;
};

TEST_F(MoviePlayerTest, HeldAtTheStartUntilPlayedThenStopsAndResumes) {
    movies.Write("main.svg", kMovie);
    player->SetMovie(movies.Path() / "main.svg");
    EXPECT_TRUE(WaitFor(kStates, "paused/paused"));
    player->Play();
    EXPECT_TRUE(WaitFor(kStates, "running/running"));
    player->Stop();
    EXPECT_TRUE(WaitFor(kStates, "paused/paused"));
    player->Play();
    EXPECT_TRUE(WaitFor(kStates, "running/running"));
}

TEST_F(MoviePlayerTest, AMovieItCannotUseLeavesPaperAlone) {
    movies.Write("not-utf8.svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>\xff</text></svg>"));
    movies.Write("not-svg.svg", std::string("<html><body>text</body></html>"));
    const char* kPaperAlone =
        "(document.querySelector('svg')===null&&document.body.textContent===''"
        "&&getComputedStyle(document.body).backgroundColor)||'no'";
    movies.Write("main.svg", kMovie);
    for (const char* name : {"missing.svg", "not-utf8.svg", "not-svg.svg"}) {
        // A movie first, so that each case is seen on a page of its own.
        player->SetMovie(movies.Path() / "main.svg");
        ASSERT_TRUE(WaitFor(kStates, "paused/paused"));
        player->SetMovie(movies.Path() / name);
        EXPECT_TRUE(WaitFor(kPaperAlone, "rgb(244, 234, 208)")) << name;
    }
}

TEST_F(MoviePlayerTest, TheUserStaysOnTheMovie) {
    movies.Write("main.svg", kMovie);
    player->SetMovie(movies.Path() / "main.svg");
    player->Play();
    ASSERT_TRUE(WaitFor(kStates, "running/running"));
    // Nothing is selected by select-all.
    player->GetView()->SelectAll();
    EXPECT_EQ(Run("window.getSelection().toString()"), "");
    // A navigation it did not start (a dropped link, a script) is refused.
    wxWebViewEvent away(wxEVT_WEBVIEW_NAVIGATING, player->GetView()->GetId(), "file:///etc/hostname", "");
    away.SetEventObject(player->GetView());
    player->GetView()->HandleWindowEvent(away);
    EXPECT_FALSE(away.IsAllowed());
}

}  // namespace
