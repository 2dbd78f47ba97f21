/*
 * Begin opens the object and its array, rows are separated by commas only after the first, and End
 * closes both.
 */
#include "tools/search/json_sink.h"

void JsonResultSink::Begin(std::u16string_view keyword) {
    m_out.Put("{\"keyword\":");
    m_out.PutJsonString(keyword);
    m_out.Put(",\"pages\":[");
}

void JsonResultSink::Row(const SinkRow& row) {
    if (!m_first) m_out.Put(",");
    m_rows.Write(m_out, row);
    m_first = false;
}

void JsonResultSink::End(std::uint64_t /*pages*/, std::uint64_t /*hits*/) { m_out.Put("]}\n"); }
