/*
 * Turns a result page into a display row: PlaceOf finds the category, book and volume entries of
 * the range that hold the page, and MakeResultRow copies their names and the page number into a
 * SearchNodeTag. A ResultRow keeps only the place, so the naming can happen later.
 */
#include "search/result_rows.h"

ResultPlace PlaceOf(std::uint32_t page, const ContentsNodeTag& range) {
    return {CategoryNodeOf(range), BookNodeOf(page, range), VolumeNodeOf(page, range)};
}

// The unsigned addition wraps modulo 2^32 before the cast. For example, page 10 in a volume with
// curFileName 5 and docID 3 has an offset of 1 + 5 - 3 = 3, which gives 13.
std::int32_t PageNumberIn(std::uint32_t page, const ContentsNodeTag& volume) {
    return static_cast<std::int32_t>(page + PageNumberOffset(volume));
}

SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ResultPlace& place) {
    SearchNodeTag row;
    if (place.category) row.category = place.category->name;
    if (place.book) row.bookName = place.book->name;
    // Without a volume, pageNo stays 0 and hasVolume stays false.
    if (place.volume) {
        row.volumeName = place.volume->name;
        row.pageNo = PageNumberIn(page, *place.volume);
        row.hasVolume = true;
    }
    row.pageIndex = static_cast<std::int32_t>(page);
    row.hitCount = static_cast<std::int32_t>(hits);
    return row;
}

SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ContentsNodeTag& range) {
    return MakeResultRow(page, hits, PlaceOf(page, range));
}

SearchNodeTag NameRow(const ResultRow& row) { return MakeResultRow(row.page, row.hits, row.place); }

std::vector<SearchNodeTag> NameRows(std::span<const ResultRow> rows) {
    std::vector<SearchNodeTag> named;
    named.reserve(rows.size());
    for (const ResultRow& row : rows) named.push_back(NameRow(row));
    return named;
}

const ContentsNodeTag* TopEntryOf(const CContents& contents, std::uint32_t page) {
    return contents.m_pRoot->ChildHolding(page);
}
