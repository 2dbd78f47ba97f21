#include "tools/search/search_command.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/code_converter.h"
#include "search/contents.h"
#include "search/index.h"
#include "search/keyword_search.h"
#include "search/notifier.h"
#include "search/text_part.h"

namespace {

constexpr const char* kUsage =
    "使い方: vellumine-search [オプション] キーワード\n"
    "        vellumine-search [オプション] --show 頁索引 [--highlight キーワード]\n"
    "\n"
    "  --data DIR            データのフォルダ（既定: このプログラムのフォルダ）\n"
    "  --mode and|or         語の組み合わせ（既定: and）\n"
    "  --part full|main|notes  検索対象: 全文・正文・注釈（既定: full）\n"
    "  --variants, --no-variants  異体字を同一視する／しない（既定: する）\n"
    "  --within PATH         目録の範囲に限る（例: 集部/御定全唐詩/卷一）\n"
    "  --json                JSON で出力する\n"
    "  --show PAGE           頁索引 PAGE の頁をそのまま出力する\n"
    "  --highlight KEYWORD   --show の頁でキーワードを強調する（アンカー数は標準エラーへ）\n"
    "\n"
    "キーワード: 漢字・かなの語を空白で区切る。* は 300 字までの任意の文字列、? は任意の 1 字。\n"
    "終了コード: 0 成功、1 キーワードまたは頁の誤り、2 使い方の誤り、3 データを開けない。\n";

std::string ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

std::string JsonString(const std::string& utf8) {
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TextPart TextPartOf(const SearchOptions& options) {
    return TextPartOfScope(options.part).value_or(TextPart::kFullText);
}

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
    bool ok = OpenTextPart(index, platform::PathToU16(options.data), TextPartOf(options));
    SetUserNotifier(previous);
    return ok;
}

int RunShow(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    CIndex index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    long long page = *options.showPage;
    if (page < 0 || page >= static_cast<long long>(index.GetPageCount())) {
        err << "頁索引 " << page << " はありません（0 から " << index.GetPageCount() - 1 << " まで）。\n";
        return kExitBadInput;
    }
    std::vector<std::uint8_t> bytes;
    if (!options.highlight) {
        if (!index.ReadPage(static_cast<std::int32_t>(page), bytes)) {
            err << "頁索引 " << page << " の頁を読めませんでした。\n";
            return kExitBadInput;
        }
    } else {
        std::u16string keyword = platform::Utf8ToU16(*options.highlight);
        int anchors = index.GetHitPage(static_cast<std::int32_t>(page), bytes, keyword,
                                       ScopeOf(TextPartOf(options)), options.variants);
        err << anchors << "\n";
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return kExitOk;
}

// The output forms of the names in the rows, each converted once: a result
// of many pages repeats few names, and a row mostly repeats the one before.
class NameForms {
public:
    struct Forms {
        std::string text;  // UTF-8
        std::string json;  // a JSON string, or null for no name
    };

    const Forms& Of(const std::u16string& name) {
        auto [it, added] = m_forms.try_emplace(name);
        if (added) {
            it->second.text = ToUtf8(name);
            it->second.json = name.empty() ? std::string("null") : JsonString(it->second.text);
        }
        return it->second;
    }

private:
    std::unordered_map<std::u16string, Forms> m_forms;
};

// One column's names, by the contents entry a row's place names (null: no
// name): the last entry is checked before the shared table.
class ColumnForms {
public:
    explicit ColumnForms(NameForms& names) : m_names(names) {}
    const NameForms::Forms& Of(const ContentsNodeTag* node) {
        if (!m_last || node != m_lastNode) {
            static const std::u16string kNoName;
            m_last = &m_names.Of(node ? node->name : kNoName);
            m_lastNode = node;
        }
        return *m_last;
    }

private:
    NameForms& m_names;
    const ContentsNodeTag* m_lastNode = nullptr;  // an entry of the contents, alive while the rows are
    const NameForms::Forms* m_last = nullptr;
};

int RunSearch(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    SearchRequest request;
    request.keyword = platform::Utf8ToU16(options.keyword);
    request.mode = options.orMode ? MatchMode::kOr : MatchMode::kAnd;
    request.variants = options.variants;
    // As the panel does: ideographic spaces typed in the box separate words.
    NormalizeKeyword(request.keyword);
    if (CIndex::CountWords(request.keyword) == 0) {
        err << "キーワード「" << options.keyword
            << "」は検索できません。漢字・かなの語を空白で区切り、* と ? のほかに半角の英数字や記号を含めないで下さい。\n";
        return kExitBadInput;
    }

    CIndex index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    CContents contents;
    if (contents.Load(options.data / "dwtk.dir", index.GetPageCount()) && contents.Damage().Any())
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

    NameForms names;
    ColumnForms categories(names), books(names), volumes(names);
    // The output goes out in pieces of about kOutputPiece bytes: one buffer
    // for the whole of a large result would be megabytes of fresh memory to
    // fault in and copy as it grows.
    constexpr std::size_t kOutputPiece = 1 << 16;
    std::string text;
    text.reserve(kOutputPiece + 1024);
    auto flush = [&] {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    auto appendNumber = [&text](long long value) {
        char buffer[24];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text.append(buffer, end);
    };
    if (options.json) {
        text += "{\"keyword\":";
        text += JsonString(ToUtf8(results.keyword));
        text += ",\"pages\":[";
    } else {
        text += "頁索引\t箇所\t類別\t書名\t巻\t頁\n";
    }
    bool first = true;
    for (const ResultRow& row : results.rows) {
        // The columns MakeResultRow fills, taken from the row's place.
        const NameForms::Forms& category = categories.Of(row.place.category);
        const NameForms::Forms& book = books.Of(row.place.book);
        const NameForms::Forms& volume = volumes.Of(row.place.volume);
        const ContentsNodeTag* inVolume = row.place.volume;
        // Page index and hits as the engine's lists hold them (unsigned).
        const std::uint32_t page = row.page;
        const std::uint32_t hits = row.hits;
        if (options.json) {
            text += first ? "{\"page\":" : ",{\"page\":";
            appendNumber(page);
            text += ",\"hits\":";
            appendNumber(hits);
            text += ",\"category\":";
            text += category.json;
            text += ",\"book\":";
            text += book.json;
            text += ",\"volume\":";
            text += volume.json;
            text += ",\"number\":";
            if (inVolume) appendNumber(PageNumberIn(page, *inVolume));
            else text += "null";
            text += "}";
        } else {
            appendNumber(page);
            text += "\t";
            appendNumber(hits);
            text += "\t";
            text += category.text;
            text += "\t";
            text += book.text;
            text += "\t";
            text += volume.text;
            text += "\t";
            if (inVolume) appendNumber(PageNumberIn(page, *inVolume));
            text += "\n";
        }
        first = false;
        if (text.size() >= kOutputPiece) flush();
    }
    if (options.json) {
        text += "]}\n";
    } else {
        text += "全部で " + std::to_string(results.rows.size()) + " 頁で、" + std::to_string(results.totalHits) +
                " 箇所でした。\n";
    }
    flush();
    return kExitOk;
}

}  // namespace

int ParseSearchOptions(int argc, char** argv, SearchOptions* options, std::ostream& out,
                       std::ostream& err) {
    options->data = platform::ExecutableDir();
    bool haveKeyword = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                err << name << " には値が要ります。\n";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return kExitOk;
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (!v) return kExitUsage;
            options->data = v;
        } else if (arg == "--mode") {
            const char* v = value("--mode");
            if (!v) return kExitUsage;
            if (std::strcmp(v, "and") == 0) options->orMode = false;
            else if (std::strcmp(v, "or") == 0) options->orMode = true;
            else {
                err << "--mode は and か or です。\n";
                return kExitUsage;
            }
        } else if (arg == "--part") {
            const char* v = value("--part");
            if (!v) return kExitUsage;
            if (std::strcmp(v, "full") == 0) options->part = ScopeOf(TextPart::kFullText);
            else if (std::strcmp(v, "main") == 0) options->part = ScopeOf(TextPart::kMainText);
            else if (std::strcmp(v, "notes") == 0) options->part = ScopeOf(TextPart::kAnnotations);
            else {
                err << "--part は full・main・notes のどれかです。\n";
                return kExitUsage;
            }
        } else if (arg == "--variants") {
            options->variants = true;
        } else if (arg == "--no-variants") {
            options->variants = false;
        } else if (arg == "--json") {
            options->json = true;
        } else if (arg == "--within") {
            const char* v = value("--within");
            if (!v) return kExitUsage;
            options->within = v;
        } else if (arg == "--show") {
            const char* v = value("--show");
            if (!v) return kExitUsage;
            char* end = nullptr;
            long long page = std::strtoll(v, &end, 10);
            if (!*v || *end) {
                err << "--show には頁索引（数）を与えて下さい。\n";
                return kExitUsage;
            }
            options->showPage = page;
        } else if (arg == "--highlight") {
            const char* v = value("--highlight");
            if (!v) return kExitUsage;
            options->highlight = v;
        } else if (arg == "--") {
            if (i + 1 < argc) {
                options->keyword = argv[++i];
                haveKeyword = true;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            err << "知らないオプションです: " << arg << "\n" << kUsage;
            return kExitUsage;
        } else if (!haveKeyword) {
            options->keyword = arg;
            haveKeyword = true;
        } else {
            // Further words join the keyword, as if typed with spaces.
            options->keyword += " " + arg;
        }
    }
    if (options->highlight && !options->showPage) {
        err << "--highlight は --show と一緒に使います。\n";
        return kExitUsage;
    }
    if (!options->showPage && !haveKeyword) {
        err << kUsage;
        return kExitUsage;
    }
    return -1;
}

int RunSearchCommand(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    return options.showPage ? RunShow(options, out, err) : RunSearch(options, out, err);
}
