// The reading view, right pane of the main window: one page of the
// collection at a time, shown by a browser component. It composes nothing:
// the panel writes pages into files and navigates the view to them. On top
// of the browser it starts blank, replaces the browser's context menu by
// menu 130, refuses the Control key with a message and limits what its own
// copy leaves on the clipboard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/panel.h>

#include "controls/browser.h"
#include "reader/page_view.h"

class CBookView : public wxPanel, public IPageView {
public:
    using BrowserFactory = std::function<std::unique_ptr<IBrowser>(wxWindow* parent)>;

    CBookView(wxWindow* parent, const BrowserFactory& makeBrowser);

    // Shows the blank page "about:blank".
    void OnInitialUpdate();
    // Navigates to `url` (a file path, optionally with "#anchor").
    void Navigate2(const std::u16string& url) override;
    std::u16string GetLocationURL() const { return m_pBrowser->GetLocationURL(); }
    // True while the blank page is shown: every command of the view waits
    // for a page.
    bool IsBlank() const { return GetLocationURL() == u"about:blank"; }

    // Copies the selection, then cuts the clipboard's plain text to the copy
    // limit (copy_limit.h). Text within the limit stays exactly as the
    // browser put it, with all its formats.
    void OnCopyLimited();
    // Selects the whole page.
    void OnSelectAll();
    // Pops up menu 130 at the mouse.
    void ShowContextMenu();

    // The input filter: right button and Control key never reach the page.
    // Returns true when `input` is consumed.
    bool PreTranslateInput(BrowserInput input);

    IBrowser& GetBrowser() { return *m_pBrowser; }
    // Called when a click into the page makes this view the active pane.
    std::function<void()> m_onActivate;

private:
    void OnUpdateNeedsPage(wxUpdateUIEvent& event);

    std::unique_ptr<IBrowser> m_pBrowser;
    bool m_bRefusalPending = false;
};
