// Builds small collections and reads them back through the engine: the
// stored pages, every posting list of the three file sets, the contents
// records and the variant file; then the format limits, each refused
// without touching the data set already in place.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "build_helpers.h"
#include "platform/file.h"
#include "search/code_converter.h"
#include "search/contents.h"
#include "search/data_set_check.h"
#include "search/index.h"
#include "search/posting_format.h"
#include "search/result_rows.h"
#include "store/text_characters.h"
#include "store/text_part.h"
#include "testlib/temp_dir.h"
#include "tools/builder/page_html.h"

using nlohmann::json;
using namespace buildtest;

namespace {

const char kVariants[] =
    "# test data in the Unihan format\n"
    "U+5B66\tkTraditionalVariant\tU+5B78\n"  // 学 學
    "U+56FD\tkTraditionalVariant\tU+570B\n"  // 国 國
    "U+9580\tkSimplifiedVariant\tU+95E8\n";  // 門 门

VariantGroups TestGroups() {
    VariantGroups groups;
    std::string error;
    EXPECT_TRUE(BuildVariantGroups(kVariants, "variants.txt", &groups, &error)) << error;
    return groups;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Main text, headings, annotations with markup-like characters, characters
// without an ID, a supplementary-plane character, odd and even page
// numbers, an empty page and an empty volume; then a volume long enough for
// lists that span several blocks, a variant group that gets its second
// member late, and a position that needs three bytes.
json RoundTripSource() {
    json longVolume = json::array();
    for (int i = 0; i < 300; ++i) {
        std::string text = Repeat("學", 40) + Repeat("之", 160) + "國" + (i >= 250 ? "学" : "");
        longVolume.push_back({{"title", "p" + std::to_string(i)}, {"body", {text}}});
    }
    longVolume.push_back({{"body", {Repeat("之", 16400) + "國"}}});
    return {
        {"categories",
         {{{"name", "經部"},
           {"books",
            {{{"name", "甲書"},
              {"volumes",
               {{{"name", "卷一"},
                 {"pages",
                  {{{"title", "A & <B> \"c\""},
                    {"body",
                     {{{"heading", "學而"}},
                      {{"paragraph",
                        {"子曰：學而時習之，", {{"note", "注 x&y<z> 学"}}, "不亦說乎"}}},
                      "ABC 𠀀 國 門"}}},
                   {{"title", "B"}, {"body", {"国學 學學"}}}}}},
                {{"name", "卷二"},
                 {"firstPage", 4},
                 {"pages",
                  {{{"title", "C"}, {"body", {{{"paragraph", {{{"note", "門门"}}}}}}}},
                   {{"title", "D"}, {"body", json::array()}}}}},
                {{"name", "空"}, {"pages", json::array()}}}}}}}},
          {{"name", "集部"},
           {"books",
            {{{"name", Repeat("x", 98) + "𠀀yz"},
              {"volumes", {{{"name", "長"}, {"pages", longVolume}}}}}}}}}}};
}

// The lists the index must hold, computed from the source alone: per file
// set, per ID, the pages and positions of its characters; a group's list is
// the union of its members'.
std::map<std::uint32_t, PostingList> ExpectedLists(const json& source, int fileSet,
                                                   const VariantGroups& groups) {
    std::map<std::uint32_t, PostingList> lists;
    std::uint32_t page = 0;
    for (const json& category : source["categories"])
        for (const json& book : category["books"])
            for (const json& volume : book["volumes"])
                for (const json& p : volume["pages"]) {
                    std::string text;
                    auto add = [&](const std::string& run, bool note) {
                        if (fileSet == FileSetOf(TextPart::kFullText) ||
                            (fileSet == FileSetOf(TextPart::kAnnotations)) == note)
                            text += run;
                    };
                    for (const json& block : p["body"]) {
                        const json& runs = block.is_string() ? block : block.begin().value();
                        if (runs.is_string()) add(runs, false);
                        else
                            for (const json& run : runs)
                                run.is_string() ? add(run, false) : add(run["note"], true);
                    }
                    std::uint32_t position = 0;
                    for (std::uint32_t cp : DecodeUtf8(text)) {
                        const std::int32_t id = CCodeConverter::GetCharId(cp);
                        if (id < 0 || IsPunctuation(cp)) continue;  // punctuation takes no position
                        std::vector<std::uint32_t> ids = {static_cast<std::uint32_t>(id)};
                        if (groups.groupOfId[id] >= 0)
                            ids.push_back(postings::kVariantGroupBase +
                                          static_cast<std::uint32_t>(groups.groupOfId[id]));
                        for (std::uint32_t i : ids) {
                            PostingList& list = lists[i];
                            if (list.empty() || list.back().first != page)
                                list.emplace_back(page, std::vector<std::uint32_t>());
                            list.back().second.push_back(position);
                        }
                        ++position;
                    }
                    ++page;
                }
    return lists;
}

TEST(CollectionWriter, RoundTripThroughTheEngine) {
    testlib::TempDir dir;
    const VariantGroups groups = TestGroups();
    const json source = RoundTripSource();
    BuildResult result = BuildJson(source.dump(), dir.Path(), groups);
    ASSERT_TRUE(result.ok) << result.error;

    // Pages: count, names, and one page byte for byte.
    std::vector<StoredPage> pages = ReadPages(dir.Path());
    ASSERT_EQ(pages.size(), 305u);
    EXPECT_EQ(pages[0].name, "甲書\\卷一\\1.htm");
    EXPECT_EQ(pages[3].name, "甲書\\卷二\\5.htm");
    EXPECT_EQ(pages[4].name, Repeat("x", 24) + "\\長\\1.htm");
    EXPECT_EQ(pages[0].bytes,
              "<html><head><meta charset=\"utf-8\"><title>A &amp; &lt;B&gt; &quot;c&quot;</title>"
              "</head><body><table><tr><TD>甲書<br>卷一</TD>"
              "<TD><h4>學而</h4><p>子曰：學而時習之，<font size=-1 color=\"#993366\">"
              "注 x&amp;y&lt;z&gt; 学</font>不亦說乎</p><p>ABC 𠀀 國 門</p></TD></tr></table>"
              "</body></html>");
    // Page 4 is even: its text is in the first cell.
    EXPECT_NE(pages[2].bytes.find("<tr><TD><p><font size=-1 color=\"#993366\">門门"),
              std::string::npos);

    // Every posting list of every file set, against the source.
    for (int fileSet : {FileSetOf(TextPart::kFullText), FileSetOf(TextPart::kAnnotations), FileSetOf(TextPart::kMainText)}) {
        SCOPED_TRACE("file set " + std::to_string(fileSet));
        auto actual = ReadAllLists(dir.Path(), fileSet);
        auto expected = ExpectedLists(source, fileSet, groups);
        EXPECT_EQ(actual.size(), expected.size());
        for (const auto& [id, list] : expected) {
            auto it = actual.find(id);
            ASSERT_NE(it, actual.end()) << "no list for ID " << id;
            EXPECT_EQ(it->second, list) << "ID " << id;
        }
    }

    // Contents: depth first, each entry covering its pages.
    struct Row {
        std::u16string name;
        int level, docID, docNo, curFileName;
    };
    const std::vector<Row> rows = {
        {u"經部", 1, 1, 4, 1},    {u"甲書", 2, 1, 4, 1},
        {u"卷一", 3, 1, 2, 1},    {u"卷二", 3, 3, 2, 4},
        {u"空", 3, 5, 0, 1},      {u"集部", 1, 5, 301, 1},
        // 98 units of x and a surrogate pair: cut before the pair.
        {std::u16string(98, u'x'), 2, 5, 301, 1}, {u"長", 3, 5, 301, 1},
    };
    std::vector<ContentsRecord> records = ReadContents(dir.Path());
    ASSERT_EQ(records.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_TRUE(records[i].name == rows[i].name);
        EXPECT_EQ(records[i].level, rows[i].level);
        EXPECT_EQ(records[i].docID, rows[i].docID);
        EXPECT_EQ(records[i].docNo, rows[i].docNo);
        EXPECT_EQ(records[i].curFileName, rows[i].curFileName);
    }

    // The reader finds a volume's page by number from the volume's first record.
    CFileList store;
    ASSERT_TRUE(store.Open(dir.U16(), u"Index"));
    std::int32_t record = -1;
    EXPECT_TRUE(store.FindPage(2, 5, &record));
    EXPECT_EQ(record, 3);

    std::string variantFile;
    ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / "yitizi.txt", variantFile));
    EXPECT_EQ(variantFile, "56FD,570B\n5B66,5B78\n9580,95E8\n");
    // Nothing but the data set, its manifest and its lock file is left in
    // the folder.
    EXPECT_EQ(Snapshot(dir.Path()).size(), CCollectionWriter::kFileNames.size() + 2);
}

// A content file past what 32-bit end offsets address (lowered here to a few
// pages' worth) widens the page directory to 64-bit ones at that page: the
// pages, names and index files are those of the plain build, the header
// carries the tag, and the manifest a version of its own that the whole
// check accepts. A set within the limit keeps the plain layout.
TEST(CollectionWriter, ContentPastTheNarrowLimitWidensTheDirectory) {
    const VariantGroups groups = TestGroups();
    const std::string source = RoundTripSource().dump();
    testlib::TempDir plain, wide;
    ASSERT_TRUE(BuildJson(source, plain.Path(), groups).ok);
    BuildOptions options;
    options.narrowContentBytes = 5000;
    BuildResult result = BuildJson(source, wide.Path(), groups, options);
    ASSERT_TRUE(result.ok) << result.error;

    const std::vector<StoredPage> expected = ReadPages(plain.Path());
    const std::vector<StoredPage> pages = ReadPages(wide.Path());
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].name, expected[i].name) << i;
        EXPECT_EQ(pages[i].bytes, expected[i].bytes) << i;
    }
    for (const char* name : CCollectionWriter::kFileNames) {
        if (std::string_view(name) == "Index-fl.h") continue;
        std::string a, b;
        ASSERT_TRUE(platform::ReadWholeFile(plain.Path() / name, a));
        ASSERT_TRUE(platform::ReadWholeFile(wide.Path() / name, b));
        EXPECT_TRUE(a == b) << name;
    }

    std::string plainDirectory, wideDirectory, plainManifest, wideManifest;
    ASSERT_TRUE(platform::ReadWholeFile(plain.Path() / "Index-fl.h", plainDirectory));
    ASSERT_TRUE(platform::ReadWholeFile(wide.Path() / "Index-fl.h", wideDirectory));
    EXPECT_FALSE(CFileList::HasWideEnds(reinterpret_cast<const std::uint8_t*>(plainDirectory.data())));
    EXPECT_TRUE(CFileList::HasWideEnds(reinterpret_cast<const std::uint8_t*>(wideDirectory.data())));
    EXPECT_EQ(wideDirectory.size(), plainDirectory.size() + 4 * pages.size());
    ASSERT_TRUE(platform::ReadWholeFile(plain.Path() / "Index-manifest.txt", plainManifest));
    ASSERT_TRUE(platform::ReadWholeFile(wide.Path() / "Index-manifest.txt", wideManifest));
    EXPECT_EQ(plainManifest.substr(0, 21), "vellumine data set 1\n");
    EXPECT_EQ(wideManifest.substr(0, 21), "vellumine data set 2\n");
    const DataSetCheck check = CheckDataSet(wide.Path());
    EXPECT_TRUE(check.hasManifest);
    EXPECT_TRUE(check.failures.empty());
}

TEST(CollectionWriter, GroupOfOneOccurringMemberSharesItsList) {
    testlib::TempDir dir;
    const VariantGroups groups = TestGroups();
    json source = {{"categories",
                    {{{"name", "c"},
                      {"books",
                       {{{"name", "b"},
                         {"volumes", {{{"name", "v"}, {"pages", {{{"body", {"門門"}}}}}}}}}}}}}}};
    ASSERT_TRUE(BuildJson(source.dump(), dir.Path(), groups).ok);
    std::string header;
    ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / "Index-idx.h", header));
    auto firstBlock = [&](std::uint32_t id) {
        return postings::GetLE32(reinterpret_cast<const std::uint8_t*>(header.data()) + 4 * id);
    };
    const auto men = static_cast<std::uint32_t>(CCodeConverter::GetCharId(0x9580));
    EXPECT_EQ(firstBlock(postings::kVariantGroupBase + 2), firstBlock(men));
    EXPECT_EQ(firstBlock(postings::kVariantGroupBase + 0), postings::kNoList);
}

json SourceWithVolumes(json volumes) {
    return {{"categories", {{{"name", "c"}, {"books", {{{"name", "b"}, {"volumes", volumes}}}}}}}};
}

json OneVolume(json pages, int firstPage = 1) {
    return SourceWithVolumes({{{"name", "v"}, {"firstPage", firstPage}, {"pages", pages}}});
}

json PageOf(const std::string& text) { return {{"body", {text}}}; }

std::string ManyVolumes(int count) {
    json volumes = json::array();
    for (int i = 0; i < count; ++i) volumes.push_back({{"name", "v"}, {"pages", json::array()}});
    return SourceWithVolumes(volumes).dump();
}

// Pages on which several lists fill a block at once, the characters in
// alternating order: blocks are numbered by where in its page each list's
// character first occurs (門 before its group, 門门).
json AlternatingSource() {
    json pages = json::array();
    for (int i = 0; i < 200; ++i)
        pages.push_back({{"body", {(i == 0 ? "门" : "") + Repeat(i % 2 ? "門之" : "之門", 60)}}});
    return SourceWithVolumes({{{"name", "v"}, {"pages", pages}}});
}

// Builds `source` one page at a time without threads, then in batches and
// with threads, and expects the same files.
void CompareBatchings(const std::string& source, const VariantGroups& groups) {
    auto build = [&](bool threads, std::uint32_t batchPages) {
        testlib::TempDir dir;
        BuildOptions options;
        options.threads = threads;
        options.batchPages = batchPages;
        BuildResult result = BuildJson(source, dir.Path(), groups, options);
        EXPECT_TRUE(result.ok) << result.error;
        return Snapshot(dir.Path());
    };
    const auto reference = build(false, 1);
    ASSERT_EQ(reference.size(), CCollectionWriter::kFileNames.size() + 2);  // the manifest, the lock file
    const struct {
        bool threads;
        std::uint32_t batchPages;
    } cases[] = {{false, 2}, {false, 7}, {false, 1024}, {true, 1}, {true, 7}, {true, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.threads ? "threads, " : "no threads, ") +
                     std::to_string(c.batchPages) + " pages a batch");
        EXPECT_TRUE(build(c.threads, c.batchPages) == reference);
    }
}

// The index files do not depend on how the pages are batched or whether
// the file sets are written on threads of their own: one page at a time
// without threads is the reference. In the round-trip source, batches of 2
// and 7 pages end inside the long volume, where a variant group gets its
// second member and copies the first member's list.
TEST(CollectionWriter, BatchedAndThreadedWritingGiveTheSameFiles) {
    const VariantGroups groups = TestGroups();
    for (const json& source : {RoundTripSource(), AlternatingSource()})
        CompareBatchings(source.dump(), groups);
}

// Each list's blocks are consecutive: a chain step goes to the next block,
// every block belongs to one list, and the lists fill the postings file. In
// both sources several lists fill blocks during the same pages (之 and 學 in
// the long volume, 門 and 之 alternating), so blocks numbered as they fill
// would interleave.
TEST(CollectionWriter, ListsAreLaidOutConsecutively) {
    const VariantGroups groups = TestGroups();
    for (const json& source : {RoundTripSource(), AlternatingSource()}) {
        testlib::TempDir dir;
        ASSERT_TRUE(BuildJson(source.dump(), dir.Path(), groups).ok);
        for (const char* base : {"Index", "Index_content", "Index_desc"}) {
            SCOPED_TRACE(base);
            std::string headerBytes, postingBytes;
            ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / (std::string(base) + "-idx.h"),
                                                headerBytes));
            ASSERT_TRUE(platform::ReadWholeFile(dir.Path() / (std::string(base) + "-idx.m"),
                                                postingBytes));
            const auto* header = reinterpret_cast<const std::uint8_t*>(headerBytes.data());
            const std::size_t blocks =
                (headerBytes.size() - postings::kNextBlockOffset) / 4;
            ASSERT_EQ(postingBytes.size(), blocks * postings::kBlockSize);
            auto next = [&](std::uint32_t b) {
                return postings::GetLE32(header + postings::kNextBlockOffset + 4 * b);
            };
            // A group with one occurring member shares that member's list.
            std::set<std::uint32_t> firstBlocks;
            for (std::uint32_t id = 0; id < postings::kIdCount; ++id)
                if (std::uint32_t b = postings::GetLE32(header + 4 * id); b != postings::kNoList)
                    firstBlocks.insert(b);
            std::vector<int> owner(blocks, 0);
            std::size_t longest = 0;
            for (std::uint32_t first : firstBlocks) {
                std::size_t length = 0;
                for (std::uint32_t b = first; b != postings::kNoList; b = next(b), ++length) {
                    ASSERT_LT(b, blocks);
                    ASSERT_EQ(owner[b]++, 0) << "block " << b << " in two lists";
                    if (next(b) != postings::kNoList) {
                        EXPECT_EQ(next(b), b + 1) << "block " << b;
                    }
                }
                longest = std::max(longest, length);
            }
            EXPECT_EQ(std::count(owner.begin(), owner.end(), 1),
                      static_cast<std::ptrdiff_t>(blocks));
            if (std::string(base) != "Index_desc") {
                EXPECT_GE(longest, 3u);
            }
        }
    }
}

// 4,194,305 indexed characters, none repeated often enough to hit the
// per-character limit first.
std::string HugePage() {
    std::string text;
    std::string ch = "一";
    for (std::uint32_t i = 0; i <= postings::kMaxNumber + 1; ++i) {
        const std::uint32_t cp = 0x4E00 + i % 2000;
        ch[0] = static_cast<char>(0xE0 | (cp >> 12));
        ch[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        ch[2] = static_cast<char>(0x80 | (cp & 0x3F));
        text += ch;
    }
    return OneVolume({PageOf(text)}).dump();
}

// A collection of more entries than 16 bits count: every entry is written,
// in depth-first order, each covering its own pages, and read back so by
// the engine, the entries past slot 9,999 and 65,535 too.
TEST(CollectionWriter, WritesContentsOfAnyLength) {
    // Two categories of 250 books of 150 volumes: 75,502 entries. Every
    // fifteenth volume holds a page, the others none: 5,000 pages.
    constexpr int kCategories = 2, kBooks = 250, kVolumes = 150;
    auto hasPage = [](int v) { return (v + 1) % 15 == 0; };
    json categories = json::array();
    for (int c = 0; c < kCategories; ++c) {
        json books = json::array();
        for (int b = 0; b < kBooks; ++b) {
            json volumes = json::array();
            for (int v = 0; v < kVolumes; ++v)
                volumes.push_back({{"name", "巻" + std::to_string(v + 1)},
                                   {"pages", hasPage(v) ? json::array({PageOf("之")}) : json::array()}});
            books.push_back({{"name", "書" + std::to_string(b + 1)}, {"volumes", volumes}});
        }
        categories.push_back({{"name", "部" + std::to_string(c + 1)}, {"books", books}});
    }
    testlib::TempDir dir;
    BuildOptions options;
    options.threads = false;
    BuildResult result = BuildJson(json{{"categories", categories}}.dump(), dir.Path(), NoVariantGroups(), options);
    ASSERT_TRUE(result.ok) << result.error;

    const std::vector<ContentsRecord> records = ReadContents(dir.Path());
    ASSERT_EQ(records.size(), 75502u);
    std::int32_t page = 0;  // the next volume's page index
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ContentsRecord& r = records[i];
        const std::size_t inCategory = i % (1 + kBooks * (kVolumes + 1));
        const std::size_t inBook = (inCategory - 1) % (kVolumes + 1);  // 0: the book, else its volume
        const int level = inCategory == 0 ? 1 : inBook == 0 ? 2 : 3;
        const bool paged = level == 3 && hasPage(static_cast<int>(inBook) - 1);
        const std::int32_t pages = level == 1 ? kBooks * kVolumes / 15 : level == 2 ? kVolumes / 15 : paged ? 1 : 0;
        ASSERT_EQ(r.level, level) << i;
        ASSERT_EQ(r.docID, page + 1) << i;
        ASSERT_EQ(r.docNo, pages) << i;
        if (paged) ++page;
    }
    EXPECT_EQ(page, 5000);
    CContents contents;
    CIndex index;
    ASSERT_TRUE(index.Open(dir.U16(), u"Index", FileSetOf(TextPart::kFullText)));
    ASSERT_TRUE(contents.Load(index.ContentsFile(), index.GetPageCount()));
    EXPECT_FALSE(contents.Damage().Any());
    ASSERT_EQ(contents.m_nRecordCount, 75503);
    // The last volume: slot 75,502, page index 4,999, found within its
    // category (slot 37,752).
    const ContentsNodeTag* last = contents.FindPath({u"部2", u"書250", u"巻150"});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(contents.SlotOf(last), 75502);
    EXPECT_EQ(last->docID, 5000);
    EXPECT_EQ(PlaceOf(4999, *contents.m_nodes[1 + kBooks * (kVolumes + 1) + 1]).volume, last);
}

TEST(CollectionWriter, FormatLimitsAreRefusedAndTheDataSetInPlaceKept) {
    struct Case {
        const char* what;
        std::string source;
        std::string error;  // expected part of the message; empty: the build succeeds
        std::uint64_t maxContentBytes = 0xFFFFFFFFu;
    };
    const std::vector<Case> cases = {
        {"bad JSON", "{\"categories\": [}", "src.json: parse error at line 1, column 17"},
        // A number too large for a double, even in a field left to the
        // writer, is refused with its place like any other error.
        {"number too large", "{\"categories\": [],\n \"_note\": -1e400}",
         "src.json: at line 2, column 16: number overflow parsing '-1e400'"},
        {"missing field", SourceWithVolumes({{{"name", "v"}}}).dump(),
         "src.json: /categories/0/books/0/volumes/0: missing field \"pages\""},
        {"wrong type", OneVolume({{{"body", 5}}}).dump(),
         "/volumes/0/pages/0/body: expected an array, found number"},
        {"misspelt field", SourceWithVolumes({{{"name", "v"}, {"pagse", json::array()}}}).dump(),
         "/volumes/0: unknown field \"pagse\""},
        {"bad run", OneVolume({{{"body", {{{"paragraph", {{{"nota", "x"}}}}}}}}}).dump(),
         "/pages/0/body/0/paragraph/0: expected a string or {\"note\": string}"},
        {"65,535 position bytes", OneVolume({PageOf(Repeat("一", 65535))}).dump(), ""},
        {"65,536 position bytes", OneVolume({PageOf(Repeat("一", 65536))}).dump(),
         "/pages/0: c > b > v, page 1: character U+4E00 occurs 65536 times, taking 65536 "
         "position bytes"},
        {"last page number 65,535", OneVolume({PageOf("一")}, 65535).dump(), ""},
        {"page number 65,536", OneVolume({PageOf("一"), PageOf("二")}, 65535).dump(),
         "/pages/1: c > b > v, page 65536: page numbers stop at 65,535"},
        {"first page number 65,536", OneVolume({PageOf("一")}, 65536).dump(),
         "first page number 65536 outside 0..65,535"},
        {"9,999 contents records", ManyVolumes(9997), ""},
        {"10,000 contents records", ManyVolumes(9998), ""},
        {"positions past 4,194,303", HugePage(),
         "the text holds 4194305 indexed characters; positions stop at 4,194,303"},
        {"content file past its limit", OneVolume({PageOf("一"), PageOf("二")}).dump(),
         "/pages/1: c > b > v, page 2: the page content file would pass", 200},
    };

    testlib::TempDir dir;
    ASSERT_TRUE(BuildJson(OneVolume({PageOf("原")}).dump(), dir.Path(), NoVariantGroups()).ok);
    const auto before = Snapshot(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testlib::TempDir scratch;
        const bool refused = !c.error.empty();
        // Refused builds go over the data set in place; the others into a
        // folder of their own.
        BuildOptions options;
        options.maxContentBytes = c.maxContentBytes;
        BuildResult result =
            BuildJson(c.source, refused ? dir.Path() : scratch.Path(), NoVariantGroups(), options);
        EXPECT_EQ(result.ok, !refused) << result.error;
        if (refused) {
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
            EXPECT_TRUE(Snapshot(dir.Path()) == before);
        }
    }
}

}  // namespace
