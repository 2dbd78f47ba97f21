#include "app/quit_signals.h"

#include <csignal>
#include <cstdlib>
#include <utility>

#ifdef __WXGTK__
#include <gdk/gdk.h>
#include <glib-unix.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#endif

namespace {

std::function<void()> g_onQuit;
std::function<void()> g_onLost;

#ifdef __WXGTK__
gboolean OnQuitSignal(gpointer) {
    if (g_onQuit) g_onQuit();
    return G_SOURCE_CONTINUE;
}
#endif

#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
XIOErrorHandler g_previousIoHandler = nullptr;

int OnDisplayLost(Display* display) {
    if (g_onLost) g_onLost();
    // The toolkit's handler ends the process; should it return, end here.
    if (g_previousIoHandler) g_previousIoHandler(display);
    std::_Exit(1);
}
#endif

}  // namespace

void InstallQuitSignals(std::function<void()> onQuit) {
    g_onQuit = std::move(onQuit);
#ifdef __WXGTK__
    // GLib turns the signal into an event of the main loop: the handler may
    // then close windows, which no signal handler may do.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, &OnQuitSignal, nullptr);
#endif
}

void InstallDisplayLossHandler(std::function<void()> onLost) {
    g_onLost = std::move(onLost);
#if defined(__WXGTK__) && defined(GDK_WINDOWING_X11)
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) g_previousIoHandler = XSetIOErrorHandler(&OnDisplayLost);
#endif
}
