#include "search/result_summary.h"

#include "platform/utf8.h"

std::string ResultSummaryUtf8(std::uint64_t pages, std::uint64_t hits) {
    return "全部で " + std::to_string(pages) + " 頁で、" + std::to_string(hits) + " 箇所でした。";
}

std::u16string ResultSummary(std::uint64_t pages, std::uint64_t hits) {
    // One wording: the UTF-8 sentence converted (it is well-formed).
    return platform::Utf8ToU16(ResultSummaryUtf8(pages, hits));
}
