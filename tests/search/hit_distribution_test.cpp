/*
 * These tests check how search result rows are grouped by category, book and volume, how result
 * links are parsed and written, and the distribution page built from the groups. The randomized
 * test compares GroupResultRows and DistributeHits against GroupByNames, an independent grouping
 * that keys rows by their names in a std::map and sorts them by hits or by Rank. The tree walk
 * then checks each level's sibling order, and that each parent's pages and hits are the sums of
 * its children's. The page test checks HTML escaping, totals, bar widths, group order and
 * well-formed UTF-8 in ComposeDistributionPage's output.
 */
#include "search/hit_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <tuple>

#include "platform/unicode.h"
#include "search/distribution_page.h"
#include "search/keyword_search.h"
#include "search/result_links.h"
#include "testlib/contents_fixture.h"
#include "testlib/temp_dir.h"

namespace {

using testlib::LoadContents;
using Entry = testlib::ContentsEntry;

// Names unique over the whole contents, so that a row's names say its
// entries. Pages 0-29 are 集部 (詩: 卷甲 0-9, 卷乙 10-19; 詞 20-29 with its
// volume 卷丙 20-24 only); 30-39 史部/記/卷丁; 40-44 lie outside.
const std::vector<Entry> kEntries = {
    {u"集部", 1, 1, 30, 1}, {u"詩", 2, 1, 20, 1}, {u"卷甲", 3, 1, 10, 1},  {u"卷乙", 3, 11, 10, 1},
    {u"詞", 2, 21, 10, 1},  {u"卷丙", 3, 21, 5, 1}, {u"史部", 1, 31, 10, 1}, {u"記", 2, 31, 10, 1},
    {u"卷丁", 3, 31, 10, 1},
};

using Names = std::vector<std::u16string>;  // category, book, volume, cut to the level

// Contents order of a group by its names: each name's slot, no name last.
std::vector<int> Rank(const Names& names) {
    // One rank per name, compared as a vector, so category decides first, then book, then volume.
    // The rank is the entry's position in kEntries plus 1, so slots start at 1. An empty name gets
    // INT_MAX, so a group with no entry at a level sorts after every named one. Example: {集部, 詩,
    // 卷乙} gives {1, 2, 4}.
    std::vector<int> rank;
    for (const std::u16string& name : names) {
        auto it = std::find_if(kEntries.begin(), kEntries.end(), [&](const Entry& e) { return e.name == name; });
        rank.push_back(name.empty() ? INT_MAX : static_cast<int>(it - kEntries.begin()) + 1);
    }
    return rank;
}

// One expected group: its names cut to the level, its page count and its hit sum. The defaulted ==
// lets ASSERT_EQ compare whole vectors of groups.
struct Counted {
    Names names;
    std::uint64_t pages = 0, hits = 0;
    bool operator==(const Counted&) const = default;
};

// A null entry at a level becomes an empty name, so a group compares equal to the names
// GroupByNames reads from rows that lack that level.
Names NamesOf(const HitGroup& g, int depth) {
    const ContentsNodeTag* entries[] = {g.place.category, g.place.book, g.place.volume};
    Names names;
    for (int i = 0; i <= depth; ++i) names.push_back(entries[i] ? entries[i]->name : u"");
    return names;
}

// The rows grouped by their names, independently: a map, then sorted.
std::vector<Counted> GroupByNames(const ResultRows& rows, int depth, GroupOrder order) {
    // Keyed by the cut names, so rows with equal names merge whatever order they arrive in.
    std::map<Names, Counted> groups;
    for (const ResultRow& row : rows) {
        const SearchNodeTag named = NameRow(row);
        Names names = {named.category, named.bookName, named.volumeName};
        // Keeps levels 0 through depth only: depth 0 groups by category alone, depth 2 by all
        // three names.
        names.resize(static_cast<std::size_t>(depth) + 1);
        Counted& c = groups[names];
        // groups[names] default-constructs a new group, so its names are set here on every row.
        c.names = names;
        ++c.pages;
        c.hits += row.hits;
    }
    std::vector<Counted> out;
    for (auto& [names, c] : groups) out.push_back(c);
    // In hits order, more hits come first and then more pages, e.g. (10 hits, 4 pages) before (10,
    // 3). Full ties, and every pair in contents order, fall back to Rank, so the result is a total
    // order.
    std::sort(out.begin(), out.end(), [&](const Counted& a, const Counted& b) {
        if (order == GroupOrder::kMostHits && std::tie(a.hits, a.pages) != std::tie(b.hits, b.pages))
            return std::tie(a.hits, a.pages) > std::tie(b.hits, b.pages);
        return Rank(a.names) < Rank(b.names);
    });
    return out;
}

// Random results over random ranges: the groups are the rows grouped by
// their names, at every level and in both orders; the tree holds the same
// groups level by level, each parent the sum of its children.
TEST(HitDistribution, GroupsAreTheRowsGroupedByName) {
    const CContents contents = LoadContents(kEntries);
    const std::vector<const ContentsNodeTag*> ranges = {nullptr, contents.m_nodes[1], contents.m_nodes[2],
                                                        contents.m_nodes[5], contents.m_nodes[9]};
    // A fixed seed keeps all 200 rounds the same on every run.
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint32_t> pages, counts;
        // Pages 0-44 cover every entry plus the five pages outside. About one page in three is
        // kept, each with 1 to 4 hits.
        for (std::uint32_t p = 0; p < 45; ++p) {
            if (rng() % 3 != 0) continue;
            pages.push_back(p);
            counts.push_back(1 + rng() % 4);
        }
        // Either no range or one of four entries limits the pages that CollectResults keeps.
        const ContentsNodeTag* range = ranges[rng() % ranges.size()];
        ResultRows rows;
        // The row order is random, and the groups must not depend on it.
        CollectResults(pages, counts, &contents, range, rng() % 2 ? RowOrder::kAsFound : RowOrder::kByPageNumber,
                       rows);
        for (GroupOrder order : {GroupOrder::kMostHits, GroupOrder::kContents}) {
            const HitDistribution tree = DistributeHits(rows, contents, order);
            std::uint64_t hits = 0;
            for (const ResultRow& row : rows) hits += row.hits;
            // The tree's totals are those of all rows, whatever the range kept.
            EXPECT_EQ(tree.pages, rows.size());
            EXPECT_EQ(tree.hits, hits);
            for (int depth = 0; depth < 3; ++depth) {
                SCOPED_TRACE("round " + std::to_string(round) + " depth " + std::to_string(depth) +
                             (order == GroupOrder::kMostHits ? " by hits" : " by contents"));
                std::vector<Counted> got;
                // Depths 0, 1 and 2 are cast to the grouping by category, by book and by volume.
                for (const HitGroup& g : GroupResultRows(rows, contents, static_cast<HitGrouping>(depth), order)) {
                    got.push_back({NamesOf(g, depth), g.pages, g.hits});
                    const ContentsNodeTag* own[] = {g.place.category, g.place.book, g.place.volume};
                    // Each group's entry is its own place entry at the level it was grouped by.
                    ASSERT_EQ(g.entry, own[depth]);
                    // The slot is the entry's 1-based position in the contents, as Rank counts it,
                    // and 0 for a group without an entry at this level.
                    ASSERT_EQ(g.slot, g.entry ? Rank({g.entry->name})[0] : 0);
                }
                ASSERT_EQ(got, GroupByNames(rows, depth, order));
            }
            // The tree: siblings in order, sums add up.
            std::function<void(const std::vector<HitTree>&, const HitGroup*, int)> check =
                [&](const std::vector<HitTree>& level, const HitGroup* parent, int depth) {
                    // Summed over the siblings, to compare with the parent after the loop.
                    std::uint64_t pageSum = 0, hitSum = 0;
                    for (std::size_t i = 0; i < level.size(); ++i) {
                        const HitGroup& g = level[i].group;
                        pageSum += g.pages;
                        hitSum += g.hits;
                        if (i > 0) {
                            const HitGroup& p = level[i - 1].group;
                            // Slot 0, a group without an entry, ranks last, as an empty name does
                            // in Rank.
                            const auto rankOf = [](const HitGroup& x) { return x.slot == 0 ? INT_MAX : x.slot; };
                            const bool tied = std::tie(p.hits, p.pages) == std::tie(g.hits, g.pages);
                            // Untied siblings in hits order must strictly descend. Otherwise slots
                            // must strictly ascend, so no two siblings share a slot.
                            if (order == GroupOrder::kMostHits && !tied)
                                EXPECT_GT(std::tie(p.hits, p.pages), std::tie(g.hits, g.pages));
                            else
                                EXPECT_LT(rankOf(p), rankOf(g));
                        }
                        // Recursion stops at depth 2, volumes, which must have no children.
                        if (depth < 2) check(level[i].children, &g, depth + 1);
                        else EXPECT_TRUE(level[i].children.empty());
                    }
                    // The top level has no parent group to check its sums against.
                    if (parent) {
                        EXPECT_EQ(pageSum, parent->pages);
                        EXPECT_EQ(hitSum, parent->hits);
                    }
                };
            check(tree.categories, nullptr, 0);
        }
    }
}

// No rows give no groups at any grouping, and a tree with no categories and zero pages.
TEST(HitDistribution, NoRows) {
    const CContents contents = LoadContents(kEntries);
    EXPECT_TRUE(GroupResultRows({}, contents, HitGrouping::kBook, GroupOrder::kMostHits).empty());
    const HitDistribution d = DistributeHits({}, contents, GroupOrder::kContents);
    EXPECT_TRUE(d.categories.empty());
    EXPECT_EQ(d.pages, 0u);
}

// Links are matched with a case-insensitive scheme and a case-sensitive path. A volume slot must
// be plain ASCII decimal from 1 to 2147483646, with no sign, no leading zero and nothing after it.
// An order link takes only hits or contents, carries slot 0, and a volume link carries kMostHits.
TEST(ResultLinks, Parse) {
    using K = ResultLink::Kind;
    struct Case {
        std::u16string url;
        std::optional<ResultLink> link;
    } cases[] = {
        {u"vellumine-result:volume/1", ResultLink{K::kVolume, 1, GroupOrder::kMostHits}},
        {u"vellumine-result:volume/9999", ResultLink{K::kVolume, 9999, GroupOrder::kMostHits}},
        {u"VELLUMINE-Result:volume/12", ResultLink{K::kVolume, 12, GroupOrder::kMostHits}},
        {u"vellumine-result:order/hits", ResultLink{K::kOrder, 0, GroupOrder::kMostHits}},
        {u"vellumine-result:order/contents", ResultLink{K::kOrder, 0, GroupOrder::kContents}},
        {u"vellumine-result:volume/0", std::nullopt},
        // Slots past 16 bits and past the old 9,999 entries, up to the last
        // slot a contents file can have.
        {u"vellumine-result:volume/10000", ResultLink{K::kVolume, 10000, GroupOrder::kMostHits}},
        {u"vellumine-result:volume/199999", ResultLink{K::kVolume, 199999, GroupOrder::kMostHits}},
        {u"vellumine-result:volume/2147483646", ResultLink{K::kVolume, 2147483646, GroupOrder::kMostHits}},
        {u"vellumine-result:volume/2147483647", std::nullopt},
        {u"vellumine-result:volume/4294967297", std::nullopt},  // 1 in 32 bits
        {u"vellumine-result:volume/10000000000", std::nullopt},
        {u"vellumine-result:volume/00000000001", std::nullopt},
        {u"vellumine-result:volume/012", std::nullopt},
        {u"vellumine-result:volume/+1", std::nullopt},
        {u"vellumine-result:volume/-1", std::nullopt},
        {u"vellumine-result:volume/", std::nullopt},
        {u"vellumine-result:volume/1/", std::nullopt},
        {u"vellumine-result:volume/1?x", std::nullopt},
        {u"vellumine-result:volume/1#a", std::nullopt},
        {u"vellumine-result:volume/ 1", std::nullopt},
        {u"vellumine-result:volume/１", std::nullopt},  // a full-width digit
        {u"vellumine-result:volume/99999999999999999999", std::nullopt},
        {u"vellumine-result:Volume/1", std::nullopt},
        {u"vellumine-result://volume/1", std::nullopt},
        {u"vellumine-result:order/Hits", std::nullopt},
        {u"vellumine-result:order/hits/", std::nullopt},
        {u"vellumine-result:order/", std::nullopt},
        {u"vellumine-result:", std::nullopt},
        {u"vellumine-results:volume/1", std::nullopt},
        {u"vellumine-resul", std::nullopt},
        {u"file:///tmp/vellumine-result:volume/1", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> utf8;
        // Each UTF-16 unit is encoded as UTF-8 only so that a failing case prints readably.
        for (char16_t u : c.url) unicode::AppendUtf8(utf8, u);
        EXPECT_EQ(ParseResultLink(c.url), c.link) << std::string(utf8.begin(), utf8.end());
    }
    // What the pages write reads back.
    EXPECT_EQ(VolumeLink(37), "vellumine-result:volume/37");
    for (GroupOrder order : {GroupOrder::kMostHits, GroupOrder::kContents}) {
        // The link is ASCII, so widening it byte by byte gives the URL that ParseResultLink reads.
        const std::string link = OrderLink(order);
        EXPECT_EQ(ParseResultLink(std::u16string(link.begin(), link.end())),
                  (ResultLink{K::kOrder, 0, order}));
    }
    // Only the scheme is checked, case-insensitively. What follows it may be anything.
    EXPECT_TRUE(HasResultLinkScheme(u"Vellumine-Result:anything"));
    EXPECT_FALSE(HasResultLinkScheme(u"about:blank"));
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The page: headings, totals, order links, one row per group with every
// name escaped, a link for each volume, well-formed UTF-8, no script.
TEST(DistributionPage, Content) {
    // Names hold HTML specials, a script tag and a lone surrogate, to test escaping and UTF-8
    // repair.
    const CContents contents = LoadContents({
        {u"集<部>", 1, 1, 30, 1},
        {u"詩&\"詞'", 2, 1, 20, 1},
        {u"卷<script>", 3, 1, 10, 1},
        {u"卷\xD800二", 3, 11, 10, 1},  // a lone surrogate
    });
    ResultRows rows;
    // Pages 0 and 1 fall in 卷<script>, 12 in 卷二, and 25 in 集<部> but past 詩, so it has no book.
    // Page 40 lies outside. The hits sum to 3+1+5+1+2 = 12.
    const std::vector<std::uint32_t> pages = {0, 1, 12, 25, 40}, hits = {3, 1, 5, 1, 2};
    CollectResults(pages, hits, &contents, nullptr, RowOrder::kAsFound, rows);
    // The keyword holds a full-width space and a tag, which must come out escaped.
    const std::string page = Text(ComposeDistributionPage(DistributeHits(rows, contents, GroupOrder::kMostHits),
                                                          u"明月\u3000<b>", GroupOrder::kMostHits));

    for (const char* piece : {
             "<meta charset=\"utf-8\">", "<title>検索結果の分布</title>", "<h1>検索結果の分布</h1>",
             "キーワード：明月\u3000&lt;b&gt;", "全部で 5 頁で、12 箇所でした。", "1 類、1 書、2 巻にわたります。",
             "<a href=\"vellumine-result:order/hits\" class=\"shown\">多い順</a>",
             "<a href=\"vellumine-result:order/contents\">目録順</a>", "集&lt;部&gt;", "詩&amp;&quot;詞&#39;",
             "<a href=\"vellumine-result:volume/3\">卷&lt;script&gt;</a>",
             "<a href=\"vellumine-result:volume/4\">卷\xEF\xBF\xBD二</a>",  // U+FFFD
             "（目録にない頁）", "（書名なし）", "（巻なし）",
             // Bars: the most hits of a level is 100%, the others a share of it.
             "<td class=\"n\">4</td><td class=\"n\">10</td><td class=\"bar\"><div style=\"width:100.0%\">",
             "<td class=\"n\">1</td><td class=\"n\">1</td><td class=\"bar\"><div style=\"width:20.0%\">",
         })
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    // Every name and the keyword are escaped, so no raw tag survives anywhere.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Every byte is part of a well-formed UTF-8 sequence.
    for (std::size_t i = 0; i < page.size();) {
        std::uint32_t c;
        // A return of 0 marks a malformed sequence. The lone surrogate must have become U+FFFD.
        const std::size_t n = unicode::DecodeUtf8(std::string_view(page).substr(i), &c);
        ASSERT_GT(n, 0u) << i;
        i += n;
    }
    // Most hits first: 集 (10 hits) before the pages outside (2); in
    // contents order the outside comes last too, and 卷二 (5) after 卷一 (4).
    EXPECT_LT(page.find("集&lt;部"), page.find("（目録にない頁）"));
    // In hits order, 卷二 (slot 4, 5 hits) comes before 卷<script> (slot 3, 4 hits).
    EXPECT_LT(page.find("volume/4"), page.find("volume/3"));
    const std::string byContents = Text(
        ComposeDistributionPage(DistributeHits(rows, contents, GroupOrder::kContents), u"明月", GroupOrder::kContents));
    // Contents order follows the slots, 3 before 4.
    EXPECT_LT(byContents.find("volume/3"), byContents.find("volume/4"));
    EXPECT_NE(byContents.find("<a href=\"vellumine-result:order/contents\" class=\"shown\">目録順</a>"),
              std::string::npos);

    // No rows: the totals, no table.
    const std::string empty = Text(ComposeDistributionPage({}, u"明月", GroupOrder::kMostHits));
    EXPECT_NE(empty.find("全部で 0 頁で、0 箇所でした。"), std::string::npos);
    EXPECT_EQ(empty.find("<table"), std::string::npos);
}

}  // namespace
