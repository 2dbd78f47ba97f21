#include "tools/builder/build_command.h"

#include <ostream>
#include <sstream>

namespace {

const char kUsage[] =
    "usage: vellumine-build [options] SOURCE.json OUT\n"
    "       vellumine-build [options] --chinese-poetry DIR OUT\n"
    "\n"
    "Builds a data set (text store, index files, dwtk.dir, yitizi.txt) into the\n"
    "folder OUT. SOURCE.json is a collection in the source format\n"
    "(docs/source-format.md); DIR is the chinese-poetry package folder that\n"
    "holds dist/. An existing data set in OUT is replaced only when the build\n"
    "succeeds.\n"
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
    "  --help             show this text\n";

std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    std::stringstream stream(text);
    std::string key;
    while (std::getline(stream, key, ','))
        if (!key.empty()) keys.push_back(key);
    return keys;
}

int Fail(std::ostream& err, const std::string& message) {
    err << "vellumine-build: " << message << "\n";
    return 1;
}

}  // namespace

int ParseBuildCommand(int argc, char** argv, BuildCommand* command, std::ostream& out,
                      std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        } else if (arg == "--chinese-poetry") {
            command->poetry = true;
        } else if (arg == "--books") {
            if (!value(&text)) return Fail(err, "--books needs a list of books");
            command->books = SplitKeys(text);
        } else if (arg == "--variants") {
            if (!value(&command->variants)) return Fail(err, "--variants needs a file");
        } else if (arg == "--no-variants") {
            command->useVariants = false;
        } else if (arg == "--texts") {
            if (!value(&text)) return Fail(err, "--texts needs a file");
            command->options.textsPath = text;
        } else if (arg == "--quiet") {
            command->quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail(err, "unknown option " + arg + "\n" + kUsage);
        } else {
            command->operands.push_back(arg);
        }
    }
    if (command->operands.size() != 2) {
        err << kUsage;
        return 2;
    }
    if (!command->books.empty() && !command->poetry)
        return Fail(err, "--books applies to --chinese-poetry only");
    return -1;
}
