// Naming a result page from the contents: category, book, volume and page
// number of a page inside a search range.
#pragma once

#include <cstdint>
#include <string>

#include "search/contents.h"

// One result row.
struct SearchNodeTag {
    std::u16string category;
    std::u16string bookName;
    std::u16string volumeName;
    std::int32_t pageIndex = 0;
    std::int32_t pageNo = 0;  // 0 when no volume of the range holds the page
    std::int32_t hitCount = 0;
};

// The row of `page` with `hits` hits inside `range`: category and book by
// CategoryOf and BookNameOf, volume by VolumeNodeOf, page number = page + 1 +
// the volume's curFileName - its docID.
SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ContentsNodeTag& range);

// The first top-level entry whose range holds `page`; null if none does.
const ContentsNodeTag* TopEntryOf(const CContents& contents, std::uint32_t page);
