/*
 * Keeps every message of the builder as a pair of texts, English and Japanese, in one table, and
 * turns a message id into its finished text. BuildText uses the numeric value of a BuildMessage as
 * the table index, takes the text for the asked language with MessageText::In, and passes it to
 * FillMessage, which puts the arguments in place of %1, %2 and so on. The enum order is the only
 * link between an id and its row, so a new message needs a new enum value and a new row at the
 * same position.
 */
#include "tools/builder/build_messages.h"

#include <iterator>

namespace {

// In the order of BuildMessage.
constexpr MessageText kMessages[] = {
    // kUsage
    {"usage: vellumine-build [options] SOURCE.json OUT\n"
     "       vellumine-build [options] --chinese-poetry DIR OUT\n"
     "       vellumine-build [options] --tei DIR OUT\n"
     "       vellumine-build --verify OUT\n"
     "\n"
     "Builds a data set (text store, index files, dwtk.dir, yitizi.txt) into the\n"
     "folder OUT. SOURCE.json is a collection in the source format\n"
     "(docs/source-format.md); DIR is the chinese-poetry package folder that\n"
     "holds dist/, or with --tei a folder tree of TEI files, one book a file, the\n"
     "folders its categories (docs/tei.md). An existing data set in OUT is\n"
     "replaced only when the build succeeds, and then whole: a program reading\n"
     "OUT meanwhile sees the old set or the new one, never a mix.\n"
     "\n"
     "options:\n"
     "  --tei              DIR is a folder tree of TEI files (*.xml)\n"
     "  --keep-going       with --tei: skip a file that cannot be read, report it\n"
     "                     and go on (exit status 1 when one was skipped)\n"
     "  --books KEYS       with --chinese-poetry: only these books, comma-separated\n"
     "                     (shijing,daxue,zhongyong,lunyu,mengzi,chuci,yuding,tang,song);\n"
     "                     default: every book the package holds\n"
     "  --variants FILE    Unihan variant data (.bz2 or plain text); default\n"
     "                     /usr/share/unicode/Unihan_Variants.txt.bz2\n"
     "  --no-variants      build without variant groups (an empty yitizi.txt)\n"
     "  --texts FILE       also write each page's text, markup removed, one page a line\n"
     "  --quiet            print nothing but errors (no progress, no report)\n"
     "  --verify           check every file of the data set OUT against its manifest\n"
     "                     (size and checksum) and its headers\n"
     "  --version          print the version\n"
     "  --help             show this text\n"
     "\n"
     "A value may also follow '=': --books=tang,song.\n"
     "Exit status: 0 done, 1 done but --keep-going skipped files, 2 usage error,\n"
     "3 the source or the variant data cannot be read or is refused, or --verify\n"
     "found damage, 4 the data set cannot be written.\n",
     "使い方: vellumine-build [オプション] SOURCE.json OUT\n"
     "        vellumine-build [オプション] --chinese-poetry DIR OUT\n"
     "        vellumine-build [オプション] --tei DIR OUT\n"
     "        vellumine-build --verify OUT\n"
     "\n"
     "データ集（本文・索引ファイル・dwtk.dir・yitizi.txt）をフォルダ OUT に作る。\n"
     "SOURCE.json は元データ形式の集（docs/source-format.md）、DIR は dist/ を\n"
     "含む chinese-poetry パッケージのフォルダ、--tei では TEI ファイルのフォルダ\n"
     "（1 ファイルが 1 書、フォルダが類別。docs/tei.md）。OUT にあるデータ集は\n"
     "作り終えたときにだけ、まるごと置き換わる。その間に OUT を読むプログラムには\n"
     "古い集か新しい集が見え、混ざったものは見えない。\n"
     "\n"
     "オプション:\n"
     "  --tei              DIR は TEI ファイル（*.xml）のフォルダ\n"
     "  --keep-going       --tei で、読めないファイルを知らせて飛ばし、続ける\n"
     "                     （飛ばしたときの終了コードは 1）\n"
     "  --books KEYS       --chinese-poetry で、この書だけ（コンマ区切り:\n"
     "                     shijing,daxue,zhongyong,lunyu,mengzi,chuci,yuding,tang,song）。\n"
     "                     既定: パッケージにあるすべての書\n"
     "  --variants FILE    Unihan の異体字データ（.bz2 かテキスト）。既定:\n"
     "                     /usr/share/unicode/Unihan_Variants.txt.bz2\n"
     "  --no-variants      異体字の組なしで作る（空の yitizi.txt）\n"
     "  --texts FILE       各頁の本文もマークアップなしで 1 頁 1 行で書く\n"
     "  --quiet            誤りのほかは何も示さない（進み具合も報告も）\n"
     "  --verify           データ集 OUT の各ファイルを目録（大きさと検査値）と\n"
     "                     見出しで確かめる\n"
     "  --version          版を示す\n"
     "  --help             この説明を示す\n"
     "\n"
     "値は = の後にも書ける: --books=tang,song。\n"
     "終了コード: 0 完了、1 完了したが --keep-going でファイルを飛ばした、\n"
     "2 使い方の誤り、3 元データか異体字データを読めない・受け付けられない、\n"
     "または --verify が損傷を見つけた、4 データ集を書けない。\n"},
    {"unknown option %1", "知らないオプションです: %1"},
    {"%1 needs a list of books", "%1 には書の並びが要ります。"},
    {"%1 needs a file", "%1 にはファイルが要ります。"},
    {"--books applies to --chinese-poetry only", "--books は --chinese-poetry とだけ使います。"},
    {"--tei and --chinese-poetry exclude each other", "--tei と --chinese-poetry は一緒に使えません。"},
    {"--keep-going applies to --tei only", "--keep-going は --tei とだけ使います。"},
    {"a source and a folder OUT are needed", "元データとフォルダ OUT が要ります。"},
    {"--verify takes one folder", "--verify にはフォルダを一つ与えます。"},
    {"%1: %2 pages, %3 indexed characters, %4 contents entries, %5 variant groups",
     "%1: %2 頁、索引の字 %3、目録の項目 %4、異体字の組 %5"},
    {"%1: the data set is damaged (%2 problems); build it again",
     "%1: データ集は壊れています（%2 件）。作り直して下さい。"},
    {"%1: every file agrees with the size and checksum in the manifest",
     "%1: どのファイルも目録の大きさと検査値のとおりです。"},
    {"%1: an older data set without the manifest %2; its sizes and headers alone were checked and are sound",
     "%1: 目録 %2 のない、以前のデータ集です。大きさと見出しだけを確かめ、問題はありませんでした。"},
    {"build failed: %1", "作れませんでした: %1"},
    {"%1 pages read", "%1 頁を読みました"},
    {"%1 pages read, writing the data set", "%1 頁を読みました。データ集を書いています"},
    {"%1 (skipped)", "%1（読み飛ばしました）"},
    {"%1: built, %2 source files skipped", "%1: 作りました。読み飛ばした元データのファイルは %2 件です。"},
};
// Adding an enum value without its row, or a row without its value, stops the build here; two rows
// in swapped order still compile and then show the wrong text. Example: kBuilt is the tenth value,
// index 9, so the tenth row has to be the "%1: %2 pages, …" report.
static_assert(std::size(kMessages) == static_cast<std::size_t>(BuildMessage::kCount));

}  // namespace

// The header's default of no arguments suits texts without placeholders, such as kUsage. Arguments
// go in placeholder order: kBuilt with {"out", "12", "340", "5", "0"} reads "out: 12 pages, 340
// indexed characters, 5 contents entries, 0 variant groups".
std::string BuildText(BuildMessage id, Language language, std::initializer_list<std::string_view> args) {
    // id must be one of the message values below kCount, since it indexes the table without a
    // check; the English or Japanese text is chosen first, and the filled copy is returned.
    return FillMessage(kMessages[static_cast<std::size_t>(id)].In(language), args);
}
