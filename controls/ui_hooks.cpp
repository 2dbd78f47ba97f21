/*
 * Shows message boxes and pop-up menus, unless a hook is installed; then the hook gets the call
 * and no window opens. The hooks are file-level std::function objects, and an empty one counts as
 * unset.
 */
#include "controls/ui_hooks.h"

#include <utility>

#include <wx/app.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>

#include "res/resources.h"

namespace {
MessageHook g_messageHook;
PopupHook g_popupHook;
}  // namespace

namespace {
// Without a compositing window manager the reading view keeps a closed
// dialog's ghost until it is drawn again.
void RedrawAfterDialog() {
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) top->Refresh();
}
}  // namespace

// Any icon other than kWarning gets the information style.
long MessageIconStyle(MessageIcon icon) { return icon == MessageIcon::kWarning ? wxICON_WARNING : wxICON_INFORMATION; }

void ShowMessage(const wxString& text, wxWindow* parent, MessageIcon icon) {
    if (g_messageHook) {
        g_messageHook(text);
        return;
    }
    {
        wxGenericMessageDialog dialog(parent, text, res::kAppTitle, wxOK | MessageIconStyle(icon));
        dialog.ShowModal();
    }
    RedrawAfterDialog();
}

bool AskUser(const wxString& text, const wxString& yes, const wxString& no, wxWindow* parent) {
    if (g_messageHook) {
        g_messageHook(text);
        // A hooked question always answers no, so the calling code takes its negative path.
        return false;
    }
    wxGenericMessageDialog dialog(parent, text, res::kAppTitle, wxYES_NO | MessageIconStyle(MessageIcon::kWarning));
    dialog.SetYesNoLabels(yes, no);
    const bool answer = dialog.ShowModal() == wxID_YES;
    RedrawAfterDialog();
    return answer;
}

void PopupMenuAtMouse(wxWindow* owner, wxMenu& menu) {
    if (g_popupHook) {
        g_popupHook(owner, menu);
        return;
    }
    owner->PopupMenu(&menu);
}

// std::exchange moves the new hook in and returns the old one, so a caller can put it back
// afterwards.
MessageHook SetMessageHook(MessageHook hook) { return std::exchange(g_messageHook, std::move(hook)); }
PopupHook SetPopupHook(PopupHook hook) { return std::exchange(g_popupHook, std::move(hook)); }
