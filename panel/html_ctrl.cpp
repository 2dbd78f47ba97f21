/*
 * Replaces a placeholder window with a native text entry, styles it once the named embedded page
 * is found, and reports its text only after that. ReplaceStatic must run before LoadFromResource,
 * which fails while there is no entry.
 */
#include "panel/html_ctrl.h"

#include "controls/wx_text.h"
#include "res/embedded.h"

bool CHtmlCtrl::ReplaceStatic(int id, wxWindow* parent) {
    wxWindow* placeholder = parent->FindWindow(id);
    if (!placeholder) return false;
    // The rectangle is read before the placeholder goes; the entry takes the same id and
    // rectangle, so layout and lookups by id reach it.
    wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    m_pEntry = new wxTextCtrl(parent, id, wxString(), rect.GetPosition(), rect.GetSize(),
                              wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    return true;
}

bool CHtmlCtrl::LoadFromResource(const std::u16string& name) {
    if (!m_pEntry || !res::FindEmbedded(ToWx(name).utf8_string()))
        return false;
    // The look of input.htm.
    m_pEntry->SetBackgroundColour(wxColour(0xEC, 0xE9, 0xD8));
    m_pEntry->SetForegroundColour(wxColour(0x66, 0x66, 0x66));
    wxFont font(wxFontInfo(wxSize(0, 14)).FaceName("Noto Sans CJK JP"));
    if (font.IsOk()) m_pEntry->SetFont(font);
    m_bLoaded = true;
    return true;
}

KeywordBoxValue CHtmlCtrl::GetInputValue() const {
    if (!m_bLoaded) return {};
    return {KeywordBoxValue::kValue, FromWx(m_pEntry->GetValue())};
}
