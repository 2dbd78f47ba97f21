// One TEI file read as one book of a collection: its title, its volumes and
// their pages, in the form every source of the builder gives its pages
// (tools/builder/page_source.h). How the elements become books, volumes,
// pages, lines and annotations is written down in docs/tei.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/page_source.h"
#include "tools/builder/source_position.h"

struct TeiVolume {
    std::string name;
    std::vector<SourcePage> pages;  // numbered from 1 in the data set
};

struct TeiBook {
    std::string title;
    std::vector<TeiVolume> volumes;  // one at least
};

// The most pages a volume can have: they are numbered 1 to 65,535.
inline constexpr std::size_t kMaxTeiVolumePages = 65535;
// The name of the volume made of what comes before the first volume
// division when it has no heading of its own.
inline constexpr const char* kTeiFrontVolumeName = "卷首";

// Reads `text`, the bytes of one TEI file, into `book` (replacing what it
// held). `fallbackTitle` is the book's title when the file gives none.
// False with *problem placed in `text` when the file is refused as XML
// (tools/builder/tei_xml.h) or one of its volumes would have more than
// kMaxTeiVolumePages pages; `book` is then unspecified.
bool ReadTeiBook(std::string_view text, const std::string& fallbackTitle, TeiBook* book, TextProblem* problem);
