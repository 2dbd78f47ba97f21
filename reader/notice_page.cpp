#include "reader/notice_page.h"

#include <utf8.h>

#include "search/code_converter.h"

namespace {
std::string Escaped(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    std::string out;
    for (std::uint8_t b : bytes) {
        switch (b) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += static_cast<char>(b);
        }
    }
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
