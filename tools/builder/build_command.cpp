/*
 * Reads the build tool's command line into a BuildCommand and rejects option combinations that do
 * not go together. The handlers for help, version and bad words throw small marker types, which
 * ParseBuildCommand catches to print the usage, the version line or an error. Once reading
 * succeeds, the operand count and conflicting options are checked. The result is kBuildOk or
 * kBuildUsage when the program should stop now, and -1 when it should go on.
 */
#include "tools/builder/build_command.h"

#include <ostream>
#include <sstream>

#include "tools/builder/build_messages.h"
#include "tools/command_line/command_line.h"

namespace {

std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    std::stringstream stream(text);
    std::string key;
    // Empty pieces are dropped; for example, "a,,b," gives "a" and "b".
    while (std::getline(stream, key, ','))
        if (!key.empty()) keys.push_back(key);
    return keys;
}

// Reading stops with one of these: the help, or a bad option's message.
struct HelpAsked {};
struct VersionAsked {};
struct BadOption {
    BuildMessage id;
    std::string word;  // the word or option the message names
};

void ReadCommandLine(int argc, char** argv, BuildCommand* command) {
    CommandLine line(
        [command](const std::string& word) {
            if (word == "-h") throw HelpAsked{};
            // A lone "-" counts as an operand. Any other word starting with "-" is an unknown
            // option, except "-h", which is checked first.
            if (word.size() > 1 && word[0] == '-') throw BadOption{BuildMessage::kUnknownOption, word};
            command->operands.push_back(word);
        },
        [](const std::string& option) {
            // An option reported to this handler gets kNeedsBooks if it is --books and kNeedsFile
            // otherwise.
            throw BadOption{option == "--books" ? BuildMessage::kNeedsBooks : BuildMessage::kNeedsFile, option};
        });
    line.AddFlag("--help", [] { throw HelpAsked{}; });
    line.AddFlag("--version", [] { throw VersionAsked{}; });
    line.AddFlag("--chinese-poetry", [command] { command->poetry = true; });
    line.AddFlag("--tei", [command] { command->tei = true; });
    line.AddFlag("--keep-going", [command] { command->keepGoing = true; });
    line.AddValue("--books", [command](const std::string& v) { command->books = SplitKeys(v); });
    line.AddValue("--variants", [command](const std::string& v) { command->variants = v; });
    line.AddFlag("--no-variants", [command] { command->useVariants = false; });
    line.AddValue("--texts", [command](const std::string& v) { command->options.textsPath = v; });
    line.AddFlag("--quiet", [command] { command->quiet = true; });
    line.AddFlag("--verify", [command] { command->verify = true; });
    line.Parse(argc, argv);
}

// The usage error `id` on `err`; with no options or operands to go on, the
// help follows.
int Refuse(std::ostream& err, Language language, BuildMessage id, const std::string& word = {}) {
    err << kBuildMessagePrefix << BuildText(id, language, {word}) << "\n";
    // Only these three errors append the usage text.
    if (id == BuildMessage::kUnknownOption || id == BuildMessage::kWrongOperands ||
        id == BuildMessage::kVerifyOperand)
        err << BuildText(BuildMessage::kUsage, language);
    return kBuildUsage;
}

}  // namespace

int ParseBuildCommand(int argc, char** argv, BuildCommand* command, std::ostream& out,
                      std::ostream& err) {
    try {
        ReadCommandLine(argc, argv, command);
    } catch (const HelpAsked&) {
        out << BuildText(BuildMessage::kUsage, command->language);
        return kBuildOk;
    } catch (const VersionAsked&) {
        out << VersionLine("vellumine-build") << "\n";
        return kBuildOk;
    } catch (const BadOption& e) {
        return Refuse(err, command->language, e.id, e.word);
    }
    // --verify takes exactly one operand; otherwise exactly two are required.
    if (command->operands.size() != (command->verify ? 1u : 2u))
        return Refuse(err, command->language, command->verify ? BuildMessage::kVerifyOperand : BuildMessage::kWrongOperands);
    if (command->tei && command->poetry) return Refuse(err, command->language, BuildMessage::kTeiWithPoetry);
    if (!command->books.empty() && !command->poetry)
        return Refuse(err, command->language, BuildMessage::kBooksWithoutPoetry);
    if (command->keepGoing && !command->tei)
        return Refuse(err, command->language, BuildMessage::kKeepGoingWithoutTei);
    // -1 tells the caller that the command was read and checked and the build should proceed.
    return -1;
}
