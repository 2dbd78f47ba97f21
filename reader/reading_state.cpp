/*
 * Turns contents records and page numbers into what the reader shows and may reach: the page box
 * text, a volume's page range, and a page held inside that range, which ClampToVolume takes from
 * PagesOf.
 */
#include "reader/reading_state.h"

#include <algorithm>
#include <string>

#include "platform/utf8.h"
#include "search/contents.h"

std::u16string PageIndicator(std::uint32_t pageCount, int page) {
    return platform::DecimalText(static_cast<int>(pageCount)) + u"/" + platform::DecimalText(page);
}

PageRange PagesOf(const ContentsRecord& volume) {
    // 64-bit: a damaged record's docNo must not overflow the sum.
    const std::int64_t first = volume.curFileName;
    // For example, curFileName 10 with docNo 3 gives pages 10 to 12, and a docNo of 0 or less
    // counts as one page, giving 10 to 10.
    const std::int64_t last = first + std::max<std::int64_t>(volume.docNo, 1) - 1;
    return {static_cast<int>(first), static_cast<int>(std::min<std::int64_t>(last, INT32_MAX))};
}

int ClampToVolume(const ContentsRecord& volume, int page) {
    const PageRange range = PagesOf(volume);
    return std::clamp(page, range.first, range.last);
}
