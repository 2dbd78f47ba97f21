// One row of vellumine-search's results as a JSON object, the same in the
// JSON document and in JSON Lines:
//   {"page":…,"hits":…,"category":…,"book":…,"volume":…,"number":…}
// with null for a name the row has not and for no page number, and
// "snippets":[{"left":…,"hit":…,"right":…},…] last with --context.
#pragma once

#include "tools/search/output_writer.h"
#include "tools/search/place_columns.h"
#include "tools/search/result_sink.h"

class JsonRowWriter {
public:
    JsonRowWriter();
    // Writes the object of `row`, and nothing after it.
    void Write(PieceWriter& out, const SinkRow& row);

private:
    PlaceColumns m_places;
};
