// Conversions between the engine's UTF-16 strings and wxString.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

wxString ToWx(std::u16string_view text);
std::u16string FromWx(const wxString& text);
