// The panel's keyword box (control 1041). It keeps the role of a browser
// control holding the page input.htm, but is a native text entry with that
// page's look (background #ECE9D8, text #666666, a CJK font at 14 pixels),
// which serves input methods and keyboard focus better than a page.
#pragma once

#include <string>

#include <wx/textctrl.h>

#include "reader/keyword_box_value.h"

class CHtmlCtrl {
public:
    // Replaces the placeholder control `id` of `parent` by the keyword box,
    // with the same id and rectangle. False if `parent` has no such control.
    bool ReplaceStatic(int id, wxWindow* parent);
    // Loads the embedded page `name` ("input.htm"): the box takes its look
    // and from then on has a document. False if there is no such page.
    bool LoadFromResource(const std::u16string& name);
    // kNoInput until a page is loaded; then the typed text (kValue).
    KeywordBoxValue GetInputValue() const;

    wxTextCtrl* GetWindow() const { return m_pEntry; }

private:
    wxTextCtrl* m_pEntry = nullptr;  // owned by the parent window
    bool m_bLoaded = false;
};
