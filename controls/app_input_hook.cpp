#include "controls/app_input_hook.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

namespace {

AppInputFilter g_filter = nullptr;

void FilterThenDeliver(GdkEvent* event, gpointer) {
    if (g_filter && g_filter(AppMessageFromGdk(event))) return;
    gtk_main_do_event(event);
}

}  // namespace

void InstallAppInputHook(AppInputFilter filter) {
    g_filter = filter;
    gdk_event_handler_set(FilterThenDeliver, nullptr, nullptr);
}

void RemoveAppInputHook() {
    if (!g_filter) return;
    g_filter = nullptr;
    // GTK's own handler, as GTK installs it: its one argument fits the
    // handler's two (through void(*)() to say the cast is meant).
    gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(reinterpret_cast<void (*)()>(gtk_main_do_event)), nullptr,
                          nullptr);
}

#else

void InstallAppInputHook(AppInputFilter) {}
void RemoveAppInputHook() {}

#endif
