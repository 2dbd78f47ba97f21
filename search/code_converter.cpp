#include "search/code_converter.h"

namespace {

bool IsHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Takes one code point from [*p, end), surrogates as the two conversions
// share them. Returns kConversionOk with *cp set and *p advanced, or the
// status that stops the conversion with *p unchanged.
int TakeCodePoint(const char16_t** p, const char16_t* end, int mode, std::uint32_t* cp) {
    const char16_t* s = *p;
    std::uint32_t u = *s;
    if (IsHigh(u)) {
        if (s + 1 >= end) return CCodeConverter::kSourceExhausted;
        std::uint32_t next = s[1];
        if (IsLow(next)) {
            *cp = ((u - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
            *p = s + 2;
            return CCodeConverter::kConversionOk;
        }
        if (mode == CCodeConverter::kStrict) return CCodeConverter::kSourceIllegal;
    } else if (IsLow(u) && mode == CCodeConverter::kStrict) {
        return CCodeConverter::kSourceIllegal;
    }
    *cp = u;
    *p = s + 1;
    return CCodeConverter::kConversionOk;
}

}  // namespace

std::int32_t CCodeConverter::GetCharId(std::uint32_t c) {
    if (c >= 0x3400 && c <= 0x9FFF) return static_cast<std::int32_t>(c - 0x3400);
    if (c >= 0xF900 && c <= 0xFAFF) return static_cast<std::int32_t>(c - 0x8C00);
    if (c >= 0x20000 && c <= 0x2A6DF) return static_cast<std::int32_t>(c - 0x18100);
    if (c >= 0x2F800 && c <= 0x2FA1F) return static_cast<std::int32_t>(c - 0x1D220);
    if (c >= 0x3042 && c <= 0x30F6) return static_cast<std::int32_t>(c + 0xF7BE);
    if (c >= 0xE000 && c <= 0xFFFF) return static_cast<std::int32_t>(c + 0x48B5);
    return -1;
}

int CCodeConverter::Utf16ToUtf32(const char16_t** src, const char16_t* srcEnd,
                                 std::uint32_t** dst, std::uint32_t* dstEnd, int mode) {
    while (*src < srcEnd) {
        const char16_t* p = *src;
        std::uint32_t cp = 0;
        int status = TakeCodePoint(&p, srcEnd, mode, &cp);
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
    out.reserve(out.size() + src.size() * 4);
    const char16_t* p = src.data();
    const char16_t* end = p + src.size();
    while (p < end) {
        std::uint32_t c = 0;
        int status = TakeCodePoint(&p, end, mode, &c);
        if (status != kConversionOk) return status;
        if (c < 0x80) {
            out.push_back(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<std::uint8_t>(0xC0 + (c >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 + (c & 0x3F)));
        } else {
            if (c >= 0x110000) c = 0xFFFD;
            if (c < 0x10000) {
                out.push_back(static_cast<std::uint8_t>(0xE0 + (c >> 12)));
            } else {
                out.push_back(static_cast<std::uint8_t>(0xF0 + (c >> 18)));
                out.push_back(static_cast<std::uint8_t>(0x80 + ((c >> 12) & 0x3F)));
            }
            out.push_back(static_cast<std::uint8_t>(0x80 + ((c >> 6) & 0x3F)));
            out.push_back(static_cast<std::uint8_t>(0x80 + (c & 0x3F)));
        }
    }
    return kConversionOk;
}
