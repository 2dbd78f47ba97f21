#include "store/page_parser.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Parse(std::string_view page) {
    std::vector<HTMLNode> nodes;
    ParsePage(page, nodes);
    std::vector<std::string> out;
    for (const auto& n : nodes) {
        EXPECT_EQ(n.kind, 2);
        out.push_back(n.text);
    }
    return out;
}

TEST(PageParser, ParsePage) {
    struct Case {
        const char* page;
        std::vector<std::string> parts;
    } cases[] = {
        {"<html><title>T<i>x</i></title><body><table><TD a=1>one<p>x</TD><TD>two</TD></table>",
         {"T<i>x</i>", "one<p>x", "two"}},
        {"<title>T</title><td>one</td><td>two</td>", {"T", "", ""}},  // lower-case cells
        {"<title>T</title><style>s</style><TD>1</TD><TD>2</TD><TD>3</TD>", {"T", "1", "2"}},
        {"<TD>no title</TD><TD>x</TD>", {"", "", ""}},             // cells need the title first
        {"<title>T</title><TD>a<b", {"T", "a", ""}},               // unfinished tag dropped
        {"<title>T</title><TD>a<<i>b</TD>", {"T", "a<<i>b", ""}},  // "<" inside a tag
        {"", {"", "", ""}},
        // Only the first title and the two cells after it count: a stray
        // "</title>" is a tag like any other and never starts over.
        {"<title>T</title><TD>1</TD><TD>2</TD></title><TD>3</TD><TD>4</TD>", {"T", "1", "2"}},
        {"<title>T</title><TD>1</title>x</TD><TD>2</TD><TD>3</TD>", {"T", "1</title>x", "2"}},
        {"<title>T</title><TD>1</TD></title><TD>2</TD><TD>3</TD>", {"T", "1", "2"}},
        {"</title><TD>1</TD><title>T</title><TD>2</TD>", {"T", "2", ""}},
        {"<title>T</title><title>U</title><TD>1</TD>", {"T", "1", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.page), c.parts) << c.page;
}

TEST(PageParser, SplitAnnotations) {
    using Items = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* cell;
        Items items;
    } cases[] = {
        {"", {{0, ""}}},
        {"<p>main<font size=-1 color=\"#993366\">note</font>more",
         {{0, "<p>main"}, {1, "note"}, {0, "more"}}},
        // A font element inside an annotation ends it; the annotation's own
        // closing tag then stays in the main text.
        {"<font size=-1 color=\"#993366\">a<font color=red>b</font>c</font>d",
         {{0, ""}, {1, "a<font color=red>b"}, {0, "c</font>d"}}},
        {"x</font>y", {{0, "x</font>y"}}},
    };
    for (const auto& c : cases) {
        std::vector<FilterItem> items;
        SplitAnnotations(HTMLNode{c.cell, 2}, items);
        Items got;
        for (const auto& i : items) {
            got.emplace_back(i.kind, i.text);
            // Each run is the stretch of the cell at its offset.
            EXPECT_EQ(std::string_view(c.cell).substr(i.offset, i.text.size()), i.text) << c.cell;
        }
        EXPECT_EQ(got, c.items) << c.cell;
    }
}

}  // namespace
