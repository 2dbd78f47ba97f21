// A browser that records what it is asked and shows nothing. Its copy puts
// the selection set by the test on the real clipboard, as plain text and
// as HTML, as a browser does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/browser.h"

class FakeBrowser : public IBrowser {
public:
    struct Command {
        BrowserCommand command;
        CommandOption option;
        std::optional<std::u16string> input;
        bool operator==(const Command&) const = default;
    };

    wxWindow* GetWindow() override { return nullptr; }
    void Navigate(const std::u16string& url) override {
        navigations.push_back(url);
        location = url;
    }
    std::u16string GetLocationURL() const override { return location; }
    bool LoadFromResource(const std::u16string& name) override {
        location = u"memory:" + name;
        return true;
    }
    KeywordBoxValue GetInputValue() override { return {}; }
    void ExecCommand(BrowserCommand command, CommandOption option, const std::u16string* input) override;
    void Focus() override { ++focusRequests; }
    bool CanEdit(EditCommand) override { return !selection.empty(); }
    void Edit(EditCommand command) override { edits.push_back(command); }
    void SetInputFilter(std::function<bool(BrowserInput)> f) override { filter = std::move(f); }
    void SetNavigationFilter(std::function<bool(const std::u16string&)> f) override { navigationFilter = std::move(f); }
    // A link on the page followed: the owner's filter first, as the real
    // browser does; true when it was cancelled.
    bool FollowLink(const std::u16string& url) {
        if (navigationFilter && navigationFilter(url)) return true;
        Navigate(url);
        return false;
    }

    // Offers `input` to the owner's filter as the real browser does; true if
    // the page would not see it.
    bool Send(BrowserInput input) { return filter && filter(input); }

    int focusRequests = 0;
    std::u16string location;  // empty until the first navigation
    std::u16string selection;
    std::vector<std::u16string> navigations;
    std::vector<Command> commands;
    std::vector<EditCommand> edits;
    std::function<bool(BrowserInput)> filter;
    std::function<bool(const std::u16string&)> navigationFilter;
};
