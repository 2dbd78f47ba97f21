/*
 * A row's object is written with its place members taken as one ready-made text from PlaceColumns.
 * That text is rebuilt only when the place changes.
 */
#include "tools/search/json_row.h"

#include "tools/search/hit_report.h"

namespace {

// The members between the hits and the page number.
void PlaceMembers(std::string& out, const std::string& category, const std::string& book, const std::string& volume) {
    // The names come already written as JSON strings or null, so they are joined without quoting.
    out += ",\"category\":";
    out += category;
    out += ",\"book\":";
    out += book;
    out += ",\"volume\":";
    out += volume;
    out += ",\"number\":";
}

}  // namespace

JsonRowWriter::JsonRowWriter() : m_places(NameForm::kJson, PlaceMembers) {}

void JsonRowWriter::Write(PieceWriter& out, const SinkRow& row) {
    out.Put("{\"page\":");
    out.PutNumber(row.page);
    out.Put(",\"hits\":");
    out.PutNumber(row.hits);
    // The place text ends with the opening of "number", so the number or null written next
    // completes that member.
    out.Put(m_places.Of(row.place));
    if (row.number) out.PutNumber(*row.number);
    else out.Put("null");
    if (row.snippets) {
        out.Put(",\"snippets\":");
        WriteSnippetsJson(out, *row.snippets);
    }
    out.Put("}");
}
