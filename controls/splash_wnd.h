// The start-up splash screen. While the program starts, a borderless window
// without a title covers the whole screen above the main window and plays
// the movie main.svg from the program's folder; it paints nothing of its
// own (paper colour shows where the movie does not). It goes at the first
// key or mouse press anywhere in the program, in any of its windows and in
// web views too (that press does nothing else), or after 50 seconds.
//
// There is one splash at a time, held in c_pSplashWnd. The main window
// calls ShowSplashScreen(this) first thing while it is created; the
// program's input reaches PreTranslateAppMessage through a hook installed
// while the splash exists (app_input_hook.h) and through a wx event filter
// for what passes while that hook is away.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "controls/app_message.h"
#include "controls/movie_player.h"

class CSplashWnd : public wxFrame {
public:
    // Whether ShowSplashScreen shows anything; set once at start-up from the
    // command line (false until then).
    static void EnableSplashScreen(bool enable);
    // Shows the splash over `parent` (the main window, which need not be
    // shown yet), unless it is disabled or one exists already. When the
    // window or its player cannot be made there is no splash and nothing is
    // said: start-up goes on.
    static void ShowSplashScreen(wxWindow* parent);
    // Offers one message of the program's input. A press (IsUserPress)
    // while a splash exists hides it and returns true: the caller drops the
    // message. Anything else returns false.
    static bool PreTranslateAppMessage(AppMessage message);

    // Makes the window over the desktop rectangle, owned by `parent` (kept
    // above it, no task bar entry), with the player filling it, and starts
    // the movie and the timer that hides the splash. False when the player
    // cannot be made; the window is then not shown.
    bool Create(wxWindow* parent);
    // Stops the movie, takes the window (with its player) off the screen
    // and paints the main window at once. c_pSplashWnd is null from here;
    // the object itself is deleted at the next idle time, as wx deletes
    // top-level windows. Calling it again does nothing.
    void HideSplashScreen();

    // What tests change: how long the splash stays, where the movie is
    // read from, how the player is made.
    using PlayerFactory = std::function<std::unique_ptr<CMoviePlayer>(wxWindow* parent)>;
    struct Options {
        std::chrono::milliseconds hideAfter{50'000};
        std::filesystem::path movieFolder;  // empty: the executable's folder
        PlayerFactory makePlayer;           // empty: CMoviePlayer::Create
    };
    // Sets the options of splashes shown from now on; returns the previous.
    static Options SetOptions(Options options);

    static bool c_bShowSplashWnd;     // the splash may be shown
    static CSplashWnd* c_pSplashWnd;  // the splash while it exists, else null

    std::unique_ptr<CMoviePlayer> m_pFlash;  // the movie; its view is a child of this window
    wxRect m_rect;                           // the desktop rectangle taken at creation

private:
    CSplashWnd();
    ~CSplashWnd() override;

    // No longer the program's splash: c_pSplashWnd cleared, input back to
    // normal delivery.
    void Release();
    void OnTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnParentShow(wxShowEvent& event);

    wxTimer m_timer;
    bool m_bHiding = false;
};
