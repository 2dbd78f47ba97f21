// CRC-32C against its published check values, and extension in pieces as
// the builder and --verify use it (a file read a chunk at a time).
#include <gtest/gtest.h>

#include <string>

#include "platform/crc32c.h"
#include "platform/file_lock.h"
#include "testlib/temp_dir.h"

namespace {

TEST(Crc32c, CheckValues) {
    const struct {
        std::string data;
        std::uint32_t crc;
    } cases[] = {
        {"", 0},
        {"123456789", 0xE3069283u},
        {std::string(32, '\0'), 0x8A9136AAu},
        {std::string(32, '\xFF'), 0x62A8AB43u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Crc32c(0, c.data.data(), c.data.size()), c.crc) << c.data.size();
        // Any split gives the same result: the 8-byte loop and the byte loop
        // meet at every offset.
        for (std::size_t split = 0; split <= c.data.size(); ++split) {
            const std::uint32_t first = platform::Crc32c(0, c.data.data(), split);
            EXPECT_EQ(platform::Crc32c(first, c.data.data() + split, c.data.size() - split), c.crc) << split;
        }
    }
}

// Two opens of one lock file behave as two processes would: shared with
// shared, but exclusive with neither; closing lets go.
TEST(FileLock, SharedAndExclusive) {
    testlib::TempDir dir;
    const auto path = dir.Path() / "lock";
    platform::FileLock a, b;
    EXPECT_FALSE(a.Open(path, false));  // none yet
    ASSERT_TRUE(a.Open(path, true));
    ASSERT_TRUE(b.Open(path, false));
    using Mode = platform::FileLock::Mode;
    EXPECT_TRUE(a.Lock(Mode::kShared, 1));
    EXPECT_TRUE(b.Lock(Mode::kShared, 1));
    EXPECT_FALSE(b.Lock(Mode::kExclusive, 2));
    a.Close();
    EXPECT_TRUE(b.Lock(Mode::kExclusive, 1));
    ASSERT_TRUE(a.Open(path, false));
    EXPECT_FALSE(a.Lock(Mode::kShared, 1));
    b.Unlock();
    EXPECT_TRUE(a.Lock(Mode::kShared, 1));
}

}  // namespace
