// What the program asks of a browser component, and nothing more. The
// reading view shows pages through it; the keyword box offers the same
// document reading (KeywordBoxValue). One implementation runs on wxWebView
// (webview_browser.h), another records calls for tests.
#pragma once

#include <functional>
#include <string>

#include "reader/keyword_box_value.h"

class wxWindow;

// Browser commands with their numbers, and their options.
enum class BrowserCommand { kPrint = 6, kPrintPreview = 7, kPageSetup = 8, kCopy = 12, kSelectAll = 17 };
enum class CommandOption { kDefault = 0, kPromptUser = 1, kDontPromptUser = 2 };

// The standard edit commands of the page, with their enabling.
enum class EditCommand { kCopy, kCut, kPaste };

// Input that reaches the browser's windows, offered to the owner's filter
// before the page sees it.
enum class BrowserInput {
    kLeftButtonDown,   // a click that makes the browser's owner the active pane
    kRightButtonDown,
    kRightButtonUp,
    kControlKeyDown,   // the Control key itself
};


class IBrowser {
public:
    virtual ~IBrowser() = default;

    // The window that shows the page (null for a browser without one).
    virtual wxWindow* GetWindow() = 0;

    // Shows `url`: "about:blank", or the full path of a local HTML file,
    // optionally followed by "#" and an anchor name. Navigating to the file
    // shown, without a fragment, loads it again from disk.
    virtual void Navigate(const std::u16string& url) = 0;
    // The current location; exactly "about:blank" while the blank page is
    // shown, and the last URL navigated to until a new page has loaded.
    virtual std::u16string GetLocationURL() const = 0;
    // Loads a page built into the program (res/), e.g. "input.htm". False
    // if there is no such resource.
    virtual bool LoadFromResource(const std::u16string& name) = 0;
    // The loaded document's input elements.
    virtual KeywordBoxValue GetInputValue() = 0;

    // Runs a browser command. `input` is the optional text argument (the
    // print command gets an empty one from the main frame). Results are not
    // reported; after kCopy the selection is on the clipboard.
    virtual void ExecCommand(BrowserCommand command, CommandOption option,
                             const std::u16string* input = nullptr) = 0;

    // Gives the page the keyboard focus, so that scrolling keys reach it.
    virtual void Focus() = 0;

    // The page's own edit commands and whether they can run now.
    virtual bool CanEdit(EditCommand command) = 0;
    virtual void Edit(EditCommand command) = 0;

    // `filter` sees input before the page; when it returns true the input
    // is consumed and the page never sees it.
    virtual void SetInputFilter(std::function<bool(BrowserInput)> filter) = 0;
    // `filter` sees the URL of every navigation before it happens (a link
    // followed on the page, and Navigate's own); when it returns true the
    // navigation does not happen.
    virtual void SetNavigationFilter(std::function<bool(const std::u16string& url)> filter) = 0;
};
