/*
 * Maps files whole and reads them at offsets. An empty file still opens with size zero, while a
 * missing path, a folder, a read running past the end and a read after Close all fail.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "testlib/temp_dir.h"

namespace {

TEST(MappedFile, MapsWholeFileAndEmptyFile) {
    testlib::TempDir dir;
    dir.Write("a", std::string_view("hello"));
    dir.Write("empty", std::string_view());
    platform::MappedFile m;
    ASSERT_TRUE(m.Open(dir.Path() / "a"));
    ASSERT_EQ(m.Size(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), 5), "hello");
    ASSERT_TRUE(m.Open(dir.Path() / "empty"));
    EXPECT_TRUE(m.IsOpen());
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_FALSE(m.Open(dir.Path() / "missing"));
    EXPECT_FALSE(m.IsOpen());
    EXPECT_FALSE(m.Open(dir.Path()));  // a folder is not a file
}

TEST(ReadOnlyFile, ReadAtFailsPastTheEnd) {
    testlib::TempDir dir;
    dir.Write("a", std::string_view("0123456789"));
    platform::ReadOnlyFile f;
    ASSERT_TRUE(f.Open(dir.Path() / "a"));
    char buf[4];
    EXPECT_TRUE(f.ReadAt(6, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "6789");
    // Offset 7 with 4 bytes would need bytes 7 to 10 of a ten-byte file, so the read fails.
    EXPECT_FALSE(f.ReadAt(7, buf, 4));
    EXPECT_FALSE(f.ReadAt(1ull << 40, buf, 1));
    f.Close();
    EXPECT_FALSE(f.ReadAt(0, buf, 1));
}

}  // namespace
