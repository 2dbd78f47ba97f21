#include "tools/search/search_command.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/unicode.h"
#include "platform/utf8.h"
#include "search/contents.h"
#include "search/hit_context.h"
#include "search/hit_distribution.h"
#include "search/index.h"
#include "search/keyword_search.h"
#include "search/notifier.h"
#include "search/place_finder.h"
#include "search/result_summary.h"
#include "store/text_part.h"
#include "tools/search/hit_report.h"
#include "tools/search/json_lines_sink.h"
#include "tools/search/json_sink.h"
#include "tools/search/output_writer.h"
#include "tools/search/search_messages.h"
#include "tools/search/text_sink.h"

namespace {

// Splits "a/b/c" into names; empty names are dropped.
std::vector<std::u16string> SplitPath(const std::string& path) {
    std::vector<std::u16string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) names.push_back(platform::Utf8ToU16(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return names;
}

// Writes one message of the program to `err`.
void Complain(std::ostream& err, const SearchOptions& options, SearchMessage id,
              std::initializer_list<std::string_view> args = {}) {
    err << kSearchMessagePrefix << SearchText(id, options.language, args) << "\n";
}

// Opens the data set with the message going to `err`. The engine's message
// is in Japanese whatever the locale.
bool OpenDataSet(CIndex& index, const SearchOptions& options, std::ostream& err) {
    UserNotifier previous =
        SetUserNotifier([&err](const std::u16string& m) { err << kSearchMessagePrefix << ToUtf8(m) << "\n"; });
    bool ok = OpenTextPart(index, platform::PathToU16(options.data), options.part);
    SetUserNotifier(previous);
    return ok;
}

// --show PAGE --highlight KEYWORD --context N: the page's hits in context,
// one a line, or as one JSON object on one line.
int ShowHitsInContext(CIndex& index, std::int32_t page, const SearchOptions& options, std::ostream& out) {
    std::u16string keyword = platform::Utf8ToU16(*options.highlight);
    const std::vector<HitSnippet> snippets =
        GetHitsInContext(index, page, keyword, options.part, options.variants, *options.context);
    PieceWriter writer(out);
    // The page's snippets are one record: JSON Lines gives the JSON
    // document, which is one line.
    if (options.format != OutputFormat::kText) {
        writer.Put("{\"page\":");
        writer.PutNumber(page);
        writer.Put(",\"snippets\":");
        WriteSnippetsJson(writer, snippets);
        writer.Put("}\n");
    } else {
        WriteSnippetLines(writer, snippets, "");
    }
    return kExitOk;
}

// The page as stored (or, with --highlight, the result page) on its own, or
// in JSON as {"page":N,"html":…} with "anchors":K after "page" when
// highlighted; JSON Lines writes the same object, which is one line.
int RunShow(const SearchOptions& options, std::ostream& out, std::ostream& err, SearchRunState& state) {
    CIndex& index = state.index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    long long page = *options.showPage;
    if (page < 0 || page >= static_cast<long long>(index.GetPageCount())) {
        Complain(err, options, SearchMessage::kNoSuchPage,
                 {std::to_string(page), std::to_string(static_cast<long long>(index.GetPageCount()) - 1)});
        return kExitUsage;
    }
    if (options.context) return ShowHitsInContext(index, static_cast<std::int32_t>(page), options, out);
    std::vector<std::uint8_t> bytes;
    std::optional<int> anchors;
    if (!options.highlight) {
        if (!index.ReadPage(static_cast<std::int32_t>(page), bytes)) {
            Complain(err, options, SearchMessage::kPageUnreadable, {std::to_string(page)});
            return kExitNoData;
        }
    } else {
        std::u16string keyword = platform::Utf8ToU16(*options.highlight);
        anchors = index.GetHitPage(static_cast<std::int32_t>(page), bytes, keyword, ScopeOf(options.part),
                                   options.variants);
    }
    const std::string_view html(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (options.format == OutputFormat::kText) {
        if (anchors) err << *anchors << "\n";
        out << html;
        return kExitOk;
    }
    PieceWriter writer(out);
    writer.Put("{\"page\":");
    writer.PutNumber(page);
    if (anchors) {
        writer.Put(",\"anchors\":");
        writer.PutNumber(*anchors);
    }
    writer.Put(",\"html\":");
    writer.Put(JsonString(std::string(html)));
    writer.Put("}\n");
    return kExitOk;
}

// The offset of the first byte of `text` that does not begin a well-formed
// UTF-8 sequence; npos when there is none.
std::size_t FirstInvalidUtf8Byte(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = unicode::DecodeUtf8(text.substr(i), &codePoint);
        if (length == 0) return i;
        i += length;
    }
    return std::string::npos;
}

// The sink of the format asked for, writing to `writer`.
std::unique_ptr<ResultSink> MakeResultSink(OutputFormat format, bool summaryInText, PieceWriter& writer) {
    switch (format) {
        case OutputFormat::kJson: return std::make_unique<JsonResultSink>(writer);
        case OutputFormat::kJsonLines: return std::make_unique<JsonLinesResultSink>(writer);
        case OutputFormat::kText: break;
    }
    return std::make_unique<TextResultSink>(writer, summaryInText);
}

// Pages and hits of the rows written.
struct RowTotals {
    std::uint64_t pages = 0;
    std::uint64_t hits = 0;
};

// Runs the search of `request` on `index` as RunKeywordSearch does, leaving
// its result lists in the index to be listed; returns the keyword as the
// engine left it (U+3000 between the words), which the result pages are
// marked by.
std::u16string SearchIndex(CIndex& index, const SearchRequest& request) {
    std::u16string keyword = request.Keyword();
    if (request.Mode() == MatchMode::kOr) index.SearchOr(keyword, request.Variants());
    else index.SearchAnd(keyword, request.Variants());
    return keyword;
}

// The rows of the result lists that `index` holds after searching for
// `keyword`, inside `range` (every page when null) and placed in
// `contents`, into `sink`, which writes to `writer`, as they are found:
// each page is placed as CollectResults places it, once for a run of pages
// of one place. Stops after the first run of rows of one place (with hits
// in context, the first row) that the output did not take. Returns
// whether every row and the end were handed to the writer; `totals` counts
// the rows handed to it.
bool WriteResultRows(CIndex& index, const std::u16string& keyword, const CContents& contents,
                     const ContentsNodeTag* range, const SearchOptions& options, ResultSink& sink,
                     PieceWriter& writer, RowTotals& totals) {
    sink.Begin(keyword);
    const std::span<const std::uint32_t> pages = index.GetResultPages();
    const std::span<const std::uint32_t> counts = index.GetResultCounts();
    const std::size_t listed = std::min(pages.size(), counts.size());
    ResultPlaceFinder finder(&contents, range);
    SinkRow row;
    bool placed = false;  // `row.place` and `same` hold a page's
    PageSpan same;        // the pages listed with the very place of the last one found
    if (!options.context) {
        // The rows a run of pages of one place at a time: the place found
        // once, the rows written in one loop of the sink's.
        for (std::size_t i = 0; i < listed;) {
            if (!placed || !same.Holds(pages[i])) {
                if (!finder.Find(pages[i], row.place, same)) {  // outside the range
                    ++i;
                    continue;
                }
                placed = true;
            }
            std::size_t end = i + 1;
            while (end < listed && same.Holds(pages[end])) ++end;
            sink.Rows({pages.data() + i, counts.data() + i, end - i, row.place});
            totals.pages += end - i;
            for (std::size_t k = i; k < end; ++k) totals.hits += counts[k];
            if (!writer.Good()) return false;
            i = end;
        }
        sink.End(totals.pages, totals.hits);
        return true;
    }
    std::vector<HitSnippet> snippets;
    for (std::size_t i = 0; i < listed; ++i) {
        const std::uint32_t page = pages[i];
        if (!placed || !same.Holds(page)) {
            if (!finder.Find(page, row.place, same)) continue;  // outside the range
            placed = true;
        }
        row.page = page;
        row.hits = counts[i];
        row.number.reset();
        if (row.place.volume) row.number = PageNumberIn(page, *row.place.volume);
        // The hits of the row, in the result page's order.
        snippets = GetHitsInContext(index, static_cast<std::int32_t>(page), keyword, options.part, options.variants,
                                    *options.context);
        row.snippets = &snippets;
        sink.Row(row);
        ++totals.pages;
        totals.hits += row.hits;
        if (!writer.Good()) return false;
    }
    sink.End(totals.pages, totals.hits);
    return true;
}

// The exit code of a search whose output `writer` holds: whether it found
// anything. In text the totals sentence goes to `err` once the whole output
// has gone out, unless --summary put it at the end of the output; JSON
// holds its totals itself.
int FinishSearch(const RowTotals& totals, const SearchOptions& options, bool whole, PieceWriter& writer,
                 std::ostream& out, std::ostream& err) {
    writer.Flush();
    out.flush();
    if (whole && out && options.format == OutputFormat::kText && !options.summaryInOutput)
        err << ResultSummaryUtf8(totals.pages, totals.hits) << "\n";
    // A failed write: FinishOutput reports it.
    return totals.pages == 0 ? kExitNotFound : kExitOk;
}

int RunSearch(const SearchOptions& options, std::ostream& out, std::ostream& err, SearchRunState& state) {
    // Read as the desktop's form reads its box: ideographic spaces separate
    // words too.
    const SearchRequest request(platform::Utf8ToU16(options.keyword), options.orMode ? MatchMode::kOr : MatchMode::kAnd,
                                options.variants);
    if (!request.Searchable()) {
        Complain(err, options, SearchMessage::kKeywordRefused, {options.keyword});
        return kExitUsage;
    }

    CIndex& index = state.index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    CContents& contents = state.contents;
    // The open set's own contents file, of the same build as its pages, read
    // once it is needed: for a range, for groups, or to name the rows. A
    // search that lists nothing reads none of it (in a collection of tens of
    // thousands of volumes, most of such a search's time). Its damage is
    // told before any row.
    bool contentsRead = false;
    auto readContents = [&] {
        if (std::exchange(contentsRead, true)) return;
        if (contents.Load(index.ContentsFile(), index.GetPageCount()) && contents.Damage().Any())
            Complain(err, options, SearchMessage::kContentsDamaged, {ToUtf8(DescribeContentsDamage(contents.Damage()))});
    };
    const ContentsNodeTag* range = nullptr;
    if (!options.within.empty()) {
        readContents();
        range = contents.FindPath(SplitPath(options.within));
        if (!range) {
            Complain(err, options, SearchMessage::kNotInContents, {options.within});
            return kExitUsage;
        }
    }

    // On the heap, not the stack: the piece is 64 KB of fresh memory.
    const auto writer = std::make_unique<PieceWriter>(out);
    if (options.by) {
        readContents();
        const SearchResults results = RunKeywordSearch(index, request, &contents, range, RowOrder::kAsFound);
        const RowTotals totals{results.rows.size(), static_cast<std::uint64_t>(results.totalHits)};
        WriteGroups(*writer, GroupResultRows(results.rows, contents, *options.by, options.order), *options.by,
                    options.format, results.keyword, totals.pages, totals.hits, options.summaryInOutput);
        return FinishSearch(totals, options, true, *writer, out, err);
    }

    const std::u16string keyword = SearchIndex(index, request);
    if (!index.GetResultPages().empty()) readContents();
    const std::unique_ptr<ResultSink> sink = MakeResultSink(options.format, options.summaryInOutput, *writer);
    RowTotals totals;
    const bool whole = WriteResultRows(index, keyword, contents, range, options, *sink, *writer, totals);
    return FinishSearch(totals, options, whole, *writer, out, err);
}

}  // namespace

int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err, SearchRunState& state) {
    // A keyword that is not UTF-8 (a terminal in another encoding) would be
    // searched as U+FFFD and find nothing, as if the texts lacked the word.
    const struct {
        SearchMessage what;
        const std::string* text;
    } texts[] = {{SearchMessage::kWhatKeyword, options.showPage ? nullptr : &options.keyword},
                 {SearchMessage::kWhatHighlight, options.highlight ? &*options.highlight : nullptr},
                 {SearchMessage::kWhatWithin, &options.within}};
    for (const auto& t : texts) {
        if (!t.text) continue;
        if (const std::size_t bad = FirstInvalidUtf8Byte(*t.text); bad != std::string::npos) {
            Complain(err, options, SearchMessage::kNotUtf8,
                     {SearchText(t.what, options.language), std::to_string(bad + 1)});
            return kExitUsage;
        }
    }
    return options.showPage ? RunShow(options, out, err, state) : RunSearch(options, out, err, state);
}

int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    SearchRunState state;
    return RunSearchCommand(options, out, err, state);
}

int FinishOutput(std::ostream& out, std::ostream& err, Language language, int code) {
    out.flush();
    if (out) return code;
    err << kSearchMessagePrefix << SearchText(SearchMessage::kWriteFailed, language) << "\n";
    return code == kExitOk || code == kExitNotFound ? kExitWriteError : code;
}
