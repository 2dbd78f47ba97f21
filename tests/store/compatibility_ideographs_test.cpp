#include "store/compatibility_ideographs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(UnifiedIdeographOf, FoldsCompatibilityIdeographsOnly) {
    struct Case {
        std::uint32_t codePoint, unified;
    } cases[] = {
        {0xF900, 0x8C48},                      // first of the block
        {0xF9D1, 0x516D},                      // 六
        {0xFAD9, 0x9F8E},                      // last with a decomposition
        {0xFA0E, 0xFA0E},                      // a unified ideograph inside the block
        {0xFA29, 0xFA29},                      // the last of those
        {0xFADA, 0xFADA},                      // unassigned
        {0x2F800, 0x4E3D},                     // 丽, from the supplementary block to the basic one
        {0x2FA1D, 0x2A600},                    // last of the supplementary block
        {0x2FA1E, 0x2FA1E},                    // past it
        {0x516D, 0x516D},                      // the unified forms themselves
        {0x8C48, 0x8C48},   {0xF8FF, 0xF8FF},  // just below the block
        {0xFB00, 0xFB00},                      // just above it
        {u'*', u'*'},       {0xFF0A, 0xFF0A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnifiedIdeographOf(c.codePoint), c.unified) << std::hex << c.codePoint;
}

// Every code point of the two blocks against the character data the table
// was made from, where the system has it: a table left behind by a newer
// Unicode version shows here.
TEST(UnifiedIdeographOf, AgreesWithUnicodeData) {
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    if (!data)
        GTEST_SKIP() << "no /usr/share/unicode/UnicodeData.txt (Debian package unicode-data)";
    std::vector<std::uint32_t> expected(0x2FA20 - 0xF900);  // 0: no decomposition
    auto inBlocks = [](std::uint32_t c) {
        return (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
    };
    int folded = 0;
    for (std::string line; std::getline(data, line);) {
        const std::uint32_t c = std::stoul(line.substr(0, line.find(';')), nullptr, 16);
        if (!inBlocks(c)) continue;
        // The decomposition is field 5 (from 0).
        std::size_t at = 0;
        for (int field = 0; field < 5; ++field) at = line.find(';', at) + 1;
        const std::string decomposition = line.substr(at, line.find(';', at) - at);
        if (decomposition.empty()) continue;
        expected[c - 0xF900] = std::stoul(decomposition, nullptr, 16);
        ++folded;
    }
    EXPECT_GE(folded, 1002);
    for (std::uint32_t c = 0xF900; c <= 0x2FA1F; ++c) {
        if (!inBlocks(c)) continue;
        const std::uint32_t want = expected[c - 0xF900] ? expected[c - 0xF900] : c;
        EXPECT_EQ(UnifiedIdeographOf(c), want) << std::hex << c;
    }
}

}  // namespace
