// The listing file dwtk.txt: one line per contents record loaded, in file
// order, written in UTF-8. Nothing reads it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/contents.h"

// The line of `record`: one tab for a book (level 2), two for a volume
// (level 3), none otherwise; then "name=%s\tdocID=%d\tdocNo=%d\t
// curFileName=%d\n".
std::string ContentsListingLine(const ContentsRecord& record);
// The same line appended to `out`.
void AppendContentsListingLine(const ContentsRecord& record, std::vector<std::uint8_t>& out);
