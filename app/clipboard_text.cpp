/*
 * Reads or replaces the clipboard's Unicode text, each call holding the clipboard open through a
 * wxClipboardLocker.
 */
#include "app/clipboard_text.h"

#include <wx/clipbrd.h>

#include "controls/wx_text.h"

std::optional<std::u16string> GetClipboardText() {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    return FromWx(data.GetText());
}

bool ReplaceClipboardText(const std::u16string& text) {
    wxClipboardLocker lock;
    if (!lock) return false;
    // Clearing first drops every other format, so only the new text remains.
    wxTheClipboard->Clear();
    return wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
}
