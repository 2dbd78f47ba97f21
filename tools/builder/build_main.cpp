// vellumine-build: turns a source collection into a data set folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "search/code_converter.h"
#include "search/data_set_check.h"
#include "tools/builder/build_command.h"
#include "tools/builder/build_signals.h"
#include "tools/builder/chinese_poetry.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/json_source.h"
#include "tools/builder/variant_groups.h"

namespace {

std::string ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vellumine-build: %s\n", message.c_str());
    return 1;
}

// --verify DIR: the problems on standard error, one a line naming the file,
// and a summary on standard output.
int Verify(const std::string& folder) {
    const DataSetCheck check = CheckDataSet(folder);
    for (const OpenFailure& failure : check.failures)
        std::fprintf(stderr, "vellumine-build: %s\n", ToUtf8(failure.Describe()).c_str());
    if (!check.failures.empty()) {
        std::printf("%s: データ集は壊れています（%zu 件）。作り直して下さい。\n", folder.c_str(), check.failures.size());
        return 1;
    }
    if (check.hasManifest)
        std::printf("%s: どのファイルも目録の大きさと検査値のとおりです。\n", folder.c_str());
    else
        std::printf("%s: 目録 %s のない、以前のデータ集です。大きさと見出しだけを確かめ、問題はありませんでした。\n",
                    folder.c_str(), kManifestName);
    return 0;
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
    if (command.verify) return Verify(operands[0]);

    VariantGroups groups = NoVariantGroups();
    std::string error;
    if (command.useVariants && !LoadVariantGroups(command.variants, &groups, &error)) return Fail(error);

    CCollectionWriter writer(groups, command.options);
    if (!writer.Begin(operands[1], &error)) return Fail(error);
    RemoveOnSignal(writer.BuildDir());
    const bool read = command.poetry ? ImportChinesePoetry(operands[0], command.books, writer, &error)
                                     : BuildFromJsonSource(operands[0], writer, &error);
    if (!read || !writer.Finish(&error)) {
        writer.Abandon();
        RemoveOnSignal({});
        return Fail(error);
    }
    RemoveOnSignal({});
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
