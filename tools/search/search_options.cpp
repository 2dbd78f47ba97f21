/*
 * Turns vellumine-search's command line into SearchOptions. SearchCommandLine gives CommandLine a
 * handler for each option, and each handler writes straight into the options. A handler stops the
 * reading by throwing HelpAsked, VersionAsked or UsageError. After the whole line is read, Parse
 * checks how the options combine. ParseSearchOptions sets the default data folder before parsing,
 * so --data overrides it, then turns each throw into output and an exit code in
 * `options->language`, which must already be set.
 */
#include "tools/search/search_options.h"

#include <cstdlib>
#include <ostream>

#include "platform/paths.h"
#include "store/text_part.h"
#include "tools/command_line/command_line.h"
#include "tools/search/search_messages.h"

namespace {

// Reading stops with one of these: the help, or a usage error's message.
struct HelpAsked {};
struct VersionAsked {};
// `word` stays empty for messages that have no %1.
struct UsageError {
    SearchMessage id;
    std::string word = {};  // the word or option the message names
};

// The options of the command line, set as they are read; the words that
// are not options make the keyword.
class SearchCommandLine {
public:
    // Words that are not options go to Word; an option given last with no value ends the reading
    // with kMissingValue.
    explicit SearchCommandLine(SearchOptions* options)
        : m_options(options),
          m_line([this](const std::string& word) { Word(word); },
                 [](const std::string& option) { throw UsageError{SearchMessage::kMissingValue, option}; }) {
        // The word after "--" replaces any keyword gathered so far rather than joining it: `a --
        // b` gives the keyword "b".
        m_line.SetMarkHandler([this](std::optional<std::string> next) {
            // The word after "--" is the keyword, whatever it looks like.
            if (!next) return;
            m_options->keyword = *next;
            m_haveKeyword = true;
        });
        m_line.AddFlag("--help", [] { throw HelpAsked{}; });
        m_line.AddFlag("--version", [] { throw VersionAsked{}; });
        m_line.AddValue("--data", [this](const std::string& v) { m_options->data = v; });
        // Like every value option here, a repeated --mode overwrites the earlier one, so the last
        // one given wins.
        m_line.AddValue("--mode", [this](const std::string& v) {
            if (v == "and") m_options->orMode = false;
            else if (v == "or") m_options->orMode = true;
            else throw UsageError{SearchMessage::kBadMode};
        });
        m_line.AddValue("--part", [this](const std::string& v) {
            if (v == "full") m_options->part = TextPart::kFullText;
            else if (v == "main") m_options->part = TextPart::kMainText;
            else if (v == "notes") m_options->part = TextPart::kAnnotations;
            else throw UsageError{SearchMessage::kBadPart};
        });
        m_line.AddFlag("--variants", [this] { m_options->variants = true; });
        m_line.AddFlag("--no-variants", [this] { m_options->variants = false; });
        m_line.AddFlag("--json", [this] { m_options->format = OutputFormat::kJson; });
        m_line.AddFlag("--json-lines", [this] { m_options->format = OutputFormat::kJsonLines; });
        m_line.AddFlag("--summary", [this] { m_options->summaryInOutput = true; });
        m_line.AddValue("--within", [this](const std::string& v) { m_options->within = v; });
        // Only the form is checked here (digits with nothing after them, not empty), not whether
        // the data set has the page.
        m_line.AddValue("--show", [this](const std::string& v) {
            char* end = nullptr;
            const long long page = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end) throw UsageError{SearchMessage::kBadShow};
            m_options->showPage = page;
        });
        m_line.AddValue("--highlight", [this](const std::string& v) { m_options->highlight = v; });
        m_line.AddValue("--context", [this](const std::string& v) {
            constexpr std::size_t kMostContext = 10000;
            std::size_t n = 0;
            for (char c : v) {
                // Testing n before each step keeps n at most 10000 going in, so n * 10 + 9 cannot
                // overflow. With "1000000", n is 100000 when the seventh digit comes and the loop
                // throws. With "100000", the loop ends at 100000 and the test after it rejects
                // that value. Leading zeros pass: "0005" is 5.
                if (c < '0' || c > '9' || n > kMostContext) throw UsageError{SearchMessage::kBadContext};
                n = n * 10 + static_cast<std::size_t>(c - '0');
            }
            if (v.empty() || n > kMostContext) throw UsageError{SearchMessage::kBadContext};
            m_options->context = n;
        });
        m_line.AddValue("--by", [this](const std::string& v) {
            if (v == "category") m_options->by = HitGrouping::kCategory;
            else if (v == "book") m_options->by = HitGrouping::kBook;
            else if (v == "volume") m_options->by = HitGrouping::kVolume;
            else throw UsageError{SearchMessage::kBadBy};
        });
        m_line.AddValue("--order", [this](const std::string& v) {
            if (v == "hits") m_options->order = GroupOrder::kMostHits;
            else if (v == "contents") m_options->order = GroupOrder::kContents;
            else throw UsageError{SearchMessage::kBadOrder};
            // This flag exists because `order` has a default, so its value alone cannot tell
            // whether --order was typed.
            m_haveOrder = true;
        });
    }

    // Throws HelpAsked, VersionAsked or UsageError.
    void Parse(int argc, char** argv) {
        m_line.Parse(argc, argv);
        // These checks run after the whole line is read, so the order in which options are typed
        // does not matter.
        if (m_options->highlight && !m_options->showPage)
            throw UsageError{SearchMessage::kHighlightWithoutShow};
        if (m_options->context && m_options->showPage && !m_options->highlight)
            throw UsageError{SearchMessage::kContextOnPageWithoutHighlight};
        if (m_options->by && m_options->showPage) throw UsageError{SearchMessage::kByWithShow};
        if (m_options->by && m_options->context) throw UsageError{SearchMessage::kByWithContext};
        if (m_haveOrder && !m_options->by) throw UsageError{SearchMessage::kOrderWithoutBy};
        // A keyword is needed only without --show.
        if (!m_options->showPage && !m_haveKeyword) throw UsageError{SearchMessage::kNoKeyword};
    }

private:
    // "-h" asks for help and a word starting with "--" is an unknown option. Any other word,
    // including "-x" or a lone "-", becomes part of the keyword.
    void Word(const std::string& word) {
        if (word == "-h") throw HelpAsked{};
        if (word.size() > 1 && word[0] == '-' && word[1] == '-')
            throw UsageError{SearchMessage::kUnknownOption, word};
        if (!m_haveKeyword) {
            m_options->keyword = word;
            m_haveKeyword = true;
        } else {
            // Further words join the keyword, as if typed with spaces.
            m_options->keyword += " " + word;
        }
    }

    // Not owned: the options must outlive this object.
    SearchOptions* m_options;
    CommandLine m_line;
    bool m_haveKeyword = false;
    bool m_haveOrder = false;
};

}  // namespace

int ParseSearchOptions(int argc, char** argv, SearchOptions* options, std::ostream& out,
                       std::ostream& err) {
    // This must come before parsing so that --data, when given, replaces it.
    options->data = platform::DefaultDataDir();
    try {
        SearchCommandLine(options).Parse(argc, argv);
    } catch (const HelpAsked&) {
        out << SearchText(SearchMessage::kUsage, options->language);
        return kExitOk;
    } catch (const VersionAsked&) {
        out << VersionLine("vellumine-search") << "\n";
        return kExitOk;
    } catch (const UsageError& e) {
        // e.word is passed even when it is empty and the message has no %1.
        err << kSearchMessagePrefix << SearchText(e.id, options->language, {e.word}) << "\n";
        // Without a keyword or with an option it does not know, the program
        // says how it is used.
        if (e.id == SearchMessage::kNoKeyword || e.id == SearchMessage::kUnknownOption)
            err << SearchText(SearchMessage::kUsage, options->language);
        return kExitUsage;
    }
    // -1 tells the caller that parsing succeeded and the run should go on.
    return -1;
}
