#include "platform/coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Coding, LittleEndianFields) {
    std::uint8_t bytes[6] = {};
    coding::PutLE32(bytes, 0x12345678);
    coding::PutLE16(bytes + 4, 0xABCD);
    EXPECT_EQ(Bytes(bytes, bytes + 6), (Bytes{0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ(coding::GetLE32(bytes), 0x12345678u);
    EXPECT_EQ(coding::GetLE16(bytes + 4), 0xABCDu);
    // High bits survive (no sign extension on the way back).
    const std::uint8_t top[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(coding::GetLE32(top), 0xFFFFFFFFu);
    EXPECT_EQ(coding::GetLE16(top), 0xFFFFu);
}

// Each length boundary, written by both Put forms and read back by the
// bounded reader; every shorter limit cuts the number off.
TEST(Coding, NumbersAtTheirLengthBoundaries) {
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},           {127, {0x7F}},         {128, {0x80, 0x80}},
        {16383, {0xBF, 0xFF}}, {16384, {0xC0, 0x40, 0x00}}, {coding::kMaxNumber, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Bytes appended = {0xEE};  // what the vector already held stays
        coding::PutNumber(appended, c.value);
        EXPECT_EQ(Bytes(appended.begin() + 1, appended.end()), c.bytes);
        EXPECT_EQ(appended.front(), 0xEE);

        std::uint8_t raw[coding::kMaxNumberLength] = {};
        EXPECT_EQ(coding::PutNumber(raw, c.value) - raw, static_cast<std::ptrdiff_t>(c.bytes.size()));
        EXPECT_EQ(coding::NumberLength(c.value), c.bytes.size());
        EXPECT_EQ(coding::NumberLengthFromFirstByte(c.bytes[0]), c.bytes.size());

        for (std::size_t limit = 0; limit <= c.bytes.size(); ++limit) {
            std::uint32_t value = 0xDEAD;
            const std::uint8_t* end = coding::GetNumber(c.bytes.data(), c.bytes.data() + limit, &value);
            if (limit < c.bytes.size()) {
                EXPECT_EQ(end, nullptr) << "limit " << limit;
                EXPECT_EQ(value, 0xDEADu);
            } else {
                EXPECT_EQ(end, c.bytes.data() + c.bytes.size());
                EXPECT_EQ(value, c.value);
            }
        }
    }
}

// Longer forms than needed are read as written (the reader does not insist
// on the shortest form).
TEST(Coding, LongFormsDecode) {
    EXPECT_EQ(coding::NumberFromBytes(0x80, 0x05, 0x00), 5u);
    EXPECT_EQ(coding::NumberFromBytes(0xC0, 0x00, 0x05), 5u);
    EXPECT_EQ(coding::NumberFromBytes(0x05, 0xFF, 0xFF), 5u);  // unused bytes ignored
}

}  // namespace
