// Importer of a folder tree of TEI files: one file (*.xml) per book, the
// folders holding them as the categories, named by catalogue files where
// there are some. See docs/tei.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/builder/collection_writer.h"

struct TeiImportOptions {
    // A file that cannot be read as a book (or a catalogue that cannot be
    // read) is skipped and reported to onSkipped, and the import goes on;
    // without it the import stops there.
    bool keepGoing = false;
    // Told each skipped file's problem, "FILE:LINE:COLUMN: message" (or
    // "FILE: message" without a place).
    std::function<void(const std::string& problem)> onSkipped;
};

struct TeiImportStats {
    std::size_t books = 0;
    std::size_t skipped = 0;  // files skipped with keepGoing
};

// Imports the tree under `folder` into `writer` (already begun). Files and
// folders are taken in NaturalLess order of their names, a folder's own
// books before its subfolders; names starting with "." and folders reached
// through a symbolic link are passed over. One book is read at a time:
// a book's file is read whole and then written. False with *error when `folder`
// or a folder in it cannot be listed, when a file cannot be read as a book
// and keepGoing is off ("FILE:LINE:COLUMN: message"), when no book could be
// read, or when the writer refuses what it is given (then with the file
// and the writer's reason; the build must be abandoned).
bool ImportTei(const std::filesystem::path& folder, const TeiImportOptions& options, CCollectionWriter& writer,
               TeiImportStats* stats, std::string* error);
