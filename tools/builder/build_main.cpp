// vellumine-build: turns a source collection into a data set folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/builder/build_command.h"
#include "tools/builder/chinese_poetry.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/json_source.h"
#include "tools/builder/variant_groups.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vellumine-build: %s\n", message.c_str());
    return 1;
}

int Run(int argc, char** argv) {
    BuildCommand command;
    {
        std::ostringstream out, err;
        const int parsed = ParseBuildCommand(argc, argv, &command, out, err);
        std::fputs(out.str().c_str(), stdout);
        std::fputs(err.str().c_str(), stderr);
        if (parsed >= 0) return parsed;
    }
    const std::vector<std::string>& operands = command.operands;

    VariantGroups groups = NoVariantGroups();
    std::string error;
    if (command.useVariants && !LoadVariantGroups(command.variants, &groups, &error)) return Fail(error);

    CCollectionWriter writer(groups, command.options);
    if (!writer.Begin(operands[1], &error)) return Fail(error);
    const bool read = command.poetry ? ImportChinesePoetry(operands[0], command.books, writer, &error)
                                     : BuildFromJsonSource(operands[0], writer, &error);
    if (!read || !writer.Finish(&error)) {
        writer.Abandon();
        return Fail(error);
    }
    if (!command.quiet) {
        const BuildStats& stats = writer.Stats();
        std::printf("%s: %u pages, %llu indexed characters, %zu contents entries, %zu variant groups\n",
                    operands[1].c_str(), stats.pages,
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
