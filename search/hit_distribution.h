// Where the hits of a search fall: its result rows counted by category, book
// or volume, by the place in the contents each row carries (ResultRow::place,
// the entries NameRow names it by).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "search/contents.h"
#include "search/result_rows.h"

// The level of a grouping, numbered by its depth in the contents under a
// category.
enum class HitGrouping { kCategory = 0, kBook = 1, kVolume = 2 };

enum class GroupOrder {
    kMostHits,  // most hits first, then most pages, then contents order
    kContents,  // contents order: by the categories' slots, then the books', then the volumes'
};

// The rows of one category, book or volume. Rows are grouped by the entries
// of their place down to the grouping's level: a book's group is one
// (category, book) pair. Rows whose place has no entry at a level (a page
// outside every volume of its book, or outside the contents) make a group of
// their own there, with a null entry; in contents order it comes after the
// named ones beside it.
struct HitGroup {
    ResultPlace place;  // the entries that name the group; below its level, null
    const ContentsNodeTag* entry = nullptr;  // its own: place.category, .book or .volume by level
    int slot = 0;             // the contents slot of `entry`; 0 when null
    std::uint64_t pages = 0;  // rows
    std::uint64_t hits = 0;   // their hit counts summed
};

// A group with the groups one level down inside it, in the same order.
struct HitTree {
    HitGroup group;
    std::vector<HitTree> children;
};

// The whole of a search's hits: categories, each with its books, each with
// its volumes, and the totals.
struct HitDistribution {
    std::vector<HitTree> categories;
    std::uint64_t pages = 0;
    std::uint64_t hits = 0;
};

// `rows` must have been collected from `contents` (their places point into
// it); an entry not found there counts as none. Each level is ordered by
// `order` among the groups of one parent.
HitDistribution DistributeHits(std::span<const ResultRow> rows, const CContents& contents, GroupOrder order);

// The groups of one level across the whole result, in `order`.
std::vector<HitGroup> GroupResultRows(std::span<const ResultRow> rows, const CContents& contents,
                                      HitGrouping by, GroupOrder order);
