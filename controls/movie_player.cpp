#include "controls/movie_player.h"

#include <wx/filename.h>
#include <wx/webview.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#ifdef __WXGTK__
#include <webkit2/webkit2.h>
#endif

struct CMoviePlayer::State {
    bool playing = false;
    // Loads the player itself started that have not asked to navigate yet;
    // every other navigation (a dropped link, a script) is refused.
    int loadsAllowed = 0;
};

namespace {

constexpr std::uintmax_t kMaxMovieBytes = 16u << 20;

// The page around the movie: the SVG fills the view (its own
// preserveAspectRatio places the picture), the paper colour shows around it
// and behind it, and nothing can be selected or dragged.
constexpr const char kPageStart[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    "html,body{margin:0;width:100%;height:100%;overflow:hidden;background:#f4ead0;cursor:default;"
    "-webkit-user-select:none;user-select:none}"
    "*{-webkit-user-drag:none}"
    "body>svg{position:fixed;left:0;top:0;width:100%;height:100%}"
    "</style></head><body>";
constexpr const char kPageEnd[] = "</body></html>";

constexpr const char kPauseScript[] =
    "document.getAnimations().forEach(function(a){a.pause();});"
    "document.querySelectorAll('svg').forEach(function(s){s.pauseAnimations();});";
// Only paused animations go on: play() would start a finished one again.
constexpr const char kResumeScript[] =
    "document.getAnimations().forEach(function(a){if(a.playState==='paused')a.play();});"
    "document.querySelectorAll('svg').forEach(function(s){s.unpauseAnimations();});";

// The SVG element of the file and what follows it (a prolog or doctype
// before it is left out: the page is HTML). Empty when the file cannot be
// used.
wxString ReadSvg(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxMovieBytes) return {};
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return {};
    const std::size_t start = bytes.find("<svg");
    if (start == std::string::npos) return {};
    return wxString::FromUTF8(bytes.data() + start, bytes.size() - start);
}

// Runs `script` in the page without waiting for it (the page may still be
// loading; nothing is reported back).
void RunScriptNoWait(wxWebView* view, const char* script) {
#ifdef __WXGTK__
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view->GetNativeBackend()), script, -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
#else
    view->RunScriptAsync(script);
#endif
}

}  // namespace

std::unique_ptr<CMoviePlayer> CMoviePlayer::Create(wxWindow* parent) {
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
    wxWebView* view = wxWebView::New(wxWebViewBackendDefault);
    if (!view) return nullptr;
    if (!view->Create(parent, wxID_ANY, "about:blank", wxPoint(0, 0), parent->GetClientSize())) {
        delete view;
        return nullptr;
    }
#ifdef __WXGTK__
    // Paper until the page paints, so the screen never flashes white.
    const GdkRGBA paper = {0xf4 / 255.0, 0xea / 255.0, 0xd0 / 255.0, 1.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view->GetNativeBackend()), &paper);
#endif
    view->EnableContextMenu(false);
    view->EnableAccessToDevTools(false);
    auto state = std::make_shared<State>();
    // The handlers hold the state, not the player: they live as long as the
    // view, which may outlast this object by a moment.
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, [state](wxWebViewEvent& event) {
        if (event.GetURL() == "about:blank") return;
        if (state->loadsAllowed > 0)
            --state->loadsAllowed;
        else
            event.Veto();
    });
    view->Bind(wxEVT_WEBVIEW_LOADED, [state, view](wxWebViewEvent&) {
        // CSS animations start as the page is parsed: a stopped player
        // holds them now.
        if (!state->playing) RunScriptNoWait(view, kPauseScript);
    });
    return std::unique_ptr<CMoviePlayer>(new CMoviePlayer(view, std::move(state)));
}

CMoviePlayer::CMoviePlayer(wxWebView* view, std::shared_ptr<State> state) : m_pView(view), m_state(std::move(state)) {}

CMoviePlayer::~CMoviePlayer() {
    if (!m_pView) return;
    // A page still loading reports to the view after the splash is gone;
    // under load that came after the view's handlers were freed.
    m_state->playing = false;
#ifdef __WXGTK__
    WebKitWebView* web = WEBKIT_WEB_VIEW(m_pView->GetNativeBackend());
    webkit_web_view_stop_loading(web);
    // Only the page's own signals: the toolkit's window signals stay, for
    // the window's own taking down.
    for (const char* name : {"load-changed", "load-failed", "decide-policy"}) {
        const guint id = g_signal_lookup(name, WEBKIT_TYPE_WEB_VIEW);
        if (id != 0)
            g_signal_handlers_disconnect_matched(web, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                                 id, 0, nullptr, nullptr, m_pView);
    }
#else
    m_pView->Stop();
#endif
}

void CMoviePlayer::SetMovie(const std::filesystem::path& path) {
    const wxString page = kPageStart + ReadSvg(path) + kPageEnd;
    const std::u8string folder = path.parent_path().u8string();
    const wxString base = wxFileName::FileNameToURL(
        wxFileName::DirName(wxString::FromUTF8(reinterpret_cast<const char*>(folder.data()), folder.size())));
    ++m_state->loadsAllowed;
    m_pView->SetPage(page, base);
}

void CMoviePlayer::Play() {
    m_state->playing = true;
    RunScriptNoWait(m_pView, kResumeScript);
}

void CMoviePlayer::Stop() {
    m_state->playing = false;
    RunScriptNoWait(m_pView, kPauseScript);
}
