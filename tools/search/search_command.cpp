#include "tools/search/search_command.h"

#include <memory>
#include <ostream>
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
#include "store/text_part.h"
#include "tools/search/hit_report.h"
#include "tools/search/json_lines_sink.h"
#include "tools/search/json_sink.h"
#include "tools/search/output_writer.h"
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

// Opens the data set with the message going to `err`.
bool OpenDataSet(CIndex& index, const SearchOptions& options, std::ostream& err) {
    UserNotifier previous = SetUserNotifier([&err](const std::u16string& m) { err << ToUtf8(m) << "\n"; });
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

int RunShow(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    CIndex index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    long long page = *options.showPage;
    if (page < 0 || page >= static_cast<long long>(index.GetPageCount())) {
        err << "頁索引 " << page << " はありません（0 から " << index.GetPageCount() - 1 << " まで）。\n";
        return kExitBadInput;
    }
    if (options.context) return ShowHitsInContext(index, static_cast<std::int32_t>(page), options, out);
    std::vector<std::uint8_t> bytes;
    if (!options.highlight) {
        if (!index.ReadPage(static_cast<std::int32_t>(page), bytes)) {
            err << "頁索引 " << page << " の頁を読めませんでした。\n";
            return kExitBadInput;
        }
    } else {
        std::u16string keyword = platform::Utf8ToU16(*options.highlight);
        int anchors = index.GetHitPage(static_cast<std::int32_t>(page), bytes, keyword,
                                       ScopeOf(options.part), options.variants);
        err << anchors << "\n";
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
std::unique_ptr<ResultSink> MakeResultSink(OutputFormat format, PieceWriter& writer) {
    switch (format) {
        case OutputFormat::kJson: return std::make_unique<JsonResultSink>(writer);
        case OutputFormat::kJsonLines: return std::make_unique<JsonLinesResultSink>(writer);
        case OutputFormat::kText: break;
    }
    return std::make_unique<TextResultSink>(writer);
}

// The rows of `results` (searched in `index`) into `sink`, which writes to
// `writer`; stops after the first row the output did not take.
void WriteResultRows(const SearchResults& results, CIndex& index, const SearchOptions& options, ResultSink& sink,
                     PieceWriter& writer) {
    sink.Begin(results.keyword);
    std::vector<HitSnippet> snippets;
    for (const ResultRow& row : results.rows) {
        SinkRow line;
        line.page = row.page;
        line.hits = row.hits;
        line.place = row.place;
        if (row.place.volume) line.number = PageNumberIn(row.page, *row.place.volume);
        if (options.context) {
            // The hits of the row, in the result page's order.
            snippets = GetHitsInContext(index, static_cast<std::int32_t>(row.page), results.keyword,
                                        options.part, options.variants, *options.context);
            line.snippets = &snippets;
        }
        sink.Row(line);
        if (!writer.Good()) return;
    }
    sink.End(results.rows.size(), static_cast<std::uint64_t>(results.totalHits));
    writer.Flush();
}

int RunSearch(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    // Read as the desktop's form reads its box: ideographic spaces separate
    // words too.
    const SearchRequest request(platform::Utf8ToU16(options.keyword), options.orMode ? MatchMode::kOr : MatchMode::kAnd,
                                options.variants);
    if (!request.Searchable()) {
        err << "キーワード「" << options.keyword
            << "」は検索できません。漢字・かなの語を空白で区切り、* と ? のほかに半角の英数字や記号を含めないで下さい。\n";
        return kExitBadInput;
    }

    CIndex index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    CContents contents;
    // The open set's own contents file, of the same build as its pages.
    if (contents.Load(index.ContentsFile(), index.GetPageCount()) && contents.Damage().Any())
        err << "目録ファイルは壊れています。" << ToUtf8(DescribeContentsDamage(contents.Damage())) << "\n";
    const ContentsNodeTag* range = nullptr;
    if (!options.within.empty()) {
        range = contents.FindPath(SplitPath(options.within));
        if (!range) {
            err << "目録に「" << options.within << "」はありません。\n";
            return kExitBadInput;
        }
    }

    const SearchResults results = RunKeywordSearch(index, request, &contents, range, RowOrder::kAsFound);
    if (options.by) {
        PieceWriter writer(out);
        WriteGroups(writer, GroupResultRows(results.rows, contents, *options.by, options.order), *options.by,
                    options.format, results.keyword, results.rows.size(), static_cast<std::uint64_t>(results.totalHits));
        return kExitOk;
    }

    PieceWriter writer(out);
    const std::unique_ptr<ResultSink> sink = MakeResultSink(options.format, writer);
    WriteResultRows(results, index, options, *sink, writer);
    return kExitOk;  // a failed write: FinishOutput reports it
}

}  // namespace

int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    // A keyword that is not UTF-8 (a terminal in another encoding) would be
    // searched as U+FFFD and find nothing, as if the texts lacked the word.
    const struct {
        const char* what;
        const std::string* text;
    } texts[] = {{"キーワード", options.showPage ? nullptr : &options.keyword},
                 {"--highlight のキーワード", options.highlight ? &*options.highlight : nullptr},
                 {"--within の目録の場所", &options.within}};
    for (const auto& t : texts) {
        if (!t.text) continue;
        if (const std::size_t bad = FirstInvalidUtf8Byte(*t.text); bad != std::string::npos) {
            err << t.what << "の " << bad + 1
                << " バイト目は UTF-8 として読めません。UTF-8 で書いて下さい（端末の文字コードを確かめて下さい）。\n";
            return kExitBadInput;
        }
    }
    return options.showPage ? RunShow(options, out, err) : RunSearch(options, out, err);
}

int FinishOutput(std::ostream& out, std::ostream& err, int code) {
    out.flush();
    if (out) return code;
    err << "出力を書き込めませんでした。\n";
    return code == kExitOk ? kExitWriteError : code;
}
