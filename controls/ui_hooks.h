// The two places where the program talks to the user outside its windows:
// message boxes and pop-up menus. Both can be intercepted, so tests see what
// would be shown without a modal loop.
#pragma once

#include <functional>

#include <wx/menu.h>
#include <wx/string.h>
#include <wx/window.h>

// Every message box of the program: an OK button, the warning icon and the
// caption "Vellumine", modal over `parent` (or the main window).
void ShowMessage(const wxString& text, wxWindow* parent = nullptr);

// Pops `menu` up at the mouse position, owned by `owner`, whose handlers get
// the chosen command. Returns when the menu is closed.
void PopupMenuAtMouse(wxWindow* owner, wxMenu& menu);

// Replace the two actions; an empty function restores the real one. Each
// returns the function it replaces.
using MessageHook = std::function<void(const wxString& text)>;
using PopupHook = std::function<void(wxWindow* owner, wxMenu& menu)>;
MessageHook SetMessageHook(MessageHook hook);
PopupHook SetPopupHook(PopupHook hook);
