/*
 * Each row goes out as its own line through JsonRowWriter, and End adds the summary line. Begin
 * copies the keyword into the sink so End can still write it after all the rows.
 */
#include "tools/search/json_lines_sink.h"

void JsonLinesResultSink::Begin(std::u16string_view keyword) { m_keyword = keyword; }

void JsonLinesResultSink::Row(const SinkRow& row) {
    m_rows.Write(m_out, row);
    // JsonRowWriter writes nothing after the object, so the row's line ends here.
    m_out.Put("\n");
}

void JsonLinesResultSink::End(std::uint64_t pages, std::uint64_t hits) {
    WriteJsonSummaryLine(m_out, m_keyword, pages, hits);
}

void WriteJsonSummaryLine(PieceWriter& out, std::u16string_view keyword, std::uint64_t pages, std::uint64_t hits) {
    out.Put("{\"summary\":{\"keyword\":");
    out.PutJsonString(keyword);
    out.Put(",\"pages\":");
    out.PutNumber(pages);
    out.Put(",\"hits\":");
    out.PutNumber(hits);
    out.Put("}}\n");
}
