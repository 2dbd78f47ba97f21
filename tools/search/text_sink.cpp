#include "tools/search/text_sink.h"

#include "search/result_summary.h"
#include "tools/search/hit_report.h"

namespace {

// The columns between the hits and the page number.
std::string PlaceText(const std::string& category, const std::string& book, const std::string& volume) {
    return "\t" + category + "\t" + book + "\t" + volume + "\t";
}

}  // namespace

TextResultSink::TextResultSink(PieceWriter& out, bool summary) : m_out(out), m_places(NameForm::kText, PlaceText), m_summary(summary) {}

void TextResultSink::Begin(std::u16string_view /*keyword*/) { m_out.Put("頁索引\t箇所\t類別\t書名\t巻\t頁\n"); }

void TextResultSink::Row(const SinkRow& row) {
    m_out.PutNumber(row.page);
    m_out.Put("\t");
    m_out.PutNumber(row.hits);
    m_out.Put(m_places.Of(row.place));
    if (row.number) m_out.PutNumber(*row.number);
    m_out.Put("\n");
    if (row.snippets) WriteSnippetLines(m_out, *row.snippets, "\t");
}

void TextResultSink::End(std::uint64_t pages, std::uint64_t hits) {
    if (!m_summary) return;
    m_out.Put(ResultSummaryUtf8(pages, hits));
    m_out.Put("\n");
}
