#include "tools/builder/build_command.h"

#include <ostream>
#include <sstream>

#include "tools/command_line/command_line.h"

namespace {

const char kUsage[] =
    "usage: vellumine-build [options] SOURCE.json OUT\n"
    "       vellumine-build [options] --chinese-poetry DIR OUT\n"
    "       vellumine-build --verify OUT\n"
    "\n"
    "Builds a data set (text store, index files, dwtk.dir, yitizi.txt) into the\n"
    "folder OUT. SOURCE.json is a collection in the source format\n"
    "(docs/source-format.md); DIR is the chinese-poetry package folder that\n"
    "holds dist/. An existing data set in OUT is replaced only when the build\n"
    "succeeds, and then whole: a program reading OUT meanwhile sees the old set\n"
    "or the new one, never a mix.\n"
    "\n"
    "options:\n"
    "  --books KEYS       with --chinese-poetry: only these books, comma-separated\n"
    "                     (shijing,daxue,zhongyong,lunyu,mengzi,chuci,yuding,tang,song);\n"
    "                     default: every book the package holds\n"
    "  --variants FILE    Unihan variant data (.bz2 or plain text); default\n"
    "                     /usr/share/unicode/Unihan_Variants.txt.bz2\n"
    "  --no-variants      build without variant groups (an empty yitizi.txt)\n"
    "  --texts FILE       also write each page's text, markup removed, one page a line\n"
    "  --quiet            print nothing on success\n"
    "  --verify           check every file of the data set OUT against its manifest\n"
    "                     (size and checksum) and its headers; exit 1 on damage\n"
    "  --help             show this text\n";

std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    std::stringstream stream(text);
    std::string key;
    while (std::getline(stream, key, ','))
        if (!key.empty()) keys.push_back(key);
    return keys;
}

// Reading stops with one of these: the help, or a bad option's message.
struct HelpAsked {};
struct BadOption {
    std::string message;
};

void ReadCommandLine(int argc, char** argv, BuildCommand* command) {
    CommandLine line(
        [command](const std::string& word) {
            if (word == "-h") throw HelpAsked{};
            if (word.size() > 1 && word[0] == '-')
                throw BadOption{"unknown option " + word + "\n" + kUsage};
            command->operands.push_back(word);
        },
        [](const std::string& option) {
            throw BadOption{option + (option == "--books" ? " needs a list of books" : " needs a file")};
        });
    line.AddFlag("--help", [] { throw HelpAsked{}; });
    line.AddFlag("--chinese-poetry", [command] { command->poetry = true; });
    line.AddValue("--books", [command](const std::string& v) { command->books = SplitKeys(v); });
    line.AddValue("--variants", [command](const std::string& v) { command->variants = v; });
    line.AddFlag("--no-variants", [command] { command->useVariants = false; });
    line.AddValue("--texts", [command](const std::string& v) { command->options.textsPath = v; });
    line.AddFlag("--quiet", [command] { command->quiet = true; });
    line.AddFlag("--verify", [command] { command->verify = true; });
    line.Parse(argc, argv);
}

int Fail(std::ostream& err, const std::string& message) {
    err << "vellumine-build: " << message << "\n";
    return 1;
}

}  // namespace

int ParseBuildCommand(int argc, char** argv, BuildCommand* command, std::ostream& out,
                      std::ostream& err) {
    try {
        ReadCommandLine(argc, argv, command);
    } catch (const HelpAsked&) {
        out << kUsage;
        return 0;
    } catch (const BadOption& e) {
        return Fail(err, e.message);
    }
    if (command->operands.size() != (command->verify ? 1u : 2u)) {
        err << kUsage;
        return 2;
    }
    if (!command->books.empty() && !command->poetry)
        return Fail(err, "--books applies to --chinese-poetry only");
    return -1;
}
