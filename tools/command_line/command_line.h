// The programs' command lines read with CLI11, in the grammar they have
// always had: words are read left to right and every option acts where it
// stands, so the first problem met is the one reported and a later option
// overrides an earlier one. An option's value is the next word, whatever it
// looks like, or follows '=' in the same word ("--data=DIR", as CLI11 reads
// it; "--data=" gives an empty value); a flag takes none ("--json=1" is not
// a known option). Words that are neither a known option
// nor its value ("leftover words": unknown options, one-dash words, the
// program's operands) go to one handler, in their place among the options.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CommandLine {
public:
    using WordHandler = std::function<void(const std::string& word)>;
    // Called for "--" in option place with the word after it (none at the
    // end); the words after that are read as options again.
    using MarkHandler = std::function<void(std::optional<std::string> next)>;
    using MissingValueHandler = std::function<void(const std::string& option)>;

    // `onMissingValue` is told the option ("--data") given last without its
    // value; leftover words before it have been handled first.
    CommandLine(WordHandler onWord, MissingValueHandler onMissingValue);

    // Without a mark handler "--" is a leftover word like any other.
    void SetMarkHandler(MarkHandler onMark) { m_onMark = std::move(onMark); }

    // `name` is "--name". The handlers run as their option is read.
    void AddValue(const std::string& name, std::function<void(const std::string& value)> set);
    void AddFlag(const std::string& name, std::function<void()> set);

    // Reads argv[1..argc). Exceptions thrown by the handlers come out as
    // they are; CLI11's own errors do not (a value that is missing goes to
    // `onMissingValue`).
    void Parse(int argc, char** argv);

private:
    void Read(std::vector<std::string> words);
    // Hands the leftover words CLI11 has set aside so far to the handler.
    // Returns whether it stopped at a "--" meant for the mark handler.
    bool HandLeftovers();

    CLI::App m_app;
    WordHandler m_onWord;
    MissingValueHandler m_onMissingValue;
    MarkHandler m_onMark;
    std::set<std::string> m_flags;   // names of the flags, "--json"
    std::set<std::string> m_values;  // names of the options with a value, "--data"
    std::size_t m_handed = 0;  // leftover words of this CLI11 pass already handed on
};
