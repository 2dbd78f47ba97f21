// The chinese-poetry importer on a miniature package in the package's layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "build_helpers.h"
#include "testlib/temp_dir.h"
#include "tools/builder/chinese_poetry.h"
#include "tools/builder/page_text.h"

using namespace buildtest;

namespace {

// Ten alone is 十, but 一十 appears after a higher place (一百一十). A single 零 marks skipped places:
// 1001 is 一千零一 and 1010 is 一千零一十.
TEST(ChinesePoetry, VolumeNumerals) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "一"},         {10, "十"},         {11, "十一"},       {20, "二十"},
        {99, "九十九"},    {100, "一百"},       {101, "一百零一"},  {110, "一百一十"},
        {900, "九百"},     {1000, "一千"},      {1001, "一千零一"}, {1010, "一千零一十"},
        {2345, "二千三百四十五"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ChineseNumeral(n), text) << n;
}

// One folder is the package root, with files under dist/, the other the build output; the groups
// used are NoVariantGroups().
class MiniPackage : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& text) {
        auto path = m_package.Path() / "dist" / relative;
        // TempDir::Write creates no folders, so the parents are made first.
        std::filesystem::create_directories(path.parent_path());
        m_package.Write(("dist/" + relative), text);
    }
    // Unlike BuildJson, a failed import is not abandoned. With `books` empty, every book written
    // into the package is imported.
    BuildResult Import(std::vector<std::string> books = {}) {
        BuildResult result;
        CCollectionWriter writer(m_groups);
        result.ok = writer.Begin(m_out.Path(), &result.error) &&
                    ImportChinesePoetry(m_package.Path(), books, writer, &result.error) &&
                    writer.Finish(&result.error);
        return result;
    }

    testlib::TempDir m_package;
    testlib::TempDir m_out;
    VariantGroups m_groups = NoVariantGroups();
};

TEST_F(MiniPackage, BooksVolumesAndPages) {
    Write("lunyu/lunyu.json",
          R"([{"chapter": "学而篇", "paragraphs": ["子曰甲", "子曰乙"]},
              {"chapter": "为政篇", "paragraphs": ["子曰丙"]}])");
    Write("sishuwujing/daxue.json", R"({"chapter": "大學", "paragraphs": ["大學之道"]})");
    Write("shijing/shijing.json",
          R"([{"title": "关雎", "chapter": "国风", "section": "周南", "content": ["关关雎鸠"]},
              {"title": "葛覃", "chapter": "国风", "section": "周南", "content": ["葛之覃兮"]},
              {"title": "鹊巢", "chapter": "国风", "section": "召南", "content": ["维鹊有巢"]}])");
    // Volume files sort by number, not by name.
    Write("yudingquantangshi/json/010.json",
          R"([{"title": "十", "author": "乙", "biography": "", "paragraphs": ["十首"], "notes": [""]}])");
    Write("yudingquantangshi/json/002.json",
          R"([{"title": "帝京篇", "author": "李世民", "biography": "帝姓李氏",
               "paragraphs": ["秦川雄帝宅", "函谷壯皇居"], "notes": ["一作宮"]}])");
    Write("quantangshi/poet.tang.1000.json",
          R"([{"title": "乙", "author": "丙", "paragraphs": ["二"]}])");
    Write("quantangshi/poet.tang.0.json",
          R"([{"title": "甲", "author": "丁", "paragraphs": ["一"]}])");
    Write("quantangshi/authors.tang.json", "[]");
    BuildResult result = Import();
    ASSERT_TRUE(result.ok) << result.error;

    // The written order is not kept: 經部 comes before 集部, and 詩經, 大學, 論語 are ordered by the
    // importer. Poems sharing chapter·section (two 周南) share a volume. Yuding volumes take their
    // file number (002, 010 as 卷二, 卷十); quantangshi files 0 and 1000 become 卷一, 卷二.
    std::vector<std::pair<int, std::u16string>> expected = {
        {1, u"經部"},      {2, u"詩經"},        {3, u"国风·周南"}, {3, u"国风·召南"},
        {2, u"大學"},      {3, u"大學"},        {2, u"論語"},      {3, u"学而篇"},
        {3, u"为政篇"},    {1, u"集部"},        {2, u"御定全唐詩"}, {3, u"卷二"},
        {3, u"卷十"},      {2, u"全唐詩"},      {3, u"卷一"},      {3, u"卷二"},
    };
    auto records = ReadContents(m_out.Path());
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].level, expected[i].first) << i;
        EXPECT_TRUE(records[i].name == expected[i].second) << i;
    }

    // 御定全唐詩 卷二: heading, author and biography as annotations, the
    // poem, then its notes.
    auto pages = ReadPages(m_out.Path());
    // Pages 0 to 2 are 詩經's poems, 3 is 大學 and 4 to 6 are 論語's paragraphs, so page 7 is the first
    // yuding page; eleven in all.
    ASSERT_EQ(pages.size(), 11u);
    EXPECT_EQ(pages[7].name, "御定全唐詩\\卷二\\1.htm");
    std::vector<std::pair<int, std::string>> runs;
    for (const FilterItem& item : IndexedRuns(pages[7].bytes, 1)) {
        std::string text;
        AppendPlainText(item.text, text);
        // Runs with no plain text are dropped; kind 0 is main text and kind 1 an annotation, and
        // the two paragraphs arrive as one run.
        if (!text.empty()) runs.emplace_back(item.kind, text);
    }
    const std::vector<std::pair<int, std::string>> poem = {
        {0, "帝京篇"}, {1, "李世民"}, {1, "帝姓李氏"}, {0, "秦川雄帝宅函谷壯皇居"}, {1, "一作宮"}};
    EXPECT_EQ(runs, poem);
}

TEST_F(MiniPackage, BadInputNamesFileAndPlace) {
    Write("yudingquantangshi/json/001.json",
          R"([{"title": "甲", "paragraphs": ["一"]}, {"title": "乙"}])");
    BuildResult result = Import();
    EXPECT_FALSE(result.ok);
    // The error names the file relative to the package and the place in it, "/1" for the second
    // element.
    EXPECT_EQ(result.error, "dist/yudingquantangshi/json/001.json: /1: missing field \"paragraphs\"");

    // A number too large for a double, in a file read with simdjson and in
    // one read with nlohmann::json: nlohmann::json's message either way.
    Write("yudingquantangshi/json/001.json", "[{\"title\": \"甲\", \"paragraphs\": [\"一\"], \"x\": 1e400}]");
    // The "yuding" selector imports only that book, so the lunyu error below comes from its own
    // run.
    result = Import({"yuding"});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              "dist/yudingquantangshi/json/001.json: at line 1, column 51: number overflow parsing '1e400'");
    Write("lunyu/lunyu.json", "[{\"chapter\": \"学而篇\",\n\"paragraphs\": [-1e400]}]");
    result = Import({"lunyu"});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "dist/lunyu/lunyu.json: at line 2, column 21: number overflow parsing '-1e400'");

    // No song files were written, so selecting that book fails with a message naming it.
    result = Import({"song"});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("the files of 全宋詩 (song) are missing"), std::string::npos);
}

}  // namespace
