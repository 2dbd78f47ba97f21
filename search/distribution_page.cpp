/*
 * Builds a complete UTF-8 HTML page showing how search hits spread over categories, books and
 * volumes: title, keyword, totals, links that switch the grouping order, then one table row per
 * group with its page and hit counts and a bar. PageWriter must measure the whole distribution
 * before Totals and Rows write anything, and its constructor does this. Rows are written depth
 * first, so each category is followed by its books and each book by its volumes.
 */
#include "search/distribution_page.h"

#include <algorithm>

#include "search/result_links.h"
#include "search/result_summary.h"
#include "store/html_escape.h"

namespace {

void Append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void AppendNumber(std::vector<std::uint8_t>& out, std::uint64_t n) { Append(out, std::to_string(n)); }

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em}"
    "p.order a{margin-right:1em}"
    "p.order a.shown{font-weight:bold;text-decoration:none;color:#222}"
    "table{border-collapse:collapse}"
    "th{text-align:left;border-bottom:1px solid #999;padding:2px 8px}"
    "td{padding:2px 8px}"
    "td.n{text-align:right}"
    "td.bar{width:240px}"
    "td.bar div{height:0.8em;min-width:1px;background:#B04848}"
    "tr.category td{font-weight:bold;border-top:1px solid #ccc}"
    "tr.category td.bar div{background:#7A2E2E}"
    "tr.book td.name{padding-left:2em}"
    "tr.volume td.name{padding-left:4em}";

// What each level is called in its rows, and what a group without an entry
// is shown as.
struct Level {
    std::string_view rowClass;
    std::u16string_view noEntry;
};
// Indexed by depth, 0 for a category to 2 for a volume; a group whose entry is null shows the
// placeholder name of its level.
constexpr Level kLevels[] = {
    {"category", u"（目録にない頁）"},
    {"book", u"（書名なし）"},
    {"volume", u"（巻なし）"},
};

class PageWriter {
public:
    // Measuring comes first because each bar's width is relative to the most hits at its own level
    // across the whole table, not within one parent.
    PageWriter(std::vector<std::uint8_t>& out, const HitDistribution& d) : m_out(out) {
        for (const HitTree& category : d.categories) Measure(category, 0);
    }

    void Totals(const HitDistribution& d) {
        Append(m_out, "<p>");
        Append(m_out, ResultSummaryUtf8(d.pages, d.hits));
        Append(m_out, "</p>\n");
        // With no pages, the per-level counts are left out and only the summary line is written.
        if (d.pages == 0) return;
        Append(m_out, "<p>");
        AppendNumber(m_out, m_count[0]);
        Append(m_out, " 類、");
        AppendNumber(m_out, m_count[1]);
        Append(m_out, " 書、");
        AppendNumber(m_out, m_count[2]);
        Append(m_out, " 巻にわたります。</p>\n");
    }

    void Rows(const HitTree& tree, int level) {
        // Deeper trees are cut off at the volume level, here and in Measure alike, so the counts
        // and bar scales match the rows shown.
        if (level > 2) return;  // a distribution has three levels
        const HitGroup& g = tree.group;
        Append(m_out, "<tr class=\"");
        Append(m_out, kLevels[level].rowClass);
        Append(m_out, "\"><td class=\"name\">");
        const std::u16string_view name = g.entry ? std::u16string_view(g.entry->name) : kLevels[level].noEntry;
        // Only a volume row links, and only when its slot is nonzero; slot 0 gets plain text.
        const bool link = level == 2 && g.slot != 0;
        if (link) {
            Append(m_out, "<a href=\"");
            Append(m_out, VolumeLink(g.slot));
            Append(m_out, "\">");
        }
        AppendHtmlEscaped(m_out, name, HtmlQuotes::kBoth);
        if (link) Append(m_out, "</a>");
        Append(m_out, "</td><td class=\"n\">");
        AppendNumber(m_out, g.pages);
        Append(m_out, "</td><td class=\"n\">");
        AppendNumber(m_out, g.hits);
        Append(m_out, "</td><td class=\"bar\"><div style=\"width:");
        AppendWidth(g.hits, m_most[level]);
        Append(m_out, "\"></div></td></tr>\n");
        for (const HitTree& child : tree.children) Rows(child, level + 1);
    }

private:
    void Measure(const HitTree& tree, int level) {
        if (level > 2) return;
        // Only groups with an entry are counted, so placeholder groups stay out of the category,
        // book and volume totals, though their hits still count toward the largest at their level.
        if (tree.group.entry) ++m_count[level];
        m_most[level] = std::max(m_most[level], tree.group.hits);
        for (const HitTree& child : tree.children) Measure(child, level + 1);
    }

    // hits / most as a percentage with one decimal, from whole numbers
    // (no locale, no rounding surprises).
    void AppendWidth(std::uint64_t hits, std::uint64_t most) {
        // Truncating whole-number division, e.g. hits 37 and most 120 give 37000 / 120 = 308,
        // written "30.8%"; hits equal to most give "100.0%", and most 0 gives "0.0%".
        const std::uint64_t permille = most == 0 ? 0 : (hits >= most ? 1000 : hits * 1000 / most);
        AppendNumber(m_out, permille / 10);
        Append(m_out, ".");
        AppendNumber(m_out, permille % 10);
        Append(m_out, "%");
    }

    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_count[3] = {0, 0, 0};
    std::uint64_t m_most[3] = {0, 0, 0};
};

void AppendOrderLink(std::vector<std::uint8_t>& out, GroupOrder link, GroupOrder shown, std::string_view label) {
    Append(out, "<a href=\"");
    Append(out, OrderLink(link));
    // The link for the order already shown gets class "shown", which the style draws bold, without
    // underline, in the text color.
    Append(out, link == shown ? "\" class=\"shown\">" : "\">");
    Append(out, label);
    Append(out, "</a>");
}

}  // namespace

std::vector<std::uint8_t> ComposeDistributionPage(const HitDistribution& distribution, std::u16string_view keyword,
                                                  GroupOrder order) {
    std::vector<std::uint8_t> out;
    // Only a first guess of 1 KiB for the fixed parts plus 256 bytes per category; the vector
    // grows past it as needed.
    out.reserve(1024 + distribution.categories.size() * 256);
    Append(out, "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>");
    AppendHtmlEscaped(out, kDistributionTitle, HtmlQuotes::kBoth);
    Append(out, "</title><style>");
    Append(out, kStyle);
    Append(out, "</style></head><body>\n<h1>");
    AppendHtmlEscaped(out, kDistributionTitle, HtmlQuotes::kBoth);
    Append(out, "</h1>\n<p>キーワード：");
    AppendHtmlEscaped(out, keyword, HtmlQuotes::kBoth);
    Append(out, "</p>\n");
    PageWriter writer(out, distribution);
    writer.Totals(distribution);
    Append(out, "<p class=\"order\">");
    AppendOrderLink(out, GroupOrder::kMostHits, order, "多い順");
    AppendOrderLink(out, GroupOrder::kContents, order, "目録順");
    Append(out, "</p>\n");
    // The table, with its header row, is written only when there is at least one category.
    if (!distribution.categories.empty()) {
        Append(out, "<table>\n<tr><th>類別・書名・巻</th><th>頁</th><th>箇所</th><th></th></tr>\n");
        for (const HitTree& category : distribution.categories) writer.Rows(category, 0);
        Append(out, "</table>\n");
    }
    Append(out, "</body></html>\n");
    return out;
}
