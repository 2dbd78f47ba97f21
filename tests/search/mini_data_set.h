// Small data sets for search tests, indexed here from their page texts by
// the simplest possible rule (every character with an ID takes the next
// position), independently of the collection builder.
#pragma once

#include <string>
#include <vector>

#include "testlib/temp_dir.h"

namespace testlib {

// Writes a data set whose page i holds pageTexts[i] and, when `groups` is
// not empty, yitizi.txt with one line per group and a list per group.
void WriteMiniDataSet(const TempDir& dir, const std::vector<std::u16string>& pageTexts,
                      const std::vector<std::vector<char32_t>>& groups = {});

// Replaces the index files of one file set (`base` "Index", "Index_content"
// or "Index_desc") by an index of `indexedTexts`, page i holding
// indexedTexts[i], so that the file sets of a data set can differ (a main
// text without the annotations of the full text).
void WriteMiniIndex(const TempDir& dir, const std::string& base, const std::vector<std::u16string>& indexedTexts,
                    const std::vector<std::vector<char32_t>>& groups = {});

}  // namespace testlib
