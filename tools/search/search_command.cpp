#include "tools/search/search_command.h"

#include <charconv>
#include <cstring>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/code_converter.h"
#include "search/contents.h"
#include "search/index.h"
#include "search/notifier.h"
#include "search/result_rows.h"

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

int FileSetOfPart(int part) {
    return part == 1 ? CIndex::kMainText : part == 2 ? CIndex::kAnnotations : CIndex::kFullText;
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
    bool ok = index.Open(platform::PathToU16(options.data), u"Index", FileSetOfPart(options.part));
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
        int anchors = index.GetHitPage(static_cast<std::int32_t>(page), bytes, keyword, options.part,
                                       options.variants);
        err << anchors << "\n";
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return kExitOk;
}

int RunSearch(const SearchOptions& options, std::ostream& out, std::ostream& err) {
    std::u16string keyword = platform::Utf8ToU16(options.keyword);
    // As the panel does: ideographic spaces typed in the box separate words.
    for (char16_t& c : keyword)
        if (c == u'\u3000') c = u' ';
    if (CIndex::CountWords(keyword) == 0) {
        err << "キーワード「" << options.keyword
            << "」は検索できません。漢字・かなの語を空白で区切り、* と ? のほかに半角の英数字や記号を含めないで下さい。\n";
        return kExitBadInput;
    }

    CIndex index;
    if (!OpenDataSet(index, options, err)) return kExitNoData;
    CContents contents;
    contents.Load(options.data / "dwtk.dir");
    const ContentsNodeTag* range = nullptr;
    if (!options.within.empty()) {
        range = contents.FindPath(SplitPath(options.within));
        if (!range) {
            err << "目録に「" << options.within << "」はありません。\n";
            return kExitBadInput;
        }
    }

    if (options.orMode) index.SearchOr(keyword, options.variants);
    else index.SearchAnd(keyword, options.variants);

    // Names are looked up once per place (category, book, volume) and kept
    // in their output forms; a result of many pages repeats few places.
    struct Place {
        std::string text;  // "category\tbook\tvolume\t"
        std::string json;  // ,"category":…,"book":…,"volume":…
    };
    std::map<std::tuple<const void*, const void*, const void*>, Place> places;
    auto jsonText = [](const ContentsNodeTag* node) {
        if (!node || node->name.empty()) return std::string("null");
        return nlohmann::json(ToUtf8(node->name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    auto placeOf = [&](const ContentsNodeTag* category, const ContentsNodeTag* book,
                       const ContentsNodeTag* volume) -> const Place& {
        auto [it, added] = places.try_emplace({category, book, volume});
        if (added) {
            auto name = [](const ContentsNodeTag* n) { return n ? ToUtf8(n->name) : std::string(); };
            it->second.text = name(category) + "\t" + name(book) + "\t" + name(volume) + "\t";
            it->second.json = ",\"category\":" + jsonText(category) + ",\"book\":" + jsonText(book) +
                              ",\"volume\":" + jsonText(volume);
        }
        return it->second;
    };

    std::string text;
    text.reserve(64 * index.GetResultPages().size() + 256);
    auto appendNumber = [&text](long long value) {
        char buffer[24];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text.append(buffer, end);
    };
    if (options.json) {
        text += "{\"keyword\":";
        text += nlohmann::json(ToUtf8(keyword)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += ",\"pages\":[";
    } else {
        text += "頁索引\t箇所\t類別\t書名\t巻\t頁\n";
    }
    const auto& pages = index.GetResultPages();
    const auto& counts = index.GetResultCounts();
    std::size_t listed = 0;
    long long totalHits = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::uint32_t page = pages[i];
        if (range && !range->HoldsPage(page)) continue;
        const ContentsNodeTag* node = range ? range : TopEntryOf(contents, page);
        const ContentsNodeTag* volume = node ? VolumeNodeOf(page, *node) : nullptr;
        const Place& place = node ? placeOf(CategoryNodeOf(*node), BookNodeOf(page, *node), volume)
                                  : placeOf(nullptr, nullptr, nullptr);
        // The page number within its volume, as the result list shows it.
        const long long number =
            volume ? static_cast<std::int32_t>(page + 1 + volume->curFileName -
                                               static_cast<std::uint32_t>(volume->docID))
                   : 0;
        if (options.json) {
            text += listed ? ",{\"page\":" : "{\"page\":";
            appendNumber(page);
            text += ",\"hits\":";
            appendNumber(counts[i]);
            text += place.json;
            text += ",\"number\":";
            if (volume) appendNumber(number);
            else text += "null";
            text += "}";
        } else {
            appendNumber(page);
            text += "\t";
            appendNumber(counts[i]);
            text += "\t";
            text += place.text;
            if (volume) appendNumber(number);
            text += "\n";
        }
        ++listed;
        totalHits += counts[i];
    }
    if (options.json) {
        text += "]}\n";
    } else {
        text += "全部で " + std::to_string(listed) + " 頁で、" + std::to_string(totalHits) + " 箇所でした。\n";
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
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
            if (std::strcmp(v, "full") == 0) options->part = 0;
            else if (std::strcmp(v, "main") == 0) options->part = 1;
            else if (std::strcmp(v, "notes") == 0) options->part = 2;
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
