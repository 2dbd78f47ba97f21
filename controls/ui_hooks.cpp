#include "controls/ui_hooks.h"

#include <utility>

#include <wx/msgdlg.h>

#include "res/resources.h"

namespace {
MessageHook g_messageHook;
PopupHook g_popupHook;
}  // namespace

void ShowMessage(const wxString& text, wxWindow* parent) {
    if (g_messageHook) {
        g_messageHook(text);
        return;
    }
    wxMessageBox(text, res::kAppTitle, wxOK | wxICON_WARNING, parent);
}

void PopupMenuAtMouse(wxWindow* owner, wxMenu& menu) {
    if (g_popupHook) {
        g_popupHook(owner, menu);
        return;
    }
    owner->PopupMenu(&menu);
}

MessageHook SetMessageHook(MessageHook hook) { return std::exchange(g_messageHook, std::move(hook)); }
PopupHook SetPopupHook(PopupHook hook) { return std::exchange(g_popupHook, std::move(hook)); }
