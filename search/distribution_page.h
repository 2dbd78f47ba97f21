// The distribution page: where the hits of a search fall, as an HTML page
// for the reading view (UTF-8, no script), made from a HitDistribution.
//
// Title and heading "検索結果の分布"; the keyword; the totals ("全部で N 頁
// で、M 箇所でした。" and in how many categories, books and volumes of the
// contents the hits fall); the two orders as links (OrderLink: "多い順", "目録順", the one
// shown marked); then one table, category > book > volume nested, each row
// with its pages, its hits and a bar whose length is its hits over the most
// hits of a row of its level. Each volume with an entry is a link
// (VolumeLink). Every name and the keyword are escaped; a name that cannot
// be written in UTF-8 (a lone surrogate) gets U+FFFD in its place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/hit_distribution.h"

inline constexpr std::u16string_view kDistributionTitle = u"検索結果の分布";

// The page for `distribution`, which is in `order`, of a search for
// `keyword` (as the search left it).
std::vector<std::uint8_t> ComposeDistributionPage(const HitDistribution& distribution, std::u16string_view keyword,
                                                  GroupOrder order);
