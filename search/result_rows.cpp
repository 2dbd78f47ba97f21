#include "search/result_rows.h"

SearchNodeTag MakeResultRow(std::uint32_t page, std::uint32_t hits, const ContentsNodeTag& range) {
    SearchNodeTag row;
    row.category = CategoryOf(page, range);
    row.bookName = BookNameOf(page, range);
    if (const ContentsNodeTag* volume = VolumeNodeOf(page, range)) {
        row.volumeName = volume->name;
        row.pageNo = static_cast<std::int32_t>(page + 1 + volume->curFileName -
                                               static_cast<std::uint32_t>(volume->docID));
    }
    row.pageIndex = static_cast<std::int32_t>(page);
    row.hitCount = static_cast<std::int32_t>(hits);
    return row;
}

const ContentsNodeTag* TopEntryOf(const CContents& contents, std::uint32_t page) {
    return contents.m_pRoot->ChildHolding(page);
}
