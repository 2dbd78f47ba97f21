/*
 * Converts between UTF-16 and wxString through std::wstring, whose character width depends on the
 * platform.
 */
#include "controls/wx_text.h"

#include "platform/unicode.h"

wxString ToWx(std::u16string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units = 1;
        const std::uint32_t c = unicode::CodePointAt(text, i, &units);
        i += units;
        // With a 2-byte wchar_t the wide string is UTF-16 again; otherwise each code point takes
        // one wchar_t.
        if constexpr (sizeof(wchar_t) == 2) {
            unicode::AppendUtf16(wide, c);
        } else {
            wide.push_back(static_cast<wchar_t>(c));
        }
    }
    return wxString(wide);
}

std::u16string FromWx(const wxString& text) {
    std::u16string out;
    const std::wstring& wide = text.ToStdWstring();
    out.reserve(wide.size());
    for (wchar_t w : wide) unicode::AppendUtf16(out, static_cast<std::uint32_t>(w));
    return out;
}
