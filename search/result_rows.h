// Naming a result page from the contents: category, book, volume and page
// number of a page inside a search range.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/large_array.h"

#include "search/contents.h"

// One result row.
struct SearchNodeTag {
    std::u16string category;
    std::u16string bookName;
    std::u16string volumeName;
    std::int32_t pageIndex = 0;
    std::int32_t pageNo = 0;  // 0 when no volume of the range holds the page
    std::int32_t hitCount = 0;
    bool hasVolume = false;  // a volume of the range holds the page (pageNo is meaningful)
};

// The entries that name a page inside a range (null: no such entry).
struct ResultPlace {
    const ContentsNodeTag* category = nullptr;
    const ContentsNodeTag* book = nullptr;
    const ContentsNodeTag* volume = nullptr;
};

// One result row as a search collects it: the page, its hits and its place.
// It is named (NameRow) only when shown: a search may list hundreds of
// thousands of pages, and a reader sees a hundred at a time. The place
// points into the contents the row was collected from, which must outlive
// the row.
struct ResultRow {
    std::uint32_t page = 0;
    std::uint32_t hits = 0;
    ResultPlace place;
};
using ResultRows = platform::LargeVector<ResultRow>;

// The place of `page` inside `range`: CategoryNodeOf, BookNodeOf and
// VolumeNodeOf.
ResultPlace PlaceOf(std::uint32_t page, const ContentsNodeTag& range);

// The page number of `page` in `volume`: page + 1 + curFileName - docID,
// computed in 32 bits unsigned and stored as signed.
std::int32_t PageNumberIn(std::uint32_t page, const ContentsNodeTag& volume);
// What PageNumberIn adds to every page of `volume`: the page number of page
// p is static_cast<std::int32_t>(p + PageNumberOffset(volume)).
inline std::uint32_t PageNumberOffset(const ContentsNodeTag& volume) {
    return 1u + volume.curFileName - static_cast<std::uint32_t>(volume.docID);
}

// The row of `page` with `hits` hits inside `range`: category and book by
// CategoryOf and BookNameOf, volume by VolumeNodeOf, page number = page + 1 +
// the volume's curFileName - its docID.
SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ContentsNodeTag& range);
// The same row from a place found beforehand (PlaceOf or an equal one).
SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ResultPlace& place);

// The named row of `row` (MakeResultRow), and of each of `rows`.
SearchNodeTag NameRow(const ResultRow& row);
std::vector<SearchNodeTag> NameRows(std::span<const ResultRow> rows);

// The first top-level entry whose range holds `page`; null if none does.
const ContentsNodeTag* TopEntryOf(const CContents& contents, std::uint32_t page);
