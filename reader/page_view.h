// The reading view as the session sees it: a place to navigate to a page file.
// The main frame's reading view implements it; tests record the URLs.
#pragma once

#include <string>

class IPageView {
public:
    virtual ~IPageView() = default;
    // Shows `url`: the full path of a page file, optionally followed by "#"
    // and an anchor name.
    virtual void Navigate2(const std::u16string& url) = 0;
};
