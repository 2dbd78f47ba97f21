/*
 * Reads the desktop program's arguments in one left-to-right pass into an AppCommandLine,
 * returning at the first help, version or error word. It also holds the usage and version texts
 * printed for those outcomes.
 */
#include "reader/command_line.h"

#include <string_view>

const char kAppUsage[] =
    "使い方: vellumine [--data DIR] [/Embedding | /Automation] [ファイル]\n"
    "\n"
    "  --data DIR, --data=DIR  データのフォルダ（既定: このプログラムのフォルダ、\n"
    "                          無ければそこから ../share/vellumine）\n"
    "  /Embedding, /Automation  起動画面を出さずに始める（- で始めても、大文字小文字を問わない）\n"
    "  -h, --help              この使い方を出して終わる\n"
    "  --version               版を出して終わる\n"
    "\n"
    "ファイルは名前を受け取るだけで、読みません。\n"
    "終了コード: 0 正常、1 データ集が無い、2 使い方の誤り。\n";

// The version macro must expand to a string literal; the three literals are joined at compile
// time.
const char* AppVersionLine() { return "vellumine " VELLUMINE_VERSION "\n"; }

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // ASCII letters only; the bytes of any other character are compared as they are.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "/Embedding", "-automation", ...: started by another program, not by the
// user, so no splash screen.
bool IsNoSplashSwitch(std::string_view word) {
    // The size check rejects "/" and "-" alone, which stay plain words.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
    word.remove_prefix(1);
    return EqualsIgnoringCase(word, "embedding") || EqualsIgnoringCase(word, "automation");
}

// Takes the line by value, so whatever was parsed so far is kept; only the outcome and the error
// are set.
AppCommandLine Fail(AppCommandLine line, std::string error) {
    line.outcome = AppCommandLine::Outcome::kError;
    line.error = std::move(error);
    return line;
}

}  // namespace

AppCommandLine ParseAppCommandLine(const std::vector<std::string>& words) {
    AppCommandLine line;
    bool haveDocument = false;
    bool optionsEnded = false;
    auto plainWord = [&](const std::string& word) {
        // Only the first plain word is kept; later ones are dropped silently.
        if (haveDocument) return;
        line.documentName = word;
        haveDocument = true;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Tested first, so after "--" even "--help" or a second "--" is a plain word.
        if (optionsEnded) {
            plainWord(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (IsNoSplashSwitch(word)) {
            line.showSplash = false;
        } else if (word == "-h" || word == "--help") {
            line.outcome = AppCommandLine::Outcome::kHelp;
            return line;
        } else if (word == "--version") {
            line.outcome = AppCommandLine::Outcome::kVersion;
            return line;
        } else if (word == "--data" || word.starts_with("--data=")) {
            std::string value;
            if (word == "--data") {
                // "--data" as the last word is an error; otherwise the next word is taken whatever
                // it is, so "--data --help" names a folder called "--help".
                if (i + 1 == words.size()) return Fail(line, "--data には値が要ります。");
                value = words[++i];
            } else {
                // 7 is the length of "--data=".
                value = word.substr(7);
            }
            if (value.empty()) return Fail(line, "--data には値が要ります。");
            // Built from u8string so that the bytes are read as UTF-8 on every system.
            line.dataDir = std::filesystem::path(std::u8string(value.begin(), value.end()));
        } else if (word.size() > 1 && word[0] == '-') {
            return Fail(line, "知らないオプションです: " + word + "（使い方は --help）");
        } else {
            plainWord(word);
        }
    }
    return line;
}
