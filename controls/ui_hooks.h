// The two places where the program talks to the user outside its windows:
// message boxes and pop-up menus. Both can be intercepted, so tests see what
// would be shown without a modal loop.
#pragma once

#include <functional>

#include <wx/menu.h>
#include <wx/string.h>
#include <wx/window.h>

enum class MessageIcon { kWarning, kInformation };

// Every message box of the program: an OK button, the warning (or the
// information) icon and the caption "Vellumine", modal over `parent` (or
// the main window). The box is wx's own, not GTK's: GTK 3 message dialogs
// draw no icon.
void ShowMessage(const wxString& text, wxWindow* parent = nullptr, MessageIcon icon = MessageIcon::kWarning);

// A question with two answers, as ShowMessage shows it (the warning icon):
// true for `yes`. Intercepted by the message hook too (the hook sees the
// text; the answer is then no).
bool AskUser(const wxString& text, const wxString& yes, const wxString& no, wxWindow* parent = nullptr);

// The style bits of an icon for wx's message boxes.
long MessageIconStyle(MessageIcon icon);

// Pops `menu` up at the mouse position, owned by `owner`, whose handlers get
// the chosen command. Returns when the menu is closed.
void PopupMenuAtMouse(wxWindow* owner, wxMenu& menu);

// Replace the two actions; an empty function restores the real one. Each
// returns the function it replaces.
using MessageHook = std::function<void(const wxString& text)>;
using PopupHook = std::function<void(wxWindow* owner, wxMenu& menu)>;
MessageHook SetMessageHook(MessageHook hook);
PopupHook SetPopupHook(PopupHook hook);
