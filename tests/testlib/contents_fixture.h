// A contents file written from a list of entries and loaded, for tests of
// what is built on the contents (ranges, rows, groupings).
#pragma once

#include <string>
#include <vector>

#include "search/contents.h"

namespace testlib {

struct ContentsEntry {
    std::u16string name;
    int level, docID, docNo, first;
};

class TempDir;

// Writes `records` as dir/dwtk.dir, in this order (slot 1 first).
void WriteContentsFile(const TempDir& dir, const std::vector<ContentsRecord>& records);

// The contents of `entries`, in this order (slot 1 first); a load failure
// fails the calling test.
CContents LoadContents(const std::vector<ContentsEntry>& entries);

}  // namespace testlib
