/*
 * Puts a browser made by the factory into a panel and sits between it and the user. The
 * constructor fills the panel with the browser's window, sets PreTranslateInput as the browser's
 * input filter, and binds the copy and select-all commands. Both commands are disabled while the
 * blank page shows. Right presses open the context menu once the press has been handled, Control
 * presses post a single message, and left presses call m_onActivate. OnCopyLimited copies through
 * the browser, then trims the clipboard text.
 */
#include "app/book_view.h"

#include <wx/sizer.h>

#include "app/clipboard_text.h"
#include "reader/copy_limit.h"
#include "controls/ui_hooks.h"
#include "res/command_ids.h"
#include "res/resources.h"

CBookView::CBookView(wxWindow* parent, const BrowserFactory& makeBrowser)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    m_pBrowser = makeBrowser(this);
    // A browser with no window of its own leaves the panel without a sizer.
    if (wxWindow* window = m_pBrowser->GetWindow()) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window, 1, wxEXPAND);
        SetSizer(sizer);
    }
    m_pBrowser->SetInputFilter([this](BrowserInput input) { return PreTranslateInput(input); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCopyLimited(); }, res::kIdCopyLimited);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSelectAll(); }, res::kIdViewSelectAll);
    Bind(wxEVT_UPDATE_UI, &CBookView::OnUpdateNeedsPage, this, res::kIdCopyLimited);
    Bind(wxEVT_UPDATE_UI, &CBookView::OnUpdateNeedsPage, this, res::kIdViewSelectAll);
}

void CBookView::OnInitialUpdate() { m_pBrowser->Navigate(u"about:blank"); }

void CBookView::Navigate2(const std::u16string& url) { m_pBrowser->Navigate(url); }

void CBookView::OnCopyLimited() {
    m_pBrowser->ExecCommand(BrowserCommand::kCopy, CommandOption::kDontPromptUser);
    // The browser's copy is read back; the clipboard is replaced only when CutToCopyLimit returns
    // a shorter text, so a copy within the limit keeps every format.
    std::optional<std::u16string> text = GetClipboardText();
    if (!text) return;
    if (std::optional<std::u16string> cut = CutToCopyLimit(*text)) ReplaceClipboardText(*cut);
}

void CBookView::OnSelectAll() { m_pBrowser->ExecCommand(BrowserCommand::kSelectAll, CommandOption::kPromptUser); }

void CBookView::ShowContextMenu() {
    std::unique_ptr<wxMenu> menu(res::CreateContextMenu());
    PopupMenuAtMouse(this, *menu);
}

bool CBookView::PreTranslateInput(BrowserInput input) {
    switch (input) {
    case BrowserInput::kRightButtonDown:
        // The menu opens on the press; the release belongs to it. Both are
        // kept from the page, so its own menu never shows.
        if (!IsBlank()) CallAfter(&CBookView::ShowContextMenu);
        return true;
    case BrowserInput::kRightButtonUp:
        return true;
    case BrowserInput::kControlKeyDown:
        // Once per press: a held key repeats while the message is on its way.
        if (!m_bRefusalPending) {
            m_bRefusalPending = true;
            CallAfter([this] {
                ShowMessage(wxString::FromUTF8("マウスの右ボタンでコピーして下さい。"), this, MessageIcon::kInformation);
                // Cleared only after the message box returns, so presses made while it is open are
                // consumed without a second message.
                m_bRefusalPending = false;
            });
        }
        return true;
    case BrowserInput::kLeftButtonDown:
        if (m_onActivate) m_onActivate();
        // False lets the click go on to the page as usual.
        return false;
    }
    // Any other input passes through to the page.
    return false;
}

void CBookView::OnUpdateNeedsPage(wxUpdateUIEvent& event) { event.Enable(!IsBlank()); }
