// Importer of the chinese-poetry package (npm chinese-poetry, MIT): builds
// one collection from the package's dist/ folder, arranged in 經部 and 集部.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/collection_writer.h"

// The books the importer knows, in collection order, by key.
struct PoetryBook {
    const char* key;       // for --books
    const char* category;  // 經部 or 集部
    const char* name;
};
extern const std::vector<PoetryBook> kPoetryBooks;

// Imports the books named by `keys` (all known books when empty) from
// `packageDir`, the folder that holds dist/ (or dist/ itself). A book whose
// files are missing is skipped when `keys` is empty and refused when it was
// asked for; finding no book at all is refused. False with *error
// "<file>: <place>: <problem>" on bad input.
bool ImportChinesePoetry(const std::filesystem::path& packageDir,
                         const std::vector<std::string>& keys, CCollectionWriter& writer,
                         std::string* error);

// Chinese numerals as the package's volume titles use them: 1 一, 10 十,
// 11 十一, 20 二十, 101 一百零一, 110 一百一十, 1000 一千 (1..9,999).
std::string ChineseNumeral(int n);
