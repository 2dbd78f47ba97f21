// Short pages the reading view shows in place of a page that cannot be
// shown, saying why: a blank view or a page of garbage tells the reader
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A complete HTML page (UTF-8) with `title` and one paragraph `text`.
std::vector<std::uint8_t> NoticePage(std::u16string_view title, std::u16string_view text);

// Whether stored page bytes can be shown as they are: a stored page is an
// HTML document in UTF-8, so bytes that are not UTF-8 come from a damaged
// store (or a wrong content mask), never from a page.
bool IsShowablePage(std::string_view bytes);
