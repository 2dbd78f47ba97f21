#include "tools/search/text_sink.h"

#include <charconv>
#include <cstring>

#include "search/result_summary.h"
#include "tools/search/decimal_text.h"
#include "tools/search/hit_report.h"

namespace {

// The columns between the hits and the page number.
void PlaceText(std::string& out, const std::string& category, const std::string& book, const std::string& volume) {
    out += '\t';
    out += category;
    out += '\t';
    out += book;
    out += '\t';
    out += volume;
    out += '\t';
}

// Copies the `bytes` bytes of `text` to `out` and returns the end: the
// lengths a row's place text has (tens of bytes) in two overlapping copies
// of fixed size, which the compiler makes a few vector moves, instead of a
// call.
char* CopyText(char* out, const char* text, std::size_t bytes) {
    if (bytes >= 16 && bytes <= 32) {
        std::memcpy(out, text, 16);
        std::memcpy(out + bytes - 16, text + bytes - 16, 16);
    } else if (bytes > 32 && bytes <= 64) {
        std::memcpy(out, text, 32);
        std::memcpy(out + bytes - 32, text + bytes - 32, 32);
    } else {
        std::memcpy(out, text, bytes);
    }
    return out + bytes;
}

// The most bytes a row's numbers and separators take: the page index, the
// hits and the page number (each as decimal_text writes it), the tab and
// the line end.
constexpr std::size_t kRowNumberBytes = 3 * decimal_text::kMaxBytes + 2;

// Writes a row's line at `p`, which has room for kRowNumberBytes and the
// place text; returns its end. `number`: the page number, when there is one.
inline char* WriteRowLine(char* p, std::uint32_t page, std::uint32_t hits, const std::string& place,
                          const std::int32_t* number) {
    p = decimal_text::Write(p, page);
    *p++ = '\t';
    p = decimal_text::Write(p, hits);
    p = CopyText(p, place.data(), place.size());
    if (number) p = decimal_text::Write(p, *number);
    *p++ = '\n';
    return p;
}

}  // namespace

TextResultSink::TextResultSink(PieceWriter& out, bool summary) : m_out(out), m_places(NameForm::kText, PlaceText), m_summary(summary) {}

void TextResultSink::Begin(std::u16string_view /*keyword*/) { m_out.Put("頁索引\t箇所\t類別\t書名\t巻\t頁\n"); }

void TextResultSink::Row(const SinkRow& row) {
    const std::string& place = m_places.Of(row.place);
    // The row's line in one piece of the writer's room: one check of the
    // room instead of one per column (a search may write a row for every
    // page of the collection).
    if (char* p = m_out.Room(kRowNumberBytes + place.size())) {
        m_out.Used(WriteRowLine(p, row.page, row.hits, place, row.number ? &*row.number : nullptr));
        if (row.snippets) WriteSnippetLines(m_out, *row.snippets, "\t");
        return;
    }
    m_out.PutNumber(row.page);
    m_out.Put("\t");
    m_out.PutNumber(row.hits);
    m_out.Put(place);
    if (row.number) m_out.PutNumber(*row.number);
    m_out.Put("\n");
    if (row.snippets) WriteSnippetLines(m_out, *row.snippets, "\t");
}

void TextResultSink::Rows(const SinkRun& run) {
    const std::string& place = m_places.Of(run.place);
    const std::size_t rowBytes = kRowNumberBytes + place.size();
    const bool numbered = run.place.volume != nullptr;
    const std::uint32_t offset = numbered ? PageNumberOffset(*run.place.volume) : 0;
    for (std::size_t k = 0; k < run.count; ++k) {
        char* p = m_out.Room(rowBytes);
        if (!p) {
            // A place too long for one piece: Row puts it in parts.
            SinkRow row;
            row.page = run.pages[k];
            row.hits = run.hits[k];
            row.place = run.place;
            if (numbered) row.number = static_cast<std::int32_t>(run.pages[k] + offset);
            Row(row);
            continue;
        }
        const auto number = static_cast<std::int32_t>(run.pages[k] + offset);
        m_out.Used(WriteRowLine(p, run.pages[k], run.hits[k], place, numbered ? &number : nullptr));
    }
}

void TextResultSink::End(std::uint64_t pages, std::uint64_t hits) {
    if (!m_summary) return;
    m_out.Put(ResultSummaryUtf8(pages, hits));
    m_out.Put("\n");
}
