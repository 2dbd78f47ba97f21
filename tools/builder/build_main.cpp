// vellumine-build: turns a source collection into a data set folder.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "search/code_converter.h"
#include "search/data_set_check.h"
#include "tools/builder/build_command.h"
#include "tools/builder/build_messages.h"
#include "tools/builder/build_signals.h"
#include "tools/builder/chinese_poetry.h"
#include "tools/builder/collection_writer.h"
#include "tools/builder/json_source.h"
#include "tools/builder/progress_line.h"
#include "tools/builder/tei_import.h"
#include "tools/builder/variant_groups.h"

namespace {

std::string ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

int Fail(int code, const std::string& message) {
    std::cerr << kBuildMessagePrefix << message << std::endl;
    return code;
}

// --verify DIR: the problems on standard error, one a line naming the file,
// and a summary on standard output (on standard error when the set is
// damaged).
int Verify(const std::string& folder, Language language) {
    const DataSetCheck check = CheckDataSet(folder);
    for (const OpenFailure& failure : check.failures)
        std::cerr << kBuildMessagePrefix << ToUtf8(failure.Describe()) << "\n";
    if (!check.failures.empty())
        return Fail(kBuildBadData, BuildText(BuildMessage::kVerifyDamaged, language,
                                             {folder, std::to_string(check.failures.size())}));
    if (check.hasManifest)
        std::cout << BuildText(BuildMessage::kVerifyGood, language, {folder}) << "\n";
    else
        std::cout << BuildText(BuildMessage::kVerifyOldSet, language, {folder, kManifestName})
                  << "\n";
    return kBuildOk;
}

int Run(int argc, char** argv) {
    BuildCommand command;
    command.language = LanguageFromEnvironment();
    const int parsed = ParseBuildCommand(argc, argv, &command, std::cout, std::cerr);
    if (parsed >= 0) return parsed;
    const Language language = command.language;
    const std::vector<std::string>& operands = command.operands;
    if (command.verify) return Verify(operands[0], language);

    VariantGroups groups = NoVariantGroups();
    std::string error;
    if (command.useVariants && !LoadVariantGroups(command.variants, &groups, &error))
        return Fail(kBuildBadData, error);

    ProgressLine progress(std::cerr, !command.quiet && isatty(STDERR_FILENO), language);
    command.options.pageHook = [&progress](std::uint32_t pages) { progress.PagesRead(pages); };
    CCollectionWriter writer(groups, command.options);
    if (!writer.Begin(operands[1], &error)) return Fail(kBuildWriteError, error);
    RemoveOnSignal(writer.BuildDir());
    // A problem met while the pages are read is taken for one of the source
    // (a disk that fills meanwhile shows here too); once they are read, for
    // one of writing the set.
    TeiImportStats tei;
    bool read = false;
    if (command.tei) {
        TeiImportOptions options;
        options.keepGoing = command.keepGoing;
        options.onSkipped = [&progress, language](const std::string& problem) {
            progress.Clear();
            std::cerr << kBuildMessagePrefix << BuildText(BuildMessage::kFileSkipped, language, {problem})
                      << std::endl;
        };
        read = ImportTei(operands[0], options, writer, &tei, &error);
    } else if (command.poetry) {
        read = ImportChinesePoetry(operands[0], command.books, writer, &error);
    } else {
        read = BuildFromJsonSource(operands[0], writer, &error);
    }
    if (read) progress.Writing(writer.Stats().pages);
    if (!read || !writer.Finish(&error)) {
        progress.Clear();
        writer.Abandon();
        RemoveOnSignal({});
        return Fail(read ? kBuildWriteError : kBuildBadData, error);
    }
    progress.Clear();
    RemoveOnSignal({});
    if (!command.quiet) {
        const BuildStats& stats = writer.Stats();
        std::cout << BuildText(
                         BuildMessage::kBuilt, language,
                         {operands[1], std::to_string(stats.pages),
                          std::to_string(stats.characters), std::to_string(stats.contentsRecords),
                          std::to_string(groups.groups.size())})
                  << "\n";
    }
    if (tei.skipped) {
        std::cout.flush();
        return Fail(kBuildSkipped, BuildText(BuildMessage::kFilesSkipped, language,
                                             {operands[1], std::to_string(tei.skipped)}));
    }
    return kBuildOk;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // Out of memory or a file-system error the checks did not foresee:
        // the writer's destructor has already removed its temporary folder.
        return Fail(kBuildWriteError,
                    BuildText(BuildMessage::kBuildFailed, LanguageFromEnvironment(), {e.what()}));
    }
}
