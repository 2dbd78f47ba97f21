/*
 * Holds the text of every SearchMessage in English and Japanese and looks one up by the enum's
 * value. kMessages is indexed directly by that value, so its entries must stay in the enum's
 * order. SearchText takes the entry's text for the language and fills its %1 and %2 places from
 * the arguments. The exit status numbers in the usage text (0 to 4) match SearchExit in
 * search_options.h, so a change to either must be made in both.
 */
#include "tools/search/search_messages.h"

#include <iterator>

namespace {

// In the order of SearchMessage.
constexpr MessageText kMessages[] = {
    // kUsage
    {"usage: vellumine-search [options] KEYWORD\n"
     "       vellumine-search [options] --show PAGE [--highlight KEYWORD]\n"
     "\n"
     "  --data DIR            folder of the data set (default: this program's folder,\n"
     "                        else ../share/vellumine from it)\n"
     "  --mode and|or         how the words combine (default: and)\n"
     "  --part full|main|notes  text searched: full, main text, annotations (default: full)\n"
     "  --variants, --no-variants  fold variant characters or not (default: fold)\n"
     "  --within PATH         only this range of the contents (e.g. 集部/御定全唐詩/卷一)\n"
     "  --json                write one JSON document\n"
     "  --json-lines          write JSON Lines (one row a line, the totals last)\n"
     "  --summary             text output: the totals sentence at the end of standard\n"
     "                        output (default: on standard error)\n"
     "  --show PAGE           write the page of page index PAGE as stored\n"
     "                        (with --json: {\"page\":PAGE,\"html\":…})\n"
     "  --highlight KEYWORD   mark KEYWORD on the --show page (the number of anchors\n"
     "                        to standard error; with --json as \"anchors\")\n"
     "  --context N           each hit with N characters either side (with --show:\n"
     "                        the hits of --highlight)\n"
     "  --by category|book|volume  pages and hits per category, book or volume\n"
     "  --order hits|contents  order of --by: most hits first, contents (default: hits)\n"
     "  --version             print the version\n"
     "  --help                print this text\n"
     "\n"
     "A value may also follow '=': --data=DIR.\n"
     "KEYWORD: words of kanji and kana separated by spaces; * is any text of up to\n"
     "300 characters, ? any one character.\n"
     "Exit status: 0 found, 1 nothing found, 2 usage error (also a keyword, page\n"
     "index or contents path that cannot be used), 3 the data set cannot be opened\n"
     "or read, 4 the output cannot be written.\n",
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
     "  --summary             テキスト出力で合計の文を標準出力の最後に書く\n"
     "                        （既定: 標準エラーへ）\n"
     "  --show PAGE           頁索引 PAGE の頁をそのまま出力する\n"
     "                        （--json では {\"page\":PAGE,\"html\":…}）\n"
     "  --highlight KEYWORD   --show の頁でキーワードを強調する（アンカー数は標準エラーへ、\n"
     "                        --json では \"anchors\" に）\n"
     "  --context N           各頁の箇所を前後 N 字とともに示す（--show では --highlight の箇所）\n"
     "  --by category|book|volume  類別・書名・巻ごとの頁数と箇所数を示す\n"
     "  --order hits|contents  --by の並べ方: 多い順・目録順（既定: hits）\n"
     "  --version             版を示す\n"
     "  --help                この説明を示す\n"
     "\n"
     "値は = の後にも書ける: --data=DIR。\n"
     "キーワード: 漢字・かなの語を空白で区切る。* は 300 字までの任意の文字列、? は任意の 1 字。\n"
     "終了コード: 0 見つかった、1 見つからなかった、2 使い方の誤り（キーワード・頁索引・\n"
     "目録の場所の誤りも）、3 データを開けない・読めない、4 出力を書き込めない。\n"},
    {"unknown option: %1", "知らないオプションです: %1"},
    {"%1 needs a value", "%1 には値が要ります。"},
    {"no keyword given", "キーワードがありません。"},
    {"--mode is and or or", "--mode は and か or です。"},
    {"--part is full, main or notes", "--part は full・main・notes のどれかです。"},
    {"--show needs a page index (a number)", "--show には頁索引（数）を与えて下さい。"},
    {"--context needs a number of characters from 0 to 10000",
     "--context には 0 から 10000 までの字数を与えて下さい。"},
    {"--by is category, book or volume", "--by は category・book・volume のどれかです。"},
    {"--order is hits or contents", "--order は hits か contents です。"},
    {"--highlight goes with --show", "--highlight は --show と一緒に使います。"},
    {"--context on a --show page needs --highlight", "--show の頁で --context を使うには --highlight が要ります。"},
    {"--by does not go with --show", "--by は --show と一緒には使えません。"},
    {"--by and --context do not go together", "--by と --context は一緒には使えません。"},
    {"--order goes with --by", "--order は --by と一緒に使います。"},
    {"there is no page index %1 (0 to %2)", "頁索引 %1 はありません（0 から %2 まで）。"},
    {"could not read the page of page index %1", "頁索引 %1 の頁を読めませんでした。"},
    {"the keyword \"%1\" cannot be searched: write words of kanji and kana separated by spaces, with no "
     "half-width letters, digits or symbols but * and ?",
     "キーワード「%1」は検索できません。漢字・かなの語を空白で区切り、* と ? のほかに半角の英数字や記号を含めないで下さい。"},
    {"the contents file is damaged: %1", "目録ファイルは壊れています。%1"},
    {"the contents have no \"%1\"", "目録に「%1」はありません。"},
    {"byte %2 of %1 is not UTF-8: write it in UTF-8 (check the terminal's encoding)",
     "%1の %2 バイト目は UTF-8 として読めません。UTF-8 で書いて下さい（端末の文字コードを確かめて下さい）。"},
    {"the keyword", "キーワード"},
    {"the keyword of --highlight", "--highlight のキーワード"},
    {"the contents path of --within", "--within の目録の場所"},
    {"could not write the output", "出力を書き込めませんでした。"},
};
// Only the count is checked. A missing or extra entry stops the build, but two swapped entries
// still compile and show the wrong text. So does an entry placed away from its enum value, which
// also shifts every later one. Each entry keeps English first and Japanese second, with the %1 and
// %2 places that the enum's comments give.
static_assert(std::size(kMessages) == static_cast<std::size_t>(SearchMessage::kCount));

}  // namespace

// `id` must be a real message and not kCount, which would index one past the array. Arguments fill
// the places by number: kNotUtf8 takes the text of a kWhat… message as %1 and the byte's place as
// %2. So %1 set to SearchText(kWhatKeyword, kEnglish) and %2 set to "3" reads "byte 3 of the
// keyword is not UTF-8: …".
std::string SearchText(SearchMessage id, Language language, std::initializer_list<std::string_view> args) {
    // The places are numbered rather than filled in turn because the Japanese texts put them where
    // Japanese word order needs them. In kNotUtf8, for example, the English reads %2 before %1,
    // while the Japanese reads %1 before %2.
    return FillMessage(kMessages[static_cast<std::size_t>(id)].In(language), args);
}
