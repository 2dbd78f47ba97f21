// The sentence that sums up a search: "全部で N 頁で、M 箇所でした。", with
// the numbers in plain decimal digits (no separators). The command line, the
// distribution page and the desktop all say it in these words.
#pragma once

#include <cstdint>
#include <string>

// The summary of a search that found `hits` hits on `pages` pages, in UTF-8
// (for output and HTML: it holds no character HTML escapes).
std::string ResultSummaryUtf8(std::uint64_t pages, std::uint64_t hits);

// The same in UTF-16, for the desktop's controls.
std::u16string ResultSummary(std::uint64_t pages, std::uint64_t hits);
