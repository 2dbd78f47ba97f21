#include "tools/builder/page_html.h"

#include "store/html_escape.h"
#include "store/page_parser.h"

namespace {

// Page text and titles keep their single quotes: the stored form has always
// escaped "&", "<", ">" and '"' only.
void AppendEscaped(std::string& out, std::string_view text) { AppendHtmlEscaped(out, text, HtmlQuotes::kDouble); }

void AppendText(std::string& out, const SourcePage& page) {
    for (const SourceBlock& block : page.body) {
        const bool heading = block.kind == SourceBlock::kHeading;
        out += heading ? "<h4>" : "<p>";
        for (const SourceRun& run : block.runs) {
            if (run.annotation) out += kAnnotationOpen;
            AppendEscaped(out, run.text);
            if (run.annotation) out += kAnnotationClose;
            if (run.lineEnd) out += "<br>";
        }
        out += heading ? "</h4>" : "</p>";
    }
}

void AppendMargin(std::string& out, std::string_view margin) {
    for (std::size_t start = 0;;) {
        std::size_t end = margin.find('\n', start);
        AppendEscaped(out, margin.substr(start, end - start));
        if (end == std::string_view::npos) break;
        out += "<br>";
        start = end + 1;
    }
}

}  // namespace

std::string ComposeStoredPage(const SourcePage& page, std::string_view margin,
                              std::int32_t pageNumber) {
    std::string out;
    out.reserve(256 + page.title.size() + margin.size());
    ComposeStoredPage(page, margin, pageNumber, out);
    return out;
}

void ComposeStoredPage(const SourcePage& page, std::string_view margin, std::int32_t pageNumber,
                       std::string& out) {
    out.clear();
    out += "<html><head><meta charset=\"utf-8\"><title>";
    AppendEscaped(out, page.title);
    out += "</title></head><body><table><tr>";
    // Both cells are always written, so the page composer finds the text
    // cell by parity whatever the page holds.
    // The markup is kept to what the reader needs: it is repeated on every
    // one of hundreds of thousands of pages.
    const bool textFirst = pageNumber % 2 == 0;
    out += "<TD>";
    if (textFirst) AppendText(out, page);
    else AppendMargin(out, margin);
    out += "</TD><TD>";
    if (textFirst) AppendMargin(out, margin);
    else AppendText(out, page);
    out += "</TD></tr></table></body></html>";
}
