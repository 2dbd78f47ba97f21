// What counts as a character of a page's text: the characters a search
// finds, a hit is made of and the index gives positions to. Markup, white
// space and punctuation are not text: a hit passes over them as if the page
// were unpunctuated, and a keyword drops them.
//
// The builder gives index positions to exactly the characters
// ForEachTextCharacter walks, and the hit finder walks the same ones, so a
// hit the index counts is a hit the result page marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/unicode.h"
#include "store/page_parser.h"

// The character ID of the index for `codePoint`, or -1 when the index
// cannot hold it:
//   U+3400..U+9FFF -> 0..27647       U+F900..U+FAFF -> 27904..28415
//   U+20000..U+2A6DF -> 32512..75231 U+2F800..U+2FA1F -> 75232..75775
//   U+3042..U+30F6 -> 75776..75956   U+E000..U+FFFF -> 75957..84148
// (ranges tested in that order). A compatibility ideograph that stands for
// a unified one (store/compatibility_ideographs.h) has that one's ID.
std::int32_t CharacterId(std::uint32_t codePoint);

// Punctuation and other signs among the characters that have an ID: the
// full-width and half-width forms of punctuation (，。？！：；（）「」 and
// the like), vertical, small and compatibility forms, the katakana double
// hyphen, the byte-order mark and the specials (U+FFFD among them). The
// CJK punctuation U+3000..U+303F and everything else below U+3042 have no
// ID at all. Full-width letters and digits are text.
bool IsPunctuation(std::uint32_t codePoint);

// A character of text: one with an ID that is not punctuation.
inline bool IsTextCharacter(std::uint32_t codePoint) {
    return CharacterId(codePoint) != -1 && !IsPunctuation(codePoint);
}

// Calls onCharacter(codePoint, begin, end) for every character of text in
// `run` (a run of a cell, markup included), in order, with the bytes
// [begin, end) it takes in `run`. Tags are skipped as ScanMarkup skips
// them; every stretch between tags is decoded on its own, strictly (a byte
// that starts no well-formed sequence reads as U+FFFD, which is not text).
// Entities are ASCII and so never text.
template <typename OnCharacter>
void ForEachTextCharacter(std::string_view run, OnCharacter&& onCharacter) {
    ScanMarkup(
        run,
        [&](std::string_view text, std::size_t at) {
            std::size_t i = 0;
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            while (i < text.size()) {
                const unsigned char b0 = bytes[i];
                if (b0 < 0x80) {  // ASCII: never text
                    ++i;
                    continue;
                }
                // The common case first: a three-byte sequence of a lead byte
                // that needs no range check on its second byte (E1..EC,
                // EE..EF), as the strict decoder would read it.
                if (i + 2 < text.size() && b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED &&
                    (bytes[i + 1] & 0xC0) == 0x80 && (bytes[i + 2] & 0xC0) == 0x80) {
                    const std::uint32_t codePoint =
                        (std::uint32_t{b0} & 0x0F) << 12 | (std::uint32_t{bytes[i + 1]} & 0x3F) << 6 |
                        (std::uint32_t{bytes[i + 2]} & 0x3F);
                    if ((codePoint >= 0x3400 && codePoint <= 0x9FFF) || IsTextCharacter(codePoint))
                        onCharacter(codePoint, at + i, at + i + 3);
                    i += 3;
                    continue;
                }
                std::uint32_t codePoint = unicode::kReplacementCharacter;
                std::size_t length = unicode::DecodeUtf8(text.substr(i), &codePoint);
                if (length == 0) length = 1;
                if (IsTextCharacter(codePoint)) onCharacter(codePoint, at + i, at + i + length);
                i += length;
            }
        },
        [](std::string_view, std::size_t) {});
}
