/*
 * Small helpers for the reading position: the page indicator text and the page range a contents
 * record covers.
 */
#include "panel/reading_state.h"

#include <algorithm>
#include <string>

#include "search/contents.h"

std::u16string PageIndicator(std::uint32_t pageCount, int page) {
    // Count first, then page: 120 pages with page 7 current gives "120/7".
    const std::string text = std::to_string(static_cast<int>(pageCount)) + "/" + std::to_string(page);
    return std::u16string(text.begin(), text.end());
}

PageRange PagesOf(const ContentsRecord& volume) {
    // 64-bit: a damaged record's docNo must not overflow the sum.
    const std::int64_t first = volume.curFileName;
    // A docNo of zero or less counts as one page. First page 10 with docNo 5 gives pages 10 to 14.
    const std::int64_t last = first + std::max<std::int64_t>(volume.docNo, 1) - 1;
    return {static_cast<int>(first), static_cast<int>(std::min<std::int64_t>(last, INT32_MAX))};
}

int ClampToVolume(const ContentsRecord& volume, int page) {
    const PageRange range = PagesOf(volume);
    // A page below the range maps to its first page, one above it to its last page.
    return std::clamp(page, range.first, range.last);
}
