#include "store/html_escape.h"

#include "platform/unicode.h"

namespace {

// The entity `c` is written as, or empty when it is written as it is.
std::string_view EntityOf(std::uint32_t c, HtmlQuotes quotes) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return quotes == HtmlQuotes::kNone ? std::string_view() : "&quot;";
        case '\'': return quotes == HtmlQuotes::kBoth ? "&#39;" : std::string_view();
        default: return {};
    }
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view utf8, HtmlQuotes quotes) {
    // The text between entities is copied a run at a time.
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view entity = EntityOf(static_cast<unsigned char>(utf8[i]), quotes);
        if (entity.empty()) continue;
        out.append(utf8.substr(start, i - start));
        out.append(entity);
        start = i + 1;
    }
    out.append(utf8.substr(start));
}

void AppendHtmlEscaped(std::vector<std::uint8_t>& out, std::u16string_view text, HtmlQuotes quotes) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units = 1;
        std::uint32_t c = unicode::CodePointAt(text, i, &units);
        i += units;
        if (const std::string_view entity = EntityOf(c, quotes); !entity.empty()) {
            out.insert(out.end(), entity.begin(), entity.end());
            continue;
        }
        if (unicode::IsSurrogate(c)) c = unicode::kReplacementCharacter;  // alone: no character
        unicode::AppendUtf8(out, c);
    }
}
