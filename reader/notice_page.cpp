#include "reader/notice_page.h"

#include <utf8.h>

#include "search/code_converter.h"
#include "store/html_escape.h"

namespace {
// Converted as the engine converts names (a lone surrogate as its own three
// bytes), then escaped: notices keep their quotes.
std::string Escaped(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    std::string out;
    AppendHtmlEscaped(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      HtmlQuotes::kNone);
    return out;
}
}  // namespace

std::vector<std::uint8_t> NoticePage(std::u16string_view title, std::u16string_view text) {
    const std::string page = "<html><head><meta charset=\"utf-8\"><title>" + Escaped(title) +
                             "</title></head><body style=\"margin:2em;color:#444\"><h3>" + Escaped(title) +
                             "</h3><p>" + Escaped(text) + "</p></body></html>";
    return std::vector<std::uint8_t>(page.begin(), page.end());
}

bool IsShowablePage(std::string_view bytes) { return utf8::is_valid(bytes.begin(), bytes.end()); }
