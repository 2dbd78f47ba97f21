/*
 * Writes, generates and loads contents files for tests. WriteContentsFile and LoadContents encode
 * records one after another into dwtk.dir. LoadContents then reads the file back through
 * CContents. GeneratedContents builds level 1, 2 and 3 records (category, book, volume) by rule.
 * GeneratedPlaceOf recomputes, from the same rule, where a page of that output lies.
 */
#include "testlib/contents_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "testlib/temp_dir.h"

namespace testlib {

void WriteContentsFile(const TempDir& dir, const std::vector<ContentsRecord>& records) {
    // Record i sits at byte i * kContentsRecordSize, so records[0] is slot 1; empty input writes
    // an empty file.
    std::vector<std::uint8_t> bytes(records.size() * kContentsRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        EncodeContentsRecord(records[i], bytes.data() + i * kContentsRecordSize);
    dir.Write("dwtk.dir", bytes);
}

namespace {

// The digits are ASCII, so widening each char to char16_t is exact: (u'巻', 12) gives "巻12".
std::u16string Numbered(char16_t what, int n) {
    const std::string digits = std::to_string(n);
    return what + std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<ContentsRecord> GeneratedContents(const std::vector<int>& booksPerCategory, int volumesPerBook) {
    std::vector<ContentsRecord> records;
    std::int32_t page = 0;  // the next volume's page index
    for (std::size_t c = 0; c < booksPerCategory.size(); ++c) {
        const int books = booksPerCategory[c];
        // Fields are name, level, first page (page index + 1), page count, first. With
        // booksPerCategory {2, 1} and 2 volumes per book, 部1 gets (1, 4) and 部2 gets (5, 2).
        records.push_back({Numbered(u'部', static_cast<int>(c) + 1), 1, page + 1, books * volumesPerBook, 1});
        for (int b = 0; b < books; ++b) {
            records.push_back({Numbered(u'書', b + 1), 2, page + 1, volumesPerBook, 1});
            // Only a volume advances `page`, so a book and its category start at the page of their
            // first volume.
            for (int v = 0; v < volumesPerBook; ++v, ++page) records.push_back({Numbered(u'巻', v + 1), 3, page + 1, 1, 1});
        }
    }
    return records;
}

GeneratedPlace GeneratedPlaceOf(const std::vector<int>& booksPerCategory, int volumesPerBook, std::uint32_t page) {
    GeneratedPlace place;
    // Each category takes 1 + books * (volumesPerBook + 1) slots: its own record plus, for each
    // book, one book record and its volume records.
    int slot = 1;  // the next category's slot
    std::uint32_t first = 0;  // its first page
    for (std::size_t c = 0; c < booksPerCategory.size(); ++c) {
        const auto pages = static_cast<std::uint32_t>(booksPerCategory[c] * volumesPerBook);
        // `first` only grows past pages already passed, so page - first never wraps here.
        if (page - first < pages) {
            const int book = static_cast<int>((page - first) / static_cast<std::uint32_t>(volumesPerBook));
            const int volume = static_cast<int>((page - first) % static_cast<std::uint32_t>(volumesPerBook));
            place.category = static_cast<int>(c) + 1;
            place.book = book + 1;
            place.volume = volume + 1;
            place.categorySlot = slot;
            // With {2, 1} and 2 volumes, page 4 skips category 1 (4 pages, 7 slots). It falls in
            // category 2 at slot 8, with book 1 at slot 9 and volume 1 at slot 10.
            place.bookSlot = slot + 1 + book * (volumesPerBook + 1);
            place.volumeSlot = place.bookSlot + 1 + volume;
            return place;
        }
        first += pages;
        slot += 1 + booksPerCategory[c] * (volumesPerBook + 1);
    }
    // A page past the last volume returns every field as 0.
    return place;
}

CContents LoadContents(const std::vector<ContentsEntry>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const ContentsEntry& e : entries) {
        std::uint8_t record[kContentsRecordSize];
        // `first` is narrowed to 16 bits for the record.
        EncodeContentsRecord({e.name, e.level, e.docID, e.docNo, static_cast<std::uint16_t>(e.first)}, record);
        bytes.insert(bytes.end(), record, record + kContentsRecordSize);
    }
    TempDir dir;
    dir.Write("dwtk.dir", bytes);
    CContents contents;
    // EXPECT rather than ASSERT, so a failed load is reported and the contents are still returned.
    EXPECT_TRUE(contents.Load(dir.Path() / "dwtk.dir"));
    return contents;
}

}  // namespace testlib
