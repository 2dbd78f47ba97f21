// Sees the program's input before any window does, web views included
// (whose pages take mouse and keys before wx hears of them). While the hook
// is installed, every input event of the process is first offered to one
// function as an AppMessage; when it returns true the event is dropped and
// no window receives it.
//
// On GTK this is the GDK event handler, ahead of gtk_main_do_event. wx
// replaces that handler while it yields (wxYield) and puts back GTK's own
// afterwards, so a holder calls InstallAppInputHook again from time to time
// (on idle); installing the same function again is harmless. Elsewhere
// these functions do nothing.
#pragma once

#include "controls/app_message.h"

using AppInputFilter = bool (*)(AppMessage message);

// Offers every event to `filter` until RemoveAppInputHook.
void InstallAppInputHook(AppInputFilter filter);
// Back to the toolkit's own delivery. Harmless when none is installed.
void RemoveAppInputHook();
