#include "platform/paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testlib/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An installed tree in a temporary folder: the executable's folder bin/ and
// the shared files' folder share/vellumine/, each holding the files named.
struct Tree {
    testlib::TempDir root;
    fs::path bin = root.Path() / "bin";
    fs::path share = root.Path() / "share" / "vellumine";

    Tree(const std::vector<const char*>& inBin, const std::vector<const char*>& inShare) {
        Fill(bin, inBin);
        Fill(share, inShare);
    }
    static void Fill(const fs::path& dir, const std::vector<const char*>& names) {
        fs::create_directories(dir);
        for (const char* name : names) std::ofstream(dir / name) << "x";
    }
};

TEST(ProgramFiles, DefaultDataDirPrefersTheExecutablesFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> inBin, inShare;
        bool expectShare;
    } cases[] = {
        {"data set in both", {"Index-idx.h", "dwtk.dir"}, {"Index-idx.h", "dwtk.dir"}, false},
        {"data set beside the executable only", {"Index-idx.h"}, {}, false},
        {"data set in share only", {}, {"Index-idx.h", "dwtk.dir"}, true},
        {"other data files beside the executable, data set in share",
         {"dwtk.dir", "yitizi.txt"},
         {"Index-idx.h"},
         true},
        {"no data set anywhere", {"vellumine"}, {"main.svg"}, false},
    };
    for (const auto& c : cases) {
        Tree tree(c.inBin, c.inShare);
        EXPECT_EQ(platform::DefaultDataDir(tree.bin), c.expectShare ? tree.share : tree.bin)
            << c.what;
    }
    Tree none({}, {});
    fs::remove_all(none.root.Path() / "share");
    EXPECT_EQ(platform::DefaultDataDir(none.bin), none.bin) << "no share folder";
    fs::create_directories(none.share / "Index-idx.h");
    EXPECT_EQ(platform::DefaultDataDir(none.bin), none.bin) << "a folder named as the marker";
}

TEST(ProgramFiles, FindProgramFileLooksBesideTheExecutableThenInShare) {
    struct Case {
        const char* what;
        std::vector<const char*> inBin, inShare;
        int expected;  // 0 none, 1 bin, 2 share
    } cases[] = {
        {"beside the executable", {"main.svg"}, {}, 1},
        {"in share", {}, {"main.svg"}, 2},
        {"in both", {"main.svg"}, {"main.svg"}, 1},
        {"nowhere", {"other.svg"}, {"other.svg"}, 0},
    };
    for (const auto& c : cases) {
        Tree tree(c.inBin, c.inShare);
        const auto found = platform::FindProgramFile("main.svg", tree.bin);
        if (c.expected == 0) {
            EXPECT_FALSE(found) << c.what;
        } else {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(*found, (c.expected == 1 ? tree.bin : tree.share) / "main.svg") << c.what;
        }
    }
}

// The share folder is named without "..", so messages show a plain path.
TEST(ProgramFiles, ShareFolderIsRelativeToTheExecutable) {
    EXPECT_EQ(platform::ProgramFileDirs("/opt/v/bin"),
              (std::vector<fs::path>{"/opt/v/bin", "/opt/v/share/vellumine"}));
    EXPECT_EQ(platform::ProgramFileDirs("/opt/v/bin/"),
              (std::vector<fs::path>{"/opt/v/bin/", "/opt/v/share/vellumine"}));
}

}  // namespace
