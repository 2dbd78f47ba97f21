#include "tools/search/hit_report.h"

#include "search/result_summary.h"

namespace {

// The names of a group's entries down to its level, each a JSON key.
constexpr std::string_view kJsonKeys[] = {"{\"category\":", ",\"book\":", ",\"volume\":"};
constexpr std::string_view kColumns[] = {"類別\t", "書名\t", "巻\t"};

}  // namespace

void WriteSnippetLines(PieceWriter& out, std::span<const HitSnippet> snippets, std::string_view indent) {
    for (const HitSnippet& s : snippets) {
        out.Put(indent);
        out.Put(ToUtf8(s.left));
        out.Put("【");
        out.Put(ToUtf8(s.hit));
        out.Put("】");
        out.Put(ToUtf8(s.right));
        out.Put("\n");
    }
}

void WriteSnippetsJson(PieceWriter& out, std::span<const HitSnippet> snippets) {
    out.Put("[");
    for (std::size_t i = 0; i < snippets.size(); ++i) {
        out.Put(i == 0 ? "{\"left\":" : ",{\"left\":");
        out.Put(JsonString(ToUtf8(snippets[i].left)));
        out.Put(",\"hit\":");
        out.Put(JsonString(ToUtf8(snippets[i].hit)));
        out.Put(",\"right\":");
        out.Put(JsonString(ToUtf8(snippets[i].right)));
        out.Put("}");
    }
    out.Put("]");
}

void WriteGroups(PieceWriter& out, std::span<const HitGroup> groups, HitGrouping by, bool json,
                 std::u16string_view keyword, std::uint64_t pages, std::uint64_t hits) {
    const int levels = static_cast<int>(by) + 1;
    if (json) {
        out.Put("{\"keyword\":");
        out.Put(JsonString(ToUtf8(keyword)));
        out.Put(",\"groups\":[");
    } else {
        for (int level = 0; level < levels; ++level) out.Put(kColumns[level]);
        out.Put("頁数\t箇所\n");
    }
    bool first = true;
    for (const HitGroup& g : groups) {
        const ContentsNodeTag* entries[] = {g.place.category, g.place.book, g.place.volume};
        if (json && !first) out.Put(",");
        for (int level = 0; level < levels; ++level) {
            const ContentsNodeTag* entry = entries[level];
            if (json) {
                out.Put(kJsonKeys[level]);
                out.Put(entry ? JsonString(ToUtf8(entry->name)) : std::string("null"));
            } else {
                if (entry) out.Put(ToUtf8(entry->name));
                out.Put("\t");
            }
        }
        out.Put(json ? ",\"pages\":" : "");
        out.PutNumber(g.pages);
        out.Put(json ? ",\"hits\":" : "\t");
        out.PutNumber(g.hits);
        out.Put(json ? "}" : "\n");
        first = false;
        if (!out.Good()) return;
    }
    if (json) {
        out.Put("]}\n");
    } else {
        out.Put(ResultSummaryUtf8(pages, hits));
        out.Put("\n");
    }
}
