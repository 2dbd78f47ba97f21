#include "tools/search/search_options.h"

#include <cstdlib>
#include <ostream>

#include "platform/paths.h"
#include "store/text_part.h"
#include "tools/command_line/command_line.h"

namespace {

constexpr const char* kUsage =
    "使い方: vellumine-search [オプション] キーワード\n"
    "        vellumine-search [オプション] --show 頁索引 [--highlight キーワード]\n"
    "\n"
    "  --data DIR            データのフォルダ（既定: このプログラムのフォルダ、\n"
    "                        そこになければ ../share/vellumine）\n"
    "  --mode and|or         語の組み合わせ（既定: and）\n"
    "  --part full|main|notes  検索対象: 全文・正文・注釈（既定: full）\n"
    "  --variants, --no-variants  異体字を同一視する／しない（既定: する）\n"
    "  --within PATH         目録の範囲に限る（例: 集部/御定全唐詩/卷一）\n"
    "  --json                JSON で出力する\n"
    "  --json-lines          JSON Lines で出力する（1 行に 1 件、最後の行に合計）\n"
    "  --show PAGE           頁索引 PAGE の頁をそのまま出力する\n"
    "  --highlight KEYWORD   --show の頁でキーワードを強調する（アンカー数は標準エラーへ）\n"
    "  --context N           各頁の箇所を前後 N 字とともに示す（--show では --highlight の箇所）\n"
    "  --by category|book|volume  類別・書名・巻ごとの頁数と箇所数を示す\n"
    "  --order hits|contents  --by の並べ方: 多い順・目録順（既定: hits）\n"
    "\n"
    "キーワード: 漢字・かなの語を空白で区切る。* は 300 字までの任意の文字列、? は任意の 1 字。\n"
    "終了コード: 0 成功、1 キーワードまたは頁の誤り、2 使い方の誤り、3 データを開けない。\n";

// Reading stops with one of these: the help, or a usage error's message.
struct HelpAsked {};
struct UsageError {
    std::string message;
};

// The options of the command line, set as they are read; the words that
// are not options make the keyword.
class SearchCommandLine {
public:
    explicit SearchCommandLine(SearchOptions* options)
        : m_options(options),
          m_line([this](const std::string& word) { Word(word); },
                 [](const std::string& option) { throw UsageError{option + " には値が要ります。\n"}; }) {
        m_line.SetMarkHandler([this](std::optional<std::string> next) {
            // The word after "--" is the keyword, whatever it looks like.
            if (!next) return;
            m_options->keyword = *next;
            m_haveKeyword = true;
        });
        m_line.AddFlag("--help", [] { throw HelpAsked{}; });
        m_line.AddValue("--data", [this](const std::string& v) { m_options->data = v; });
        m_line.AddValue("--mode", [this](const std::string& v) {
            if (v == "and") m_options->orMode = false;
            else if (v == "or") m_options->orMode = true;
            else throw UsageError{"--mode は and か or です。\n"};
        });
        m_line.AddValue("--part", [this](const std::string& v) {
            if (v == "full") m_options->part = TextPart::kFullText;
            else if (v == "main") m_options->part = TextPart::kMainText;
            else if (v == "notes") m_options->part = TextPart::kAnnotations;
            else throw UsageError{"--part は full・main・notes のどれかです。\n"};
        });
        m_line.AddFlag("--variants", [this] { m_options->variants = true; });
        m_line.AddFlag("--no-variants", [this] { m_options->variants = false; });
        m_line.AddFlag("--json", [this] { m_options->format = OutputFormat::kJson; });
        m_line.AddFlag("--json-lines", [this] { m_options->format = OutputFormat::kJsonLines; });
        m_line.AddValue("--within", [this](const std::string& v) { m_options->within = v; });
        m_line.AddValue("--show", [this](const std::string& v) {
            char* end = nullptr;
            const long long page = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end) throw UsageError{"--show には頁索引（数）を与えて下さい。\n"};
            m_options->showPage = page;
        });
        m_line.AddValue("--highlight", [this](const std::string& v) { m_options->highlight = v; });
        m_line.AddValue("--context", [this](const std::string& v) {
            constexpr std::size_t kMostContext = 10000;
            std::size_t n = 0;
            for (char c : v) {
                if (c < '0' || c > '9' || n > kMostContext) throw UsageError{kContextMessage};
                n = n * 10 + static_cast<std::size_t>(c - '0');
            }
            if (v.empty() || n > kMostContext) throw UsageError{kContextMessage};
            m_options->context = n;
        });
        m_line.AddValue("--by", [this](const std::string& v) {
            if (v == "category") m_options->by = HitGrouping::kCategory;
            else if (v == "book") m_options->by = HitGrouping::kBook;
            else if (v == "volume") m_options->by = HitGrouping::kVolume;
            else throw UsageError{"--by は category・book・volume のどれかです。\n"};
        });
        m_line.AddValue("--order", [this](const std::string& v) {
            if (v == "hits") m_options->order = GroupOrder::kMostHits;
            else if (v == "contents") m_options->order = GroupOrder::kContents;
            else throw UsageError{"--order は hits か contents です。\n"};
            m_haveOrder = true;
        });
    }

    // Throws HelpAsked or UsageError.
    void Parse(int argc, char** argv) {
        m_line.Parse(argc, argv);
        if (m_options->highlight && !m_options->showPage)
            throw UsageError{"--highlight は --show と一緒に使います。\n"};
        if (m_options->context && m_options->showPage && !m_options->highlight)
            throw UsageError{"--show の頁で --context を使うには --highlight が要ります。\n"};
        if (m_options->by && m_options->showPage) throw UsageError{"--by は --show と一緒には使えません。\n"};
        if (m_options->by && m_options->context) throw UsageError{"--by と --context は一緒には使えません。\n"};
        if (m_haveOrder && !m_options->by) throw UsageError{"--order は --by と一緒に使います。\n"};
        if (!m_options->showPage && !m_haveKeyword) throw UsageError{kUsage};
    }

private:
    void Word(const std::string& word) {
        if (word == "-h") throw HelpAsked{};
        if (word.size() > 1 && word[0] == '-' && word[1] == '-')
            throw UsageError{"知らないオプションです: " + word + "\n" + kUsage};
        if (!m_haveKeyword) {
            m_options->keyword = word;
            m_haveKeyword = true;
        } else {
            // Further words join the keyword, as if typed with spaces.
            m_options->keyword += " " + word;
        }
    }

    static constexpr const char* kContextMessage = "--context には 0 から 10000 までの字数を与えて下さい。\n";

    SearchOptions* m_options;
    CommandLine m_line;
    bool m_haveKeyword = false;
    bool m_haveOrder = false;
};

}  // namespace

int ParseSearchOptions(int argc, char** argv, SearchOptions* options, std::ostream& out,
                       std::ostream& err) {
    options->data = platform::DefaultDataDir();
    try {
        SearchCommandLine(options).Parse(argc, argv);
    } catch (const HelpAsked&) {
        out << kUsage;
        return kExitOk;
    } catch (const UsageError& e) {
        err << e.message;
        return kExitUsage;
    }
    return -1;
}
