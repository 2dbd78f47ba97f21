// Character IDs of the index and the two UTF conversions the engine needs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Stateless conversions; all members are static.
class CCodeConverter {
public:
    // Status codes of the UTF conversions.
    enum Status {
        kConversionOk = 0,     // the whole source was converted
        kSourceExhausted = 1,  // the source ends with a high surrogate without its partner
        kTargetExhausted = 2,  // no room for the next code point (decoder only)
        kSourceIllegal = 3,    // unpaired surrogate in strict mode; stopped before it
    };
    // Modes.
    enum Mode { kStrict = 0, kLenient = 1 };

    // The index ID of a code point, or -1 when the index cannot hold it:
    //   U+3400..U+9FFF -> 0..27647       U+F900..U+FAFF -> 27904..28415
    //   U+20000..U+2A6DF -> 32512..75231 U+2F800..U+2FA1F -> 75232..75775
    //   U+3042..U+30F6 -> 75776..75956   U+E000..U+FFFF -> 75957..84148
    // (ranges tested in that order).
    static std::int32_t GetCharId(std::uint32_t codePoint);

    // Decodes [*src, srcEnd) into [*dst, dstEnd). On return *src and *dst
    // point just past what was consumed and produced. A high surrogate at the
    // very end is left unconsumed (kSourceExhausted); in lenient mode an
    // unpaired surrogate decodes to its own value.
    static int Utf16ToUtf32(const char16_t** src, const char16_t* srcEnd, std::uint32_t** dst,
                            std::uint32_t* dstEnd, int mode);

    // Appends the UTF-8 form of `src` to `out` (which keeps what it held).
    // Surrogates are handled as by Utf16ToUtf32; what was converted before a
    // stop stays in `out`.
    static int Utf16ToUtf8(std::u16string_view src, std::vector<std::uint8_t>& out, int mode);
};
