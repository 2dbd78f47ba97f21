// Damage to a built data set is said, naming the file: a file cut short is
// refused at open, a changed byte is found by the whole check (and at open
// in the small files), and a set built before manifests existed is still
// read, checked against what its headers imply.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

#include "build_helpers.h"
#include "platform/file.h"
#include "search/data_set_check.h"
#include "search/index.h"
#include "search/notifier.h"
#include "store/data_set_files.h"
#include "store/data_set_manifest.h"
#include "store/text_part.h"
#include "testlib/temp_dir.h"

using nlohmann::json;
using namespace buildtest;
namespace fs = std::filesystem;

namespace {

std::string Source() {
    json pages = json::array();
    for (int i = 0; i < 30; ++i)
        pages.push_back({{"title", "t"}, {"body", {{{"paragraph", {"明月之" + std::to_string(i), {{"note", "注學"}}}}}}}});
    return json{{"categories",
                 {{{"name", "部"}, {"books", {{{"name", "書"}, {"volumes", {{{"name", "卷"}, {"pages", pages}}}}}}}}}}}
        .dump();
}

void Build(const fs::path& out) {
    VariantGroups groups;
    std::string error;
    ASSERT_TRUE(BuildVariantGroups("U+5B66\tkTraditionalVariant\tU+5B78\n", "v.txt", &groups, &error));
    BuildOptions options;
    options.pairMinOccurrences = 1;  // pair lists of every pair, so that each pair file holds lists
    BuildResult result = BuildJson(Source(), out, groups, options);
    ASSERT_TRUE(result.ok) << result.error;
}

// The failure of opening file set `fileSet`; empty when it opens.
OpenFailure OpenFailureOf(const fs::path& folder, int fileSet) {
    const UserNotifier previous = SetUserNotifier([](const std::u16string&) {});
    CIndex index;
    OpenFailure failure;
    if (!index.Open(folder.u16string(), u"Index", fileSet)) failure = index.GetOpenFailure();
    SetUserNotifier(previous);
    return failure;
}

// Which file sets read `name` at open.
std::vector<int> SetsReading(const std::string& name) {
    if (name.rfind("Index_content-", 0) == 0) return {FileSetOf(TextPart::kMainText)};
    if (name.rfind("Index_desc-", 0) == 0) return {FileSetOf(TextPart::kAnnotations)};
    if (name.rfind("Index-idx", 0) == 0 || name.rfind("Index-pair", 0) == 0) return {FileSetOf(TextPart::kFullText)};
    return {FileSetOf(TextPart::kFullText), FileSetOf(TextPart::kMainText), FileSetOf(TextPart::kAnnotations)};
}

// `text` without the line that names `name`.
std::string DropLine(std::string text, const std::string& name) {
    const std::size_t at = text.find("\n" + name + " ");
    if (at != std::string::npos) text.erase(at + 1, text.find('\n', at + 1) - at);
    return text;
}

std::vector<std::string> AllFiles() {
    std::vector<std::string> names(kDataSetFileNames.begin(), kDataSetFileNames.end());
    names.emplace_back(kManifestName);
    return names;
}

void Rewrite(const fs::path& path, const std::function<void(std::string&)>& change) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    change(bytes);
    fs::remove(path);  // a new file: the old one may still be mapped
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(DataSetDamage, AWholeSetPassesEveryCheck) {
    testlib::TempDir dir;
    Build(dir.Path());
    for (int fileSet : {0, 1, 2}) EXPECT_TRUE(OpenFailureOf(dir.Path(), fileSet).empty()) << fileSet;
    const DataSetCheck check = CheckDataSet(dir.Path());
    EXPECT_TRUE(check.hasManifest);
    EXPECT_TRUE(check.failures.empty());
}

// Every file cut to half its size: refused at open by every file set that
// reads it, and found by the whole check, naming the file.
TEST(DataSetDamage, ACutFileIsRefusedAtOpenAndNamed) {
    for (const std::string& name : AllFiles()) {
        SCOPED_TRACE(name);
        testlib::TempDir dir;
        Build(dir.Path());
        Rewrite(dir.Path() / name, [](std::string& bytes) { bytes.resize(bytes.size() / 2); });
        const std::vector<int> sets =
            name == kManifestName ? std::vector<int>{0, 1, 2} : SetsReading(name);
        for (int fileSet : sets) EXPECT_EQ(OpenFailureOf(dir.Path(), fileSet).file, dir.Path() / name) << fileSet;
        const DataSetCheck check = CheckDataSet(dir.Path());
        ASSERT_FALSE(check.failures.empty());
        EXPECT_EQ(check.failures[0].file, dir.Path() / name);
    }
}

// One byte changed in the middle of a file: the whole check names it; the
// small files are checked at open too.
TEST(DataSetDamage, AChangedByteIsFoundAndNamed) {
    for (const std::string& name : AllFiles()) {
        SCOPED_TRACE(name);
        testlib::TempDir dir;
        Build(dir.Path());
        const std::uint64_t size = fs::file_size(dir.Path() / name);
        // The manifest's middle is a digit of a size or checksum: it then
        // names the file whose entry no longer fits.
        Rewrite(dir.Path() / name, [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x01; });
        const DataSetCheck check = CheckDataSet(dir.Path());
        ASSERT_FALSE(check.failures.empty());
        if (name == kManifestName) continue;
        EXPECT_EQ(check.failures[0].file, dir.Path() / name);
        if (size <= CDataSetFiles::kChecksumAtOpenLimit) {
            for (int fileSet : SetsReading(name)) EXPECT_EQ(OpenFailureOf(dir.Path(), fileSet).file, dir.Path() / name);
        }
    }
}

// A set from before manifests still opens; a cut postings or content file
// is still refused, from what the headers say.
TEST(DataSetDamage, ASetWithoutManifestIsCheckedByItsHeaders) {
    testlib::TempDir dir;
    Build(dir.Path());
    fs::remove(dir.Path() / kManifestName);
    fs::remove(dir.Path() / kLockName);
    EXPECT_TRUE(OpenFailureOf(dir.Path(), 0).empty());
    const DataSetCheck check = CheckDataSet(dir.Path());
    EXPECT_FALSE(check.hasManifest);
    EXPECT_TRUE(check.failures.empty());
    for (const char* name : {"Index-idx.m", "Index-fl.cnt"}) {
        SCOPED_TRACE(name);
        testlib::TempDir cut;
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::copy(entry.path(), cut.Path() / entry.path().filename());
        Rewrite(cut.Path() / name, [](std::string& bytes) { bytes.resize(bytes.size() - 1); });
        EXPECT_EQ(OpenFailureOf(cut.Path(), 0).file, cut.Path() / name);
        EXPECT_EQ(CheckDataSet(cut.Path()).failures.size(), 1u);
    }
}

// A set built before there were pair lists: a manifest without any of the
// six, and no such files. Its words are searched by their characters.
TEST(DataSetDamage, ASetWithoutPairListsOpens) {
    testlib::TempDir dir;
    Build(dir.Path());
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / kManifestName, text));
    for (std::size_t i = kRequiredFileCount; i < kDataSetFileNames.size(); ++i) {
        text = DropLine(text, kDataSetFileNames[i]);
        fs::remove(dir.Path() / kDataSetFileNames[i]);
    }
    dir.Write(kManifestName, text);
    for (int fileSet : {0, 1, 2}) EXPECT_TRUE(OpenFailureOf(dir.Path(), fileSet).empty()) << fileSet;
    EXPECT_TRUE(CheckDataSet(dir.Path()).failures.empty());
}

// A manifest that is not one is refused, naming it: each row changes the
// builder's own manifest.
TEST(DataSetDamage, ADamagedManifestIsRefused) {
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string text) {
            const std::size_t at = text.find(from);
            return at == std::string::npos ? std::string("not found") : text.replace(at, from.size(), to);
        };
    };
    const struct {
        const char* what;
        std::function<std::string(std::string)> change;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"a version of no program yet", replace("data set 1", "data set 3")},
        {"no generation", replace("generation ", "generation x")},
        {"a file twice", replace("yitizi.txt", "dwtk.dir")},
        {"a file missing", [](std::string text) { return text.substr(0, text.rfind("yitizi.txt")); }},
        {"a name of no set file", replace("yitizi.txt", "../yitizi.txt")},
        {"one pair file missing", [](std::string text) { return DropLine(text, "Index_desc-pair.m"); }},
        {"lower-case checksum", [](std::string text) {
             const std::size_t at = text.find_first_of("ABCDEF", text.find("Index-fl.h"));
             text[at] = static_cast<char>(text[at] - 'A' + 'a');
             return text;
         }},
        {"CR LF lines", replace("\n", "\r\n")},
        {"no LF at the end", [](std::string text) { return text.substr(0, text.size() - 1); }},
        {"a size beyond 64 bits", replace("Index-fl.h ", "Index-fl.h 99999999999999999999")},
        {"too large", [](std::string text) { return text + std::string(5000, '\n'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testlib::TempDir dir;
        Build(dir.Path());
        std::string text;
        ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / kManifestName, text));
        dir.Write(kManifestName, c.change(text));
        EXPECT_EQ(OpenFailureOf(dir.Path(), 0).file, dir.Path() / kManifestName);
    }
}

}  // namespace
