// vellumine-search's rows as JSON Lines: one JSON object a line, each row as
// JsonRowWriter writes it, then one summary line
//   {"summary":{"keyword":…,"pages":N,"hits":M}}
// A reader can take the rows as they come; a run whose output was cut off
// lacks the summary line.
#pragma once

#include <string>

#include "tools/search/json_row.h"
#include "tools/search/result_sink.h"

class JsonLinesResultSink final : public ResultSink {
public:
    // `out` must outlive the sink.
    explicit JsonLinesResultSink(PieceWriter& out) : m_out(out) {}
    void Begin(std::u16string_view keyword) override;
    void Row(const SinkRow& row) override;
    void End(std::uint64_t pages, std::uint64_t hits) override;

private:
    PieceWriter& m_out;
    JsonRowWriter m_rows;
    std::u16string m_keyword;
};

// The summary line of a search for `keyword` (the line's newline included).
void WriteJsonSummaryLine(PieceWriter& out, std::u16string_view keyword, std::uint64_t pages, std::uint64_t hits);
