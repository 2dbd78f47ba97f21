#include "controls/splash_wnd.h"

#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/eventfilter.h>

#include <utility>

#include "controls/app_input_hook.h"
#include "platform/paths.h"

bool CSplashWnd::c_bShowSplashWnd = false;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

namespace {

constexpr int kTimerId = 1;
constexpr const char kMovieFile[] = "main.svg";
const wxColour kPaper(0xf4, 0xea, 0xd0);

CSplashWnd::Options g_options;

// The second way presses reach the splash: wx's own events, for the moments
// when wx has put GTK's handler back in place of the input hook (a yield).
// Web views send no wx mouse events; the hook is what sees those.
class PressFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        return CSplashWnd::PreTranslateAppMessage(AppMessageFromWx(event)) ? Event_Processed : Event_Skip;
    }
};
PressFilter g_pressFilter;
bool g_filterAdded = false;

void WatchInput() {
    InstallAppInputHook(&CSplashWnd::PreTranslateAppMessage);
    if (!g_filterAdded) {
        wxEvtHandler::AddFilter(&g_pressFilter);
        g_filterAdded = true;
    }
}

void StopWatchingInput() {
    RemoveAppInputHook();
    if (g_filterAdded) {
        wxEvtHandler::RemoveFilter(&g_pressFilter);
        g_filterAdded = false;
    }
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { c_bShowSplashWnd = enable; }

CSplashWnd::Options CSplashWnd::SetOptions(Options options) { return std::exchange(g_options, std::move(options)); }

void CSplashWnd::ShowSplashScreen(wxWindow* parent) {
    if (!c_bShowSplashWnd || c_pSplashWnd) return;
    c_pSplashWnd = new CSplashWnd;
    if (!c_pSplashWnd->Create(parent)) {
        delete c_pSplashWnd;  // clears c_pSplashWnd
        return;
    }
    WatchInput();
    c_pSplashWnd->Show();
    c_pSplashWnd->Update();
}

bool CSplashWnd::PreTranslateAppMessage(AppMessage message) {
    if (!c_pSplashWnd || !IsUserPress(message)) return false;
    c_pSplashWnd->HideSplashScreen();
    return true;
}

CSplashWnd::CSplashWnd() : m_timer(this, kTimerId) {}

CSplashWnd::~CSplashWnd() {
    Release();
    if (wxWindow* parent = GetParent()) parent->Unbind(wxEVT_SHOW, &CSplashWnd::OnParentShow, this);
}

bool CSplashWnd::Create(wxWindow* parent) {
    m_rect = wxDisplay(0u).GetGeometry();
    if (!wxFrame::Create(parent, wxID_ANY, wxString(), m_rect.GetPosition(), m_rect.GetSize(),
                         wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT))
        return false;
    SetBackgroundColour(kPaper);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    const PlayerFactory& make = g_options.makePlayer;
    m_pFlash = make ? make(this) : CMoviePlayer::Create(this);
    if (!m_pFlash) return false;
    // The movie's presence is not checked: without it the player shows
    // paper. An installed program keeps it in ../share/vellumine.
    std::filesystem::path movie;
    if (!g_options.movieFolder.empty())
        movie = g_options.movieFolder / kMovieFile;
    else
        movie = platform::FindProgramFile(kMovieFile).value_or(platform::ExecutableDir() / kMovieFile);
    m_pFlash->SetMovie(movie);
    m_pFlash->Play();

    // Not centred: it covers the display already, and wx centres in the
    // work area, which would push it off the top edge past a desktop panel.
    Bind(wxEVT_TIMER, &CSplashWnd::OnTimer, this);
    Bind(wxEVT_IDLE, &CSplashWnd::OnIdle, this);
    if (parent) parent->Bind(wxEVT_SHOW, &CSplashWnd::OnParentShow, this);
    m_timer.Start(static_cast<int>(g_options.hideAfter.count()));
    return true;
}

void CSplashWnd::HideSplashScreen() {
    if (m_bHiding) return;
    m_bHiding = true;
    Release();
    m_timer.Stop();
    m_pFlash->Stop();
    wxWindow* parent = GetParent();
    Destroy();
    if (parent) {
        parent->Refresh();
        parent->Update();
    }
}

void CSplashWnd::Release() {
    if (c_pSplashWnd != this) return;
    c_pSplashWnd = nullptr;
    StopWatchingInput();
}

void CSplashWnd::OnTimer(wxTimerEvent&) { HideSplashScreen(); }

void CSplashWnd::OnIdle(wxIdleEvent& event) {
    // A yield since the last idle time may have put GTK's handler back.
    if (c_pSplashWnd == this) InstallAppInputHook(&CSplashWnd::PreTranslateAppMessage);
    event.Skip();
}

void CSplashWnd::OnParentShow(wxShowEvent& event) {
    event.Skip();
    // Without a window manager a window shown later covers this one; with
    // one, ownership keeps it above already.
    if (event.IsShown() && IsShown()) Raise();
}
