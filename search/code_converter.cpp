/*
 * Maps code points to index IDs through CharacterId and converts UTF-16 to UTF-32 or UTF-8 with
 * the platform's unicode helpers, translating each helper's read result into a CCodeConverter
 * status.
 */
#include "search/code_converter.h"

#include "store/text_characters.h"

#include "platform/unicode.h"

namespace {

// The converter's status for what unicode::ReadUtf16 read.
int StatusOf(unicode::Utf16Read read) {
    // kUnpaired breaks out to the final return, so it yields kSourceIllegal.
    switch (read) {
        case unicode::Utf16Read::kOk: return CCodeConverter::kConversionOk;
        case unicode::Utf16Read::kCutPair: return CCodeConverter::kSourceExhausted;
        case unicode::Utf16Read::kUnpaired: break;
    }
    return CCodeConverter::kSourceIllegal;
}

}  // namespace

std::int32_t CCodeConverter::GetCharId(std::uint32_t c) { return CharacterId(c); }

int CCodeConverter::Utf16ToUtf32(const char16_t** src, const char16_t* srcEnd,
                                 std::uint32_t** dst, std::uint32_t* dstEnd, int mode) {
    while (*src < srcEnd) {
        // The code point is decoded through a local copy of the pointer. *src moves on only after
        // the code point is stored, so on an error or a full target it still points at the
        // unconsumed units.
        const char16_t* p = *src;
        std::uint32_t cp = 0;
        // Any mode other than kStrict is treated as lenient.
        int status = StatusOf(unicode::ReadUtf16(&p, srcEnd, mode != kStrict, &cp));
        if (status != kConversionOk) return status;
        if (*dst >= dstEnd) return kTargetExhausted;
        **dst = cp;
        ++*dst;
        *src = p;
    }
    return kConversionOk;
}

int CCodeConverter::Utf16ToUtf8(std::u16string_view src, std::vector<std::uint8_t>& out,
                                int mode) {
    return StatusOf(unicode::AppendUtf16AsUtf8(src, mode != kStrict, out));
}
