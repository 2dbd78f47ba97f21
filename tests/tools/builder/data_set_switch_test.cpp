// A data set is replaced whole or not at all: the builder failed or killed
// at every step of writing and switching its files, stopped by signals,
// killed at random moments, and rebuilt in place while searched. A reader
// afterwards must see the old set or the new one, never a mix, and the next
// build must leave no build folder behind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstring>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "build_helpers.h"
#include "platform/file_lock.h"
#include "search/index.h"
#include "search/notifier.h"
#include "store/data_set_manifest.h"
#include "store/text_part.h"
#include "testlib/temp_dir.h"
#include "tools/builder/build_signals.h"
#include "tools/builder/json_source.h"

using nlohmann::json;
using namespace buildtest;
namespace fs = std::filesystem;

namespace {

const char kVariants[] = "U+5B66\tkTraditionalVariant\tU+5B78\n";  // 学 學

// Two collections that differ in every file: page count, texts, contents
// names, variant groups.
std::string Source(const std::string& name, int pages, const std::string& word) {
    json list = json::array();
    for (int i = 0; i < pages; ++i)
        list.push_back({{"title", "t" + std::to_string(i)},
                        {"body", {{{"paragraph", {word + "之學" + std::to_string(i), {{"note", "注" + word}}}}}}}});
    return json{{"categories",
                 {{{"name", name + "部"},
                   {"books", {{{"name", name + "書"}, {"volumes", {{{"name", "卷一"}, {"pages", list}}}}}}}}}}}
        .dump();
}

const std::string kOld = Source("甲", 3, "明月");
const std::string kNew = Source("乙", 40, "春風");

VariantGroups Groups(bool variants) {
    VariantGroups groups = NoVariantGroups();
    std::string error;
    if (variants) {
        EXPECT_TRUE(BuildVariantGroups(kVariants, "v.txt", &groups, &error)) << error;
    }
    return groups;
}

// What a reader sees through one open, in a few numbers that differ
// between the two sets: pages, pages found for each set's word and for 學
// with variants, and the first contents entry.
std::string Signature(const fs::path& folder) {
    const UserNotifier previous = SetUserNotifier([](const std::u16string&) {});
    std::string signature;
    CIndex index;
    if (index.Open(folder.u16string(), u"Index", FileSetOf(TextPart::kFullText))) {
        signature += std::to_string(index.GetPageCount()) + ";";
        for (std::u16string word : {u"明月", u"春風", u"学"})
            signature += std::to_string(index.SearchAnd(word, true)) + ",";
        CContents contents;
        signature += contents.Load(index.ContentsFile(), index.GetPageCount()) && contents.m_nRecordCount > 1
                         ? std::to_string(contents.m_records[1].name[0])
                         : "no contents";
    } else {
        signature = "unopened";
    }
    SetUserNotifier(previous);
    return signature;
}

bool Build(const std::string& source, const fs::path& out, bool variants, BuildOptions options = {}) {
    BuildResult result = BuildJson(source, out, Groups(variants), std::move(options));
    return result.ok;
}

// The set's own files with their bytes (the lock file aside, which a build
// creates and never changes).
std::map<std::string, std::string> SetFiles(const fs::path& folder) {
    auto files = Snapshot(folder);
    files.erase(kLockName);
    return files;
}

std::vector<std::string> BuildFolders(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(kBuildFolderPrefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

// The steps of a build of the new set over the old one, in order.
std::vector<std::string> Steps() {
    testlib::TempDir dir;
    EXPECT_TRUE(Build(kOld, dir.Path(), true));
    std::vector<std::string> steps;
    BuildOptions options;
    options.stepHook = [&](const std::string& step) {
        steps.push_back(step);
        return 0;
    };
    EXPECT_TRUE(Build(kNew, dir.Path(), false, options));
    return steps;
}

struct Fixture {
    testlib::TempDir dir;
    std::string oldSignature, newSignature;
    std::map<std::string, std::string> oldFiles;
    Fixture() {
        testlib::TempDir other;
        EXPECT_TRUE(Build(kNew, other.Path(), false));
        newSignature = Signature(other.Path());
        EXPECT_TRUE(Build(kOld, dir.Path(), true));
        oldSignature = Signature(dir.Path());
        oldFiles = SetFiles(dir.Path());
        EXPECT_NE(oldSignature, newSignature);
    }
};

// Runs the build of the new set in a child process with `hook`; the
// child's wait status.
int BuildInChild(const fs::path& out, const BuildStepHook& hook, bool signals = false) {
    const pid_t child = fork();
    if (child == 0) {
        BuildOptions options;
        options.threads = false;
        options.stepHook = hook;
        const VariantGroups groups = Groups(false);  // the writer keeps a reference
        CCollectionWriter writer(groups, options);
        std::string error;
        bool ok = writer.Begin(out, &error);
        if (ok && signals) RemoveOnSignal(writer.BuildDir());
        ok = ok && BuildFromJsonText(kNew, "src.json", writer, &error) && writer.Finish(&error);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(DataSetSwitch, StepsCoverEveryFileAndTheSwitch) {
    const std::vector<std::string> steps = Steps();
    const std::set<std::string> unique(steps.begin(), steps.end());
    EXPECT_EQ(unique.size(), steps.size());
    for (const char* name : kDataSetFileNames) {
        EXPECT_TRUE(unique.count(std::string("sync ") + name)) << name;
        EXPECT_TRUE(unique.count(std::string("rename ") + name)) << name;
    }
    for (const char* step : {"write manifest", "keep old files", "write switch record", "rename Index-manifest.txt",
                             "remove switch record"})
        EXPECT_TRUE(unique.count(step)) << step;
}

// A step that fails (as a full disk or an I/O error would make it) leaves
// the old set byte for byte and no build folder; only after the files are
// all in place may a step fail without failing the build, and then the new
// set is read.
TEST(DataSetSwitch, AFailedStepLeavesTheOldSetExactly) {
    Fixture f;
    for (const std::string& failing : Steps()) {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        const auto before = SetFiles(f.dir.Path());
        BuildOptions options;
        options.stepHook = [&](const std::string& step) { return step == failing ? EIO : 0; };
        if (Build(kNew, f.dir.Path(), false, options)) {
            EXPECT_TRUE(failing == "remove switch record" || failing == "sync target after switch");
            EXPECT_EQ(Signature(f.dir.Path()), f.newSignature);
            // The build folder is kept while the record names it; the next
            // build removes both.
            ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        } else {
            EXPECT_TRUE(SetFiles(f.dir.Path()) == before);
            EXPECT_EQ(Signature(f.dir.Path()), f.oldSignature);
        }
        EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
    }
}

// The builder killed before each step: the reader sees the old set before
// the switch record is written and the new one from then on; the next build
// finishes or drops what was left, and leaves no build folder.
TEST(DataSetSwitch, AKilledBuildLeavesOneWholeSet) {
    Fixture f;
    bool recorded = false;
    for (const std::string& killing : Steps()) {
        SCOPED_TRACE(killing);
        ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        const int status = BuildInChild(f.dir.Path(), [&](const std::string& step) {
            if (step == killing) _exit(9);
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
        // Killed before this step: the record is in place from here on.
        if (killing == "sync target after switch record") recorded = true;
        const std::string seen = Signature(f.dir.Path());
        EXPECT_EQ(seen, recorded ? f.newSignature : f.oldSignature);
        ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        EXPECT_EQ(Signature(f.dir.Path()), f.oldSignature);
        EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
    }
    EXPECT_TRUE(recorded);
}

// Killed with SIGKILL at moments of a seeded random choice, mostly inside
// the switch.
TEST(DataSetSwitch, KilledAtRandomMomentsLeavesOneWholeSet) {
    Fixture f;
    std::mt19937 random(20);
    for (int round = 0; round < 6; ++round) {
        const int delayUs = std::uniform_int_distribution<int>(0, 30000)(random);
        SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
        ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        const pid_t child = fork();
        if (child == 0) {
            BuildOptions options;
            options.threads = false;
            _exit(Build(kNew, f.dir.Path(), false, options) ? 0 : 1);
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string seen = Signature(f.dir.Path());
        EXPECT_TRUE(seen == f.oldSignature || seen == f.newSignature) << seen;
        ASSERT_TRUE(Build(kNew, f.dir.Path(), false));
        EXPECT_EQ(Signature(f.dir.Path()), f.newSignature);
        EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
    }
}

// SIGTERM while the files are written removes the build folder and leaves
// the old set; during the switch it waits until the new set is in place.
TEST(DataSetSwitch, StopSignalsCleanUpOrWaitForTheSwitch) {
    Fixture f;
    const struct {
        const char* step;
        bool newSet;
    } cases[] = {{"sync Index-fl.cnt", false}, {"write manifest", false}, {"rename Index-idx.m", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(Build(kOld, f.dir.Path(), true));
        const int status = BuildInChild(
            f.dir.Path(),
            [&](const std::string& step) {
                if (step == c.step) raise(SIGTERM);
                return 0;
            },
            true);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
        EXPECT_EQ(Signature(f.dir.Path()), c.newSet ? f.newSignature : f.oldSignature);
    }
}

// A build removes the folders of builders that are gone, and nothing else:
// not a running builder's, not a folder without our owner file, not a
// user's file of a similar name.
TEST(DataSetSwitch, OnlyDeadBuildersFoldersAreRemoved) {
    testlib::TempDir dir;
    auto makeFolder = [&](const std::string& name, bool owner) {
        fs::create_directory(dir.Path() / name);
        dir.Write(name + "/Index-fl.cnt", "x");
        if (owner) dir.Write(name + "/" + CDataSetSwitch::kOwnerName, "");
    };
    makeFolder(".vellumine-build-3", true);   // dead: owner file, nobody holds it
    makeFolder(".vellumine-build-4", true);   // alive: held below
    makeFolder(".vellumine-build-5", false);  // not ours to judge
    makeFolder(".vellumine-build-x", true);   // not one of our names
    dir.Write(".vellumine-build-6", "a user's file");
    platform::FileLock alive;
    ASSERT_TRUE(alive.Open(dir.Path() / ".vellumine-build-4" / CDataSetSwitch::kOwnerName, false));
    ASSERT_TRUE(alive.Lock(platform::FileLock::Mode::kExclusive, 1));
    ASSERT_TRUE(Build(kOld, dir.Path(), true));
    const std::vector<std::string> left = BuildFolders(dir.Path());
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
              (std::set<std::string>{".vellumine-build-4", ".vellumine-build-5", ".vellumine-build-x",
                                     ".vellumine-build-6"}));
}

// A disk that fills up (here: a limit on the size of any file the build
// writes) fails the build with the file's name and the system's reason,
// and leaves the old set and no build folder.
TEST(DataSetSwitch, AFullDiskNamesTheFileAndTheReason) {
    Fixture f;
    const struct {
        rlim_t limit;
        const char* file;
    } cases[] = {{1000, "Index-fl.cnt"}, {12000, "Index-idx.m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG
            BuildOptions options;
            options.threads = false;
            BuildResult result = BuildJson(kNew, f.dir.Path(), Groups(false), options);
            if (write(pipeEnds[1], result.error.data(), result.error.size()) < 0) _exit(2);
            _exit(result.ok ? 0 : 1);
        }
        close(pipeEnds[1]);
        std::string message;
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(message.find(std::string(c.file) + ": write failed: " + std::strerror(EFBIG)), std::string::npos)
            << message;
        EXPECT_TRUE(SetFiles(f.dir.Path()) == f.oldFiles);
        EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
    }
}

// Something in the way of a rename is found before anything is replaced.
TEST(DataSetSwitch, AFolderInTheWayReplacesNothing) {
    Fixture f;
    fs::remove(f.dir.Path() / "yitizi.txt");
    fs::create_directory(f.dir.Path() / "yitizi.txt");
    BuildResult result = BuildJson(kNew, f.dir.Path(), Groups(false));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("yitizi.txt: is in the way"), std::string::npos) << result.error;
    auto files = SetFiles(f.dir.Path());
    files.erase("yitizi.txt");
    auto old = f.oldFiles;
    old.erase("yitizi.txt");
    EXPECT_TRUE(files == old);
    EXPECT_TRUE(BuildFolders(f.dir.Path()).empty());
}

// Searches in this process while a child rebuilds the folder in place again
// and again, switching between the two sets: every answer is one of the
// two sets' own.
TEST(DataSetSwitch, SearchesDuringRebuildsGetWholeAnswers) {
    Fixture f;
    const pid_t child = fork();
    if (child == 0) {
        bool ok = true;
        for (int i = 0; i < 12 && ok; ++i) {
            BuildOptions options;
            options.threads = false;
            ok = Build(i % 2 ? kOld : kNew, f.dir.Path(), i % 2 == 1, options);
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0, searches = 0, oldSeen = 0, newSeen = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        const std::string seen = Signature(f.dir.Path());
        ++searches;
        if (seen == f.oldSignature) ++oldSeen;
        else if (seen == f.newSignature) ++newSeen;
        else ADD_FAILURE() << "a mixed answer: " << seen;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(searches, 0);
    EXPECT_EQ(Signature(f.dir.Path()), f.oldSignature);
    std::printf("%d searches: %d of the old set, %d of the new\n", searches, oldSeen, newSeen);
}

}  // namespace
