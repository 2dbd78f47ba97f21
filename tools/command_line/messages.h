// What the programs' own messages share: the language they are written in,
// chosen by the user's locale, and the table form of their texts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

enum class Language { kEnglish, kJapanese };

// Japanese when the locale's name starts with "ja", English otherwise (also
// for "C", "POSIX" and no locale at all). The locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, as setlocale
// takes it for messages. A null argument is a variable that is not set.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// LanguageOfLocale of this process's environment.
Language LanguageFromEnvironment();

// One message in both languages. A program keeps its messages in one
// array of these, indexed by an enum of its own.
struct MessageText {
    const char* en;
    const char* ja;
    const char* In(Language language) const { return language == Language::kJapanese ? ja : en; }
};

// `pattern` with "%1" … "%9" replaced by the arguments (a missing one by
// nothing) and "%%" by "%".
std::string FillMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// "<program> <version>" with the version of the project, as --version
// prints it (no newline).
std::string VersionLine(std::string_view program);
