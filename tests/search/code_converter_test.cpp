/*
 * Exercises CCodeConverter's three static functions: GetCharId maps a code point to a dense
 * character ID or -1, Utf16ToUtf32 converts between caller-held pointer ranges and advances both
 * pointers, and Utf16ToUtf8 appends bytes to a vector. From the cases, the status codes are 0 when
 * all input converts, 1 when the input ends on a high surrogate, 2 when the target range is full,
 * and 3 when strict mode meets a lone surrogate. Lenient mode converts a lone surrogate as an
 * ordinary code point.
 */
#include "search/code_converter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// IDs run on across blocks without gaps. 0x3400 is 0 and 0x4E00 is 6656 (0x4E00 - 0x3400). 0x2FA1F
// is 75775, and the next block starts at 0x3042 with 75776. Code points outside every listed range
// give -1, including 0x3041, 0x30F7, surrogates and values past 0x10FFFF.
TEST(CodeConverter, GetCharId) {
    struct Case {
        std::uint32_t cp;
        std::int32_t id;
    } cases[] = {
        {0x4E00, 6656},   {0x3400, 0},      {0x9FFF, 27647},  {0xFA0E, 28174},  {0xFAFF, 28415},
        {0x20000, 32512}, {0x2A6DF, 75231}, {0x2FA1E, 75774}, {0x2FA1F, 75775},
        // Compatibility ideographs that stand for a unified one have its ID.
        {0xF900, 0x8C48 - 0x3400}, {0xF9D1, 0x516D - 0x3400}, {0x2F800, 0x4E3D - 0x3400},
        {0x3042, 75776},  {0x30F6, 75956},  {0xE000, 75957},  {0xFF1F, 83924},  {0xFFFF, 84148},
        {0x3041, -1},     {0x30F7, -1},     {0x3000, -1},     {0x0041, -1},     {0xAC00, -1},
        {0xD800, -1},     {0x2A6E0, -1},    {0x33FF, -1},     {0x110000, -1},   {0xFFFFFFFF, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CCodeConverter::GetCharId(c.cp), c.id) << std::hex << c.cp;
}

// Both pointers stop where conversion stopped. A trailing high surrogate is left unread (status 1,
// consumed 1 of 2). A strict error stops before the bad unit, after writing what came before it.
// Status 2 leaves 'c' unread.
TEST(CodeConverter, Utf16ToUtf32) {
    struct Case {
        std::u16string src;
        int mode;
        int status;
        std::vector<std::uint32_t> out;
        std::size_t consumed;
    } cases[] = {
        {u"\xD840\xDC00", CCodeConverter::kLenient, 0, {0x20000}, 2},
        {u"\x4E00\xD840", CCodeConverter::kLenient, 1, {0x4E00}, 1},   // high surrogate at the end
        {u"\xD800\x0041", CCodeConverter::kLenient, 0, {0xD800, 0x41}, 2},
        {u"\xD800\x0041", CCodeConverter::kStrict, 3, {}, 0},
        {u"\x0041\xDC00", CCodeConverter::kStrict, 3, {0x41}, 1},
        {u"\xDC00", CCodeConverter::kLenient, 0, {0xDC00}, 1},
        {u"abc", CCodeConverter::kLenient, 2, {'a', 'b'}, 2},          // room for two only
    };
    for (const auto& c : cases) {
        // With only two slots, the "abc" case fills the target and returns status 2.
        std::uint32_t target[2] = {};
        const char16_t* src = c.src.data();
        std::uint32_t* dst = target;
        int status = CCodeConverter::Utf16ToUtf32(&src, c.src.data() + c.src.size(), &dst, target + 2, c.mode);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(std::vector<std::uint32_t>(target, dst), c.out);
        EXPECT_EQ(static_cast<std::size_t>(src - c.src.data()), c.consumed);
    }
}

// In lenient mode, D800 followed by 'x' is encoded on its own as ED A0 80. A high surrogate at the
// end still returns 1 but keeps the bytes already written. DBFF DFFF is the highest pair and gives
// F4 8F BF BF.
TEST(CodeConverter, Utf16ToUtf8) {
    struct Case {
        std::u16string src;
        int mode;
        int status;
        Bytes out;
    } cases[] = {
        {u"\x4E00", CCodeConverter::kLenient, 0, {0xE4, 0xB8, 0x80}},
        {u"\xD840\xDC00", CCodeConverter::kLenient, 0, {0xF0, 0xA0, 0x80, 0x80}},
        {u"\xD800", CCodeConverter::kStrict, 1, {}},
        {u"\xD800x", CCodeConverter::kLenient, 0, {0xED, 0xA0, 0x80, 'x'}},
        {u"\x0041\xD800", CCodeConverter::kLenient, 1, {0x41}},
        {u"a\xDC00", CCodeConverter::kStrict, 3, {'a'}},
        {u"\x00E9\x07FF", CCodeConverter::kLenient, 0, {0xC3, 0xA9, 0xDF, 0xBF}},
        {u"\xDBFF\xDFFF", CCodeConverter::kLenient, 0, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(CCodeConverter::Utf16ToUtf8(c.src, out, c.mode), c.status);
        EXPECT_EQ(out, c.out);
    }
}

// Output is appended, not cleared: the second call adds 0x41 after the three bytes of U+4E00.
TEST(CodeConverter, Utf16ToUtf8Appends) {
    Bytes out;
    CCodeConverter::Utf16ToUtf8(u"\x4E00", out, CCodeConverter::kLenient);
    CCodeConverter::Utf16ToUtf8(u"A", out, CCodeConverter::kLenient);
    EXPECT_EQ(out, (Bytes{0xE4, 0xB8, 0x80, 0x41}));
}

}  // namespace
