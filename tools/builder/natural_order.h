// The order in which the TEI importer takes the files and folders of a
// folder: by name, runs of ASCII digits compared as numbers ("卷2" before
// "卷10", "KR1a" before "KR1b"), everything else byte by byte (UTF-8, so
// by code point).
#pragma once

#include <string_view>

// True when `a` comes before `b`. A strict total order: names whose numbers
// are equal but written with other leading zeros ("7" and "007") are
// ordered by their bytes, so that no two different names tie.
bool NaturalLess(std::string_view a, std::string_view b);
