// UTF-8 to UTF-16 for the programs' edges (command-line arguments, JSON
// sources), and decimal text for messages. The code-point arithmetic is in
// platform/unicode.h; the engine's lenient conversions are in
// search/code_converter.h.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes UTF-8 strictly (unicode::ForEachCodePoint): every byte that does
// not start a well-formed sequence becomes one U+FFFD. Code points above
// U+FFFF become surrogate pairs.
std::u16string Utf8ToU16(std::string_view text);

// A number in decimal digits (a minus sign for negative numbers), for
// messages and controls.
std::u16string DecimalText(long long value);

// UTF-16 to UTF-8 for output: CCodeConverter::Utf16ToUtf8 (lenient).

}  // namespace platform
