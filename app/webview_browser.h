// The browser component on wxWebView (WebKitGTK). Input filtering, the
// print commands and the wait for the clipboard use WebKitGTK directly.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "controls/browser.h"

class wxWebView;

class CWebViewBrowser : public IBrowser {
public:
    // Creates the view in `parent`. `tempDir` (the process's private
    // temporary folder) receives the print preview's PDF.
    CWebViewBrowser(wxWindow* parent, std::filesystem::path tempDir);
    ~CWebViewBrowser() override;

    wxWindow* GetWindow() override;
    void Navigate(const std::u16string& url) override;
    std::u16string GetLocationURL() const override;
    bool LoadFromResource(const std::u16string& name) override;
    KeywordBoxValue GetInputValue() override;
    // kPrint: option 2 prints at once with the printer and page set-up last
    // chosen (the print dialog the first time, when none was chosen yet);
    // options 0 and 1 show the print dialog. kPageSetup: the page set-up
    // dialog, whose choice later prints use. kPrintPreview: prints to a PDF
    // in the private folder and shows it in a preview window.
    void ExecCommand(BrowserCommand command, CommandOption option, const std::u16string* input) override;
    void Focus() override;
    bool CanEdit(EditCommand command) override;
    void Edit(EditCommand command) override;
    void SetInputFilter(std::function<bool(BrowserInput)> filter) override;
    void SetNavigationFilter(std::function<bool(const std::u16string& url)> filter) override;

    // Runs `script` in the page; its result as text.
    bool RunScript(const std::u16string& script, std::u16string* result);
    wxWebView* GetWebView() const { return m_pView; }

    // Called by the native signal handlers.
    bool Filter(BrowserInput input) { return m_filter && m_filter(input); }

private:
    void CopyAndWait();
    void Print(bool withDialog);
    void PageSetup();
    void PrintPreview();

    wxWebView* m_pView = nullptr;  // owned by its parent window
    std::filesystem::path m_tempDir;
    std::u16string m_strLastURL;
    std::function<bool(BrowserInput)> m_filter;
    std::function<bool(const std::u16string&)> m_navigationFilter;
};
