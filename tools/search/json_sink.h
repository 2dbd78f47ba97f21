// vellumine-search's rows as one JSON document, ended by a newline:
//   {"keyword":…,"pages":[row,…]}
// each row as JsonRowWriter writes it. A reader gets the document only
// once the search is written out whole.
#pragma once

#include "tools/search/json_row.h"
#include "tools/search/result_sink.h"

class JsonResultSink final : public ResultSink {
public:
    // `out` must outlive the sink.
    explicit JsonResultSink(PieceWriter& out) : m_out(out) {}
    void Begin(std::u16string_view keyword) override;
    void Row(const SinkRow& row) override;
    void End(std::uint64_t pages, std::uint64_t hits) override;

private:
    PieceWriter& m_out;
    JsonRowWriter m_rows;
    bool m_first = true;
};
