#include "tools/command_line/command_line.h"

#include <algorithm>

namespace {

// A flag takes no value, but CLI11 would read "--json=1" as the flag and
// "--json=0" as the flag not given, and fail on "--json=x" with an error of
// its own. Such a word is held, while CLI11 reads the words, with its '='
// as a NUL, which no argument can contain: CLI11 then sees an unknown
// option (or, after an option, its value), and every value and leftover
// word gets its '=' back before a handler sees it.
constexpr char kEqualsStandIn = '\0';

std::string Restored(std::string word) {
    std::replace(word.begin(), word.end(), kEqualsStandIn, '=');
    return word;
}

}  // namespace

CommandLine::CommandLine(WordHandler onWord, MissingValueHandler onMissingValue)
    : m_onWord(std::move(onWord)), m_onMissingValue(std::move(onMissingValue)) {
    m_app.set_help_flag();  // --help is one of the program's own options
    m_app.allow_extras();   // leftover words are handed on, not refused
}

void CommandLine::AddValue(const std::string& name, std::function<void(const std::string&)> set) {
    m_values.insert(name);
    m_app.add_option_function<std::string>(name, [this, set = std::move(set)](const std::string& value) {
        HandLeftovers();
        set(Restored(value));
    })->trigger_on_parse();
}

void CommandLine::AddFlag(const std::string& name, std::function<void()> set) {
    m_flags.insert(name);
    m_app.add_flag_callback(name, [this, set = std::move(set)] {
        HandLeftovers();
        set();
    })->trigger_on_parse();
}

void CommandLine::Parse(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        const std::size_t equals = word.find('=');
        const std::string name = word.rfind("--", 0) == 0 && equals != std::string::npos ? word.substr(0, equals) : "";
        if (m_flags.count(name)) std::replace(word.begin(), word.end(), '=', kEqualsStandIn);
        if (m_values.count(name) && equals + 1 == word.size()) {
            // CLI11 would take "--data=" to want the next word as its value:
            // it is an empty value, given as the next word.
            words.push_back(name);
            word.clear();
        }
        words.push_back(std::move(word));
    }
    Read(std::move(words));
}

void CommandLine::Read(std::vector<std::string> words) {
    while (!words.empty()) {
        // CLI11 takes the words last first.
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        m_handed = 0;
        try {
            m_app.parse(reversed);
        } catch (const CLI::ArgumentMismatch&) {
            // Only an option given last can lack its value.
            HandLeftovers();
            m_onMissingValue(Restored(words.back()));
            return;
        }
        if (!HandLeftovers()) return;
        // After "--" CLI11 sets every word aside: the first goes to the
        // mark handler, the others are read again.
        const std::vector<std::string> leftovers = m_app.remaining();
        std::optional<std::string> next;
        if (m_handed + 1 < leftovers.size()) next = Restored(leftovers[m_handed + 1]);
        m_onMark(next);
        words.assign(leftovers.begin() + static_cast<std::ptrdiff_t>(std::min(m_handed + 2, leftovers.size())),
                     leftovers.end());
    }
}

bool CommandLine::HandLeftovers() {
    const std::vector<std::string> leftovers = m_app.remaining();
    for (; m_handed < leftovers.size(); ++m_handed) {
        if (m_onMark && leftovers[m_handed] == "--") return true;
        m_onWord(Restored(leftovers[m_handed]));
    }
    return false;
}
