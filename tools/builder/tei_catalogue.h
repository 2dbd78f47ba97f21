// The catalogue file of a TEI folder tree: catalogue.tsv, naming folders
// by their codes ("KR1<TAB>經部"). See docs/tei.md.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/builder/source_position.h"

inline constexpr const char* kCatalogueFileName = "catalogue.tsv";

// Reads the text of a catalogue file into `names` (code -> name), which is
// cleared first. UTF-8 (a byte order mark is skipped), one entry a line:
// CODE, a tab, NAME, and optionally more tab-separated fields, which are
// ignored; spaces around CODE and NAME are dropped, a "\r" before the line
// end too. Empty lines and lines starting with "#" are comments. False
// with *problem placed at the first line that is not valid UTF-8, holds a
// control character, lacks a code or a name, or lists a code again.
bool ReadCatalogue(std::string_view text, std::map<std::string, std::string>* names, TextProblem* problem);
