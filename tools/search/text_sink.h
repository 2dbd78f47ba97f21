// vellumine-search's rows as text for a terminal: a line naming the columns,
// one tab-separated line per row (頁索引, 箇所, 類別, 書名, 巻, 頁; an empty
// column for no name or no page number), each followed by its hits in
// context, one a line indented by a tab, and, when asked for, the summary
// line (else the caller writes it elsewhere).
#pragma once

#include "tools/search/output_writer.h"
#include "tools/search/place_columns.h"
#include "tools/search/result_sink.h"

class TextResultSink final : public ResultSink {
public:
    // `out` must outlive the sink. `summary`: End writes the summary line.
    TextResultSink(PieceWriter& out, bool summary);
    void Begin(std::u16string_view keyword) override;
    void Row(const SinkRow& row) override;
    void Rows(const SinkRun& run) override;
    void End(std::uint64_t pages, std::uint64_t hits) override;

private:
    PieceWriter& m_out;
    PlaceColumns m_places;
    bool m_summary;
};
