// A contents file written from a list of entries and loaded, for tests of
// what is built on the contents (ranges, rows, groupings).
#pragma once

#include <cstdint>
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

// Contents of any size, made by rule. Category c (from 1) is named "部c"
// and holds booksPerCategory[c - 1] books "書b" (b from 1 in each
// category), each of `volumesPerBook` volumes "巻v" (v from 1 in each book)
// of one page numbered 1. The volumes' pages follow one another from page
// index 0: the k-th volume of the file (from 0) holds page index k; a book
// and a category cover their volumes' pages.
std::vector<ContentsRecord> GeneratedContents(const std::vector<int>& booksPerCategory, int volumesPerBook);

// Where a page of GeneratedContents lies: its names and the slots of its
// entries, computed from the rule, independently of any reader.
struct GeneratedPlace {
    int category = 0, book = 0, volume = 0;             // numbers in the names
    int categorySlot = 0, bookSlot = 0, volumeSlot = 0;  // slots in the file
};
GeneratedPlace GeneratedPlaceOf(const std::vector<int>& booksPerCategory, int volumesPerBook, std::uint32_t page);

// The contents of `entries`, in this order (slot 1 first); a load failure
// fails the calling test.
CContents LoadContents(const std::vector<ContentsEntry>& entries);

}  // namespace testlib
