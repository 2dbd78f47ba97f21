#include "store/text_characters.h"

#include "store/compatibility_ideographs.h"

std::int32_t CharacterId(std::uint32_t c) {
    if (c >= 0x3400 && c <= 0x9FFF) return static_cast<std::int32_t>(c - 0x3400);
    // A compatibility ideograph is another code for a unified one: it has
    // that one's ID, so the index, the search and the page treat both alike.
    if (const std::uint32_t unified = UnifiedIdeographOf(c); unified != c) return CharacterId(unified);
    if (c >= 0xF900 && c <= 0xFAFF) return static_cast<std::int32_t>(c - 0x8C00);
    if (c >= 0x20000 && c <= 0x2A6DF) return static_cast<std::int32_t>(c - 0x18100);
    if (c >= 0x2F800 && c <= 0x2FA1F) return static_cast<std::int32_t>(c - 0x1D220);
    if (c >= 0x3042 && c <= 0x30F6) return static_cast<std::int32_t>(c + 0xF7BE);
    if (c >= 0xE000 && c <= 0xFFFF) return static_cast<std::int32_t>(c + 0x48B5);
    return -1;
}

bool IsPunctuation(std::uint32_t c) {
    if (c < 0x30A0) return false;  // nothing below (with an ID) is punctuation
    if (c == 0x30A0) return true;                   // ゠ double hyphen
    if (c >= 0xFE10 && c <= 0xFE1F) return true;    // vertical forms ︐︑︒
    if (c >= 0xFE30 && c <= 0xFE6F) return true;    // compatibility and small forms ︵﹁﹐﹒
    if (c == 0xFEFF) return true;                   // byte-order mark
    if (c >= 0xFF01 && c <= 0xFF0F) return true;    // ！＂＃＄％＆＇（）＊＋，－．／
    if (c >= 0xFF1A && c <= 0xFF20) return true;    // ：；＜＝＞？＠
    if (c >= 0xFF3B && c <= 0xFF40) return true;    // ［＼］＾＿｀
    if (c >= 0xFF5B && c <= 0xFF65) return true;    // ｛｜｝～ ｟｠ ｡｢｣､･
    if (c >= 0xFFE0 && c <= 0xFFEE) return true;    // ￠￡￢￣￤￥￦ and half-width signs
    if (c >= 0xFFF0 && c <= 0xFFFF) return true;  // specials: U+FFFC, U+FFFD, noncharacters
    return false;
}
