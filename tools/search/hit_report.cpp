/*
 * Writes search results through a PieceWriter. Snippets go out as indented lines or as a JSON
 * array. Hit counts per group go out as a tab-separated table with a header, as one JSON object
 * holding the keyword and the groups, or as JSON lines followed by a summary line. The grouping
 * decides how many name columns or keys (category, book, volume) each group gets.
 */
#include "tools/search/hit_report.h"

#include "search/result_summary.h"
#include "tools/search/json_lines_sink.h"

namespace {

// The names of a group's entries down to its level, each a JSON key.
constexpr std::string_view kJsonKeys[] = {"{\"category\":", ",\"book\":", ",\"volume\":"};
// The text table's header cells for the three levels, each with its tab.
constexpr std::string_view kColumns[] = {"類別\t", "書名\t", "巻\t"};

// The group's entry at `level` (0 category, 1 book, 2 volume); null for none.
const ContentsNodeTag* EntryAt(const HitGroup& g, int level) {
    // `level` must be 0 to 2, the size of this array.
    const ContentsNodeTag* entries[] = {g.place.category, g.place.book, g.place.volume};
    return entries[level];
}

// {"category":…[,"book":…[,"volume":…]],"pages":…,"hits":…}
void PutGroupJson(PieceWriter& out, const HitGroup& g, int levels) {
    // The opening brace is part of the first key, so the object is only well-formed when levels is
    // at least 1.
    for (int level = 0; level < levels; ++level) {
        const ContentsNodeTag* entry = EntryAt(g, level);
        out.Put(kJsonKeys[level]);
        if (entry) out.PutJsonString(entry->name);
        else out.Put("null");
    }
    out.Put(",\"pages\":");
    out.PutNumber(g.pages);
    out.Put(",\"hits\":");
    out.PutNumber(g.hits);
    out.Put("}");
}

// The names, pages and hits, tab-separated, and the newline.
void PutGroupLine(PieceWriter& out, const HitGroup& g, int levels) {
    for (int level = 0; level < levels; ++level) {
        // A missing entry leaves its cell empty, but the tab is still written so the columns line
        // up.
        if (const ContentsNodeTag* entry = EntryAt(g, level)) out.PutUtf8(entry->name);
        out.Put("\t");
    }
    out.PutNumber(g.pages);
    out.Put("\t");
    out.PutNumber(g.hits);
    out.Put("\n");
}

}  // namespace

void WriteSnippetLines(PieceWriter& out, std::span<const HitSnippet> snippets, std::string_view indent) {
    for (const HitSnippet& s : snippets) {
        out.Put(indent);
        out.PutUtf8(s.left);
        out.Put("【");
        out.PutUtf8(s.hit);
        out.Put("】");
        out.PutUtf8(s.right);
        out.Put("\n");
    }
}

void WriteSnippetsJson(PieceWriter& out, std::span<const HitSnippet> snippets) {
    out.Put("[");
    for (std::size_t i = 0; i < snippets.size(); ++i) {
        // A comma goes before every object except the first.
        out.Put(i == 0 ? "{\"left\":" : ",{\"left\":");
        out.PutJsonString(snippets[i].left);
        out.Put(",\"hit\":");
        out.PutJsonString(snippets[i].hit);
        out.Put(",\"right\":");
        out.PutJsonString(snippets[i].right);
        out.Put("}");
    }
    out.Put("]");
}

void WriteGroups(PieceWriter& out, std::span<const HitGroup> groups, HitGrouping by, OutputFormat format,
                 std::u16string_view keyword, std::uint64_t pages, std::uint64_t hits, bool summaryInText) {
    // The grouping's value plus one name columns: for example, a value of 1 gives category and
    // book.
    const int levels = static_cast<int>(by) + 1;
    if (format == OutputFormat::kJson) {
        out.Put("{\"keyword\":");
        out.PutJsonString(keyword);
        out.Put(",\"groups\":[");
    } else if (format == OutputFormat::kText) {
        for (int level = 0; level < levels; ++level) out.Put(kColumns[level]);
        out.Put("頁数\t箇所\n");
    }
    bool first = true;
    for (const HitGroup& g : groups) {
        if (format == OutputFormat::kText) {
            PutGroupLine(out, g, levels);
        } else {
            if (format == OutputFormat::kJson && !first) out.Put(",");
            PutGroupJson(out, g, levels);
            // In JSON lines each group is one object on its own line, with no enclosing array and
            // no commas.
            if (format == OutputFormat::kJsonLines) out.Put("\n");
        }
        first = false;
        // A failed writer stops the output at once, so the closing "]}" or the summary is not
        // written.
        if (!out.Good()) return;
    }
    switch (format) {
        case OutputFormat::kText:
            if (!summaryInText) break;
            out.Put(ResultSummaryUtf8(pages, hits));
            out.Put("\n");
            break;
        case OutputFormat::kJson: out.Put("]}\n"); break;
        // The JSON lines output ends with a separate summary line instead of a closing bracket.
        case OutputFormat::kJsonLines: WriteJsonSummaryLine(out, keyword, pages, hits); break;
    }
}
