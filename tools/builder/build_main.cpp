// vellumine-build: turns a source collection into a data set folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/builder/chinese_poetry.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/json_source.h"
#include "tools/builder/variant_groups.h"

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

int Fail(const std::string& message) {
    std::fprintf(stderr, "vellumine-build: %s\n", message.c_str());
    return 1;
}

int Run(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string variants = kDefaultUnihanVariants;
    bool useVariants = true;
    bool poetry = false;
    bool quiet = false;
    std::vector<std::string> books;
    BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--chinese-poetry") {
            poetry = true;
        } else if (arg == "--books") {
            if (!value(&text)) return Fail("--books needs a list of books");
            books = SplitKeys(text);
        } else if (arg == "--variants") {
            if (!value(&variants)) return Fail("--variants needs a file");
        } else if (arg == "--no-variants") {
            useVariants = false;
        } else if (arg == "--texts") {
            if (!value(&text)) return Fail("--texts needs a file");
            options.textsPath = text;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown option " + arg + "\n" + kUsage);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!books.empty() && !poetry) return Fail("--books applies to --chinese-poetry only");

    VariantGroups groups = NoVariantGroups();
    std::string error;
    if (useVariants && !LoadVariantGroups(variants, &groups, &error)) return Fail(error);

    CCollectionWriter writer(groups, options);
    if (!writer.Begin(positional[1], &error)) return Fail(error);
    const bool read = poetry ? ImportChinesePoetry(positional[0], books, writer, &error)
                             : BuildFromJsonSource(positional[0], writer, &error);
    if (!read || !writer.Finish(&error)) {
        writer.Abandon();
        return Fail(error);
    }
    if (!quiet) {
        const BuildStats& stats = writer.Stats();
        std::printf("%s: %u pages, %llu indexed characters, %zu contents entries, %zu variant groups\n",
                    positional[1].c_str(), stats.pages,
                    static_cast<unsigned long long>(stats.characters), stats.contentsRecords,
                    groups.groups.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // Out of memory or a file-system error the checks did not foresee:
        // the writer's destructor has already removed its temporary folder.
        return Fail(std::string("build failed: ") + e.what());
    }
}
