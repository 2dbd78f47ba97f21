// The place in the contents (ResultPlace) of each page of a result list, as
// its row is named: within the search range, or without one within the
// top-level entry of the contents that holds the page. CollectResults and
// PageOrderedRows place their rows through here, so both name a page alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/contents.h"
#include "search/result_rows.h"

// Page indexes `first` to `last`, both included.
struct PageSpan {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool Holds(std::uint32_t page) const { return page - first <= last - first; }
};

class ResultPlaceFinder {
public:
    // Pages that `range` holds (HoldsPage) are placed within it (PlaceOf).
    // With `range` null every page is placed within the top-level entry of
    // `contents` holding it (TopEntryOf), and has an empty place where none
    // does or when `contents` is null. Both must outlive the finder.
    ResultPlaceFinder(const CContents* contents, const ContentsNodeTag* range);

    // False when `page` lies outside the range: it is not listed. Otherwise
    // true with its place.
    bool Find(std::uint32_t page, ResultPlace& place);
    // The same, and in `same` the pages around `page` (`page` included)
    // that are listed too and have the very same place: where the ranges of
    // the contents are ordered and apart, those of its volume, book and
    // top-level entry together; elsewhere `page` alone.
    bool Find(std::uint32_t page, ResultPlace& place, PageSpan& same);

private:
    struct CategoryVolumes {
        const ContentsNodeTag* category = nullptr;
        bool ordered = true;
        std::vector<const ContentsNodeTag*> nodes;  // the volumes, book by book
    };

    // The entry `page` is placed within (see the constructor); null for an
    // empty place.
    const ContentsNodeTag* NodeFor(std::uint32_t page);
    // The place of `page` within `node`, as PlaceOf finds it; `unique` is set
    // when the place's book and volume are the only entries of `node`'s
    // ordered ranges holding the page (then so they are for every page they
    // both hold).
    ResultPlace PlaceIn(std::uint32_t page, const ContentsNodeTag& node, bool& unique);
    const CategoryVolumes& VolumesOf(const ContentsNodeTag& category);

    const CContents* m_contents;
    const ContentsNodeTag* m_range;
    const ContentsNodeTag* m_lastTop = nullptr;
    std::vector<std::unique_ptr<CategoryVolumes>> m_categories;
    CategoryVolumes* m_last = nullptr;
    ResultPlace m_lastPlace;  // set only in an ordered category
    std::size_t m_lastVolume = 0;  // m_lastPlace.volume's place in its category's volumes
};
