// Plays a movie: an animated SVG (CSS animations or SMIL), shown in a web
// view fitted to the view's size and centred on paper colour. The view is a
// child of the window given to Create and is destroyed with it; this object
// only drives it and must not outlive that window. The user cannot navigate
// away from the movie, open a context menu or select anything in it.
#pragma once

#include <filesystem>
#include <memory>

class wxWindow;
class wxWebView;

class CMoviePlayer {
public:
    // Stops the view loading and cuts it off from the toolkit's signals, so
    // that nothing reaches it while it is taken down with its window.
    ~CMoviePlayer();
    // Makes the view as a visible child of `parent`, filling its client
    // area. Null when no web view can be made (no web engine, or creating
    // the view failed).
    static std::unique_ptr<CMoviePlayer> Create(wxWindow* parent);

    // Shows the movie in the SVG file `path`. While the player is stopped
    // (as it starts), the movie is held at its first frame once loaded. A
    // file that is missing, unreadable, larger than 16 MiB or not UTF-8
    // shows the paper colour alone.
    void SetMovie(const std::filesystem::path& path);
    // Starts the movie, or resumes it where Stop held it. A movie that has
    // run to its end stays on its last frame.
    void Play();
    // Holds every animation where it is.
    void Stop();

    // The view (for tests).
    wxWebView* GetView() const { return m_pView; }

    struct State;  // shared with the view's event handlers

private:
    CMoviePlayer(wxWebView* view, std::shared_ptr<State> state);

    wxWebView* m_pView;  // owned by its parent window
    std::shared_ptr<State> m_state;
};
