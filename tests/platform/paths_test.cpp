/*
 * Checks where program files, documents and per-user folders are found, using throwaway folder
 * trees and environments. Program files are looked for beside the executable before
 * share/vellumine, and documents before share/doc/vellumine. The data folder moves to share only
 * when the file Index-idx.h is there but not beside the executable. User folders follow the XDG
 * variables and fall back on the home folder. An old profile file is moved only into a place that
 * is still free. Tree lays out bin and share under one temporary root, and Env stands in for the
 * process environment.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "testlib/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An installed tree in a temporary folder: the executable's folder bin/ and
// the shared files' folder share/vellumine/, each holding the files named.
struct Tree {
    // root must be declared first: bin and share are built from its path, and members are
    // initialized in declaration order.
    testlib::TempDir root;
    fs::path bin = root.Path() / "bin";
    fs::path share = root.Path() / "share" / "vellumine";

    // Both folders are always created, even for empty lists, so every case starts with an existing
    // share/vellumine.
    Tree(const std::vector<const char*>& inBin, const std::vector<const char*>& inShare) {
        Fill(bin, inBin);
        Fill(share, inShare);
    }
    // create_directories also makes the missing parents. Each name becomes a regular file holding
    // "x", closed at the end of the statement.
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
    // Each case gets a fresh tree, so no file from one case is seen by the next.
    for (const auto& c : cases) {
        Tree tree(c.inBin, c.inShare);
        EXPECT_EQ(platform::DefaultDataDir(tree.bin), c.expectShare ? tree.share : tree.bin)
            << c.what;
    }
    Tree none({}, {});
    // Without any share folder the executable's folder is still chosen.
    fs::remove_all(none.root.Path() / "share");
    EXPECT_EQ(platform::DefaultDataDir(none.bin), none.bin) << "no share folder";
    // A folder named Index-idx.h in share does not count, so the marker has to be a file.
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
        // Searched from the executable's folder, so in the "in both" case the copy in bin wins
        // over the one in share.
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
    // With a trailing slash the first entry keeps the slash, yet share is still found at
    // /opt/v/share/vellumine beside bin.
    EXPECT_EQ(platform::ProgramFileDirs("/opt/v/bin"),
              (std::vector<fs::path>{"/opt/v/bin", "/opt/v/share/vellumine"}));
    EXPECT_EQ(platform::ProgramFileDirs("/opt/v/bin/"),
              (std::vector<fs::path>{"/opt/v/bin/", "/opt/v/share/vellumine"}));
}

TEST(ProgramFiles, FindProgramDocLooksBesideTheExecutableThenInShareDoc) {
    struct Case {
        const char* what;
        bool inBin, inShareDoc, inShareData;
        int expected;  // 0 none, 1 bin, 2 share/doc/vellumine
    } cases[] = {
        {"build folder: the README copied beside the executable", true, false, false, 1},
        {"installed", false, true, false, 2},
        {"in both", true, true, false, 1},
        {"only the sample collection's README in share/vellumine", false, false, true, 0},
    };
    for (const auto& c : cases) {
        Tree tree({}, {});
        // The doc folder exists in every case, so only the presence of each README varies.
        const fs::path doc = tree.root.Path() / "share" / "doc" / "vellumine";
        fs::create_directories(doc);
        if (c.inBin) std::ofstream(tree.bin / "README.md") << "x";
        if (c.inShareDoc) std::ofstream(doc / "README.md") << "x";
        // share/vellumine holds data, not documents, so a README there alone gives no result.
        if (c.inShareData) std::ofstream(tree.share / "README.md") << "x";
        const auto found = platform::FindProgramDoc("README.md", tree.bin);
        if (c.expected == 0) {
            EXPECT_FALSE(found) << c.what;
        } else {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(*found, (c.expected == 1 ? tree.bin : doc) / "README.md") << c.what;
        }
    }
    EXPECT_EQ(platform::ProgramDocDirs("/opt/v/bin"),
              (std::vector<fs::path>{"/opt/v/bin", "/opt/v/share/doc/vellumine"}));
}

// An environment of the test's own: unset unless named.
platform::EnvReader Env(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the returned c_str pointers stay valid as long as the
    // reader lives. A name the map lacks reads as unset (nullptr).
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

TEST(UserFolders, FollowTheXdgVariablesElseTheHome) {
    using platform::UserFolder;
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        UserFolder kind;
        fs::path expected;
    } cases[] = {
        {"config from its variable", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/x/conf"}}, UserFolder::kConfig, "/x/conf"},
        {"cache from its variable", {{"HOME", "/h"}, {"XDG_CACHE_HOME", "/x/cache"}}, UserFolder::kCache, "/x/cache"},
        {"data from its variable", {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x/data"}}, UserFolder::kData, "/x/data"},
        {"config unset", {{"HOME", "/h"}}, UserFolder::kConfig, "/h/.config"},
        {"cache unset", {{"HOME", "/h"}}, UserFolder::kCache, "/h/.cache"},
        {"data unset", {{"HOME", "/h"}}, UserFolder::kData, "/h/.local/share"},
        {"another kind's variable", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/x"}}, UserFolder::kCache, "/h/.cache"},
        {"empty variable", {{"HOME", "/h"}, {"XDG_CACHE_HOME", ""}}, UserFolder::kCache, "/h/.cache"},
        {"relative variable ignored", {{"HOME", "/h"}, {"XDG_CACHE_HOME", "cache"}}, UserFolder::kCache, "/h/.cache"},
        {"variable without a home", {{"XDG_DATA_HOME", "/x/data"}}, UserFolder::kData, "/x/data"},
        {"no home, no variable", {}, UserFolder::kCache, ""},
        {"empty home", {{"HOME", ""}}, UserFolder::kConfig, ""},
    };
    // An empty, unset or relative XDG variable falls back on HOME plus the kind's default. With no
    // usable HOME either, the result is an empty path, as in the last two cases.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::XdgBaseDir(c.kind, Env(c.env)), c.expected) << c.what;
        // UserDir appends "vellumine" to the base, so HOME=/h with kCache gives
        // /h/.cache/vellumine. An empty base stays empty instead of becoming a relative
        // "vellumine".
        EXPECT_EQ(platform::UserDir(c.kind, Env(c.env)), c.expected.empty() ? c.expected : c.expected / "vellumine")
            << c.what;
    }
}

std::string Contents(const fs::path& file) {
    // Opened in binary mode and copied through rdbuf, so the contents come back byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UserFolders, MoveOldFileMovesOnlyIntoAFreePlace) {
    struct Case {
        const char* what;
        bool oldThere, newThere;
        bool moved;
        const char* newContents;  // afterwards; null: no file
        bool oldStays;
    } cases[] = {
        {"old only: moved, its folders made", true, false, true, "old", false},
        {"both: the new one kept, the old one left", true, true, false, "new", true},
        {"new only", false, true, false, "new", false},
        {"neither", false, false, false, nullptr, false},
    };
    for (const auto& c : cases) {
        testlib::TempDir dir;
        // The new place is two folders deep under a fresh root, so the first case checks that the
        // move creates config/vellumine.
        const fs::path from = dir.Path() / ".Vellumine";
        const fs::path to = dir.Path() / "config" / "vellumine" / "vellumine.conf";
        if (c.oldThere) std::ofstream(from) << "old";
        if (c.newThere) {
            fs::create_directories(to.parent_path());
            std::ofstream(to) << "new";
        }
        // The return value is true only when a file was moved. Afterwards the new file, if any,
        // must hold the expected contents.
        EXPECT_EQ(platform::MoveOldFile(from, to), c.moved) << c.what;
        if (c.newContents) {
            EXPECT_EQ(Contents(to), c.newContents) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(to)) << c.what;
        }
        EXPECT_EQ(fs::exists(from), c.oldStays) << c.what;
    }
    testlib::TempDir dir;
    fs::create_directories(dir.Path() / ".Vellumine");
    // A folder at the old path is not moved, and nothing is created at the new path.
    EXPECT_FALSE(platform::MoveOldFile(dir.Path() / ".Vellumine", dir.Path() / "new.conf")) << "a folder is no profile";
    EXPECT_FALSE(fs::exists(dir.Path() / "new.conf"));
}

}  // namespace
