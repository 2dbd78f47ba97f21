/*
 * Chooses the language of the programs' messages from the locale variables, fills numbered
 * placeholders in message patterns, and forms the --version line from the program name and the
 * VELLUMINE_VERSION macro.
 */
#include "tools/command_line/messages.h"

#include <cstdlib>

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* name : {lcAll, lcMessages, lang}) {
        if (!name || !*name) continue;
        // The first variable that is set and not empty decides, whatever it names: LC_ALL="C" with
        // LANG="ja_JP.UTF-8" gives English.
        return std::string_view(name).substr(0, 2) == "ja" ? Language::kJapanese
                                                           : Language::kEnglish;
    }
    return Language::kEnglish;
}

Language LanguageFromEnvironment() {
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string FillMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A '%' at the very end has no character after it and is copied as it is.
        if (c != '%' || i + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const char next = pattern[++i];
        if (next >= '1' && next <= '9') {
            const auto n = static_cast<std::size_t>(next - '1');
            // For example, "%2/%1" with {"a", "b"} gives "b/a". An argument number past the list
            // adds nothing.
            if (n < args.size()) text += *(args.begin() + n);
        } else {
            // "%%", or a '%' that names no argument, as it stands.
            text += '%';
            // "%0" and "%x" come out unchanged, since only '1' to '9' name arguments.
            if (next != '%') text += next;
        }
    }
    return text;
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + VELLUMINE_VERSION;
}
