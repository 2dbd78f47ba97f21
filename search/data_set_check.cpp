/*
 * Checks a data set in three steps: it opens the folder's files with CDataSetFiles, verifies the
 * files that set lists, then opens an index for each of the three text parts' file sets. A failure
 * of the first step ends the check with that single failure. Each index that fails to open adds
 * its failure, unless that file already has one.
 */
#include "search/data_set_check.h"

#include <algorithm>

#include "platform/paths.h"
#include "search/index.h"
#include "search/notifier.h"
#include "store/data_set_files.h"
#include "store/text_part.h"

DataSetCheck CheckDataSet(const std::filesystem::path& folder) {
    DataSetCheck check;
    CDataSetFiles files;
    OpenFailure failure;
    if (!files.Begin(folder, &failure)) {
        check.failures.push_back(failure);
        return check;
    }
    check.hasManifest = files.HasManifest();
    check.failures = files.VerifyListedFiles();
    // Each file set as a reader opens it; a file already found bad is not
    // named twice.
    const UserNotifier previous = SetUserNotifier([](const std::u16string&) {});
    for (int fileSet : {FileSetOf(TextPart::kFullText), FileSetOf(TextPart::kMainText), FileSetOf(TextPart::kAnnotations)}) {
        CIndex index;
        if (index.Open(platform::PathToU16(folder), u"Index", fileSet)) continue;
        const OpenFailure& found = index.GetOpenFailure();
        if (std::none_of(check.failures.begin(), check.failures.end(),
                         [&](const OpenFailure& f) { return f.file == found.file; }))
            check.failures.push_back(found);
    }
    SetUserNotifier(previous);
    return check;
}
