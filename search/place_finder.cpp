#include "search/place_finder.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The place in `sorted` (ordered, non-overlapping) of the volume holding
// `page`; kNone if none does.
std::size_t VolumeHolding(const std::vector<const ContentsNodeTag*>& sorted, std::uint32_t page) {
    auto after = std::upper_bound(sorted.begin(), sorted.end(), page, [](std::uint32_t p, const ContentsNodeTag* v) {
        return p + 1 < static_cast<std::uint32_t>(v->docID);
    });
    if (after == sorted.begin() || !(*std::prev(after))->HoldsPage(page)) return kNone;
    return static_cast<std::size_t>(std::prev(after) - sorted.begin());
}

// Cuts `span` to the pages `node` holds. HoldsPage compares in 32 bits
// unsigned; for a range of at least one page starting at record 1 or later
// that is exactly docID - 1 to docID + docNo - 2. Any other range leaves
// `page` alone.
void CutToNode(PageSpan& span, const ContentsNodeTag& node, std::uint32_t page) {
    if (node.docID < 1 || node.docNo < 1) {
        span = {page, page};
        return;
    }
    const auto first = static_cast<std::uint32_t>(node.docID - 1);
    const auto last = static_cast<std::uint32_t>(std::int64_t{node.docID} + node.docNo - 2);
    span.first = std::max(span.first, first);
    span.last = std::min(span.last, last);
}

}  // namespace

ResultPlaceFinder::ResultPlaceFinder(const CContents* contents, const ContentsNodeTag* range)
    : m_contents(contents), m_range(range) {}

const ContentsNodeTag* ResultPlaceFinder::NodeFor(std::uint32_t page) {
    if (m_range || !m_contents) return m_range;
    // Top-level entries ordered and apart: the last one found holds the next
    // page too, mostly.
    if (!m_lastTop || !m_contents->m_pRoot->childrenOrdered || !m_lastTop->HoldsPage(page))
        m_lastTop = TopEntryOf(*m_contents, page);
    return m_lastTop;
}

bool ResultPlaceFinder::Find(std::uint32_t page, ResultPlace& place) {
    if (m_range && !m_range->HoldsPage(page)) return false;
    const ContentsNodeTag* node = NodeFor(page);
    bool unique = false;
    place = node ? PlaceIn(page, *node, unique) : ResultPlace{};
    return true;
}

bool ResultPlaceFinder::Find(std::uint32_t page, ResultPlace& place, PageSpan& same) {
    if (m_range && !m_range->HoldsPage(page)) return false;
    const ContentsNodeTag* node = NodeFor(page);
    same = {0, 0xFFFFFFFFu};
    if (!node) {
        place = {};
        // Without contents every page has the empty place; a page outside
        // every top-level entry is left alone.
        if (m_contents) same = {page, page};
        return true;
    }
    bool unique = false;
    place = PlaceIn(page, *node, unique);
    // Without a range, the top-level entry holding the page must be the only
    // one that can.
    if (!unique || (!m_range && !m_contents->m_pRoot->childrenOrdered)) {
        same = {page, page};
        return true;
    }
    CutToNode(same, *node, page);
    if (place.book) CutToNode(same, *place.book, page);
    if (place.volume) CutToNode(same, *place.volume, page);
    if (!same.Holds(page)) same = {page, page};
    return true;
}

// For a category, VolumeNodeOf walks every book and asks each for the child
// holding the page: a result of tens of thousands of pages in a category of
// thousands of books would spend most of its time there. When the category's
// volumes, taken book by book, have sorted and non-overlapping ranges, at
// most one volume holds a page, so the first one in that order is found by a
// binary search over them all.
ResultPlace ResultPlaceFinder::PlaceIn(std::uint32_t page, const ContentsNodeTag& node, bool& unique) {
    unique = false;
    if (node.level == 2) {
        // The book itself, and the first of its volumes holding the page.
        const ResultPlace place = PlaceOf(page, node);
        unique = node.childrenOrdered && place.volume;
        return place;
    }
    if (node.level != 1) {
        // A volume or an entry below: the same place for every page of it.
        unique = true;
        return PlaceOf(page, node);
    }
    // Pages come in runs of one volume. Where the books and the volumes are
    // ordered and do not overlap, a page that the last place's book and
    // volume hold has that place: no other book or volume holds it.
    if (m_lastPlace.volume && m_lastPlace.category == &node && m_lastPlace.book->HoldsPage(page) &&
        m_lastPlace.volume->HoldsPage(page)) {
        unique = true;
        return m_lastPlace;
    }
    const CategoryVolumes& volumes = VolumesOf(node);
    if (!volumes.ordered) return PlaceOf(page, node);
    // Mostly the page is the first of the next volume, in the same book or
    // the next one: the volume after the last one is tried before a search.
    const bool here = m_lastPlace.volume && m_lastPlace.category == &node;
    std::size_t volume = kNone;
    if (here && m_lastVolume + 1 < volumes.nodes.size() && volumes.nodes[m_lastVolume + 1]->HoldsPage(page))
        volume = m_lastVolume + 1;
    else
        volume = VolumeHolding(volumes.nodes, page);
    const ContentsNodeTag* book = here && node.childrenOrdered && m_lastPlace.book->HoldsPage(page)
                                      ? m_lastPlace.book
                                      : node.ChildHolding(page);
    const ResultPlace place{&node, book, volume == kNone ? nullptr : volumes.nodes[volume]};
    if (node.childrenOrdered && place.book && place.volume) {
        m_lastPlace = place;
        m_lastVolume = volume;
        unique = true;
    }
    return place;
}

const ResultPlaceFinder::CategoryVolumes& ResultPlaceFinder::VolumesOf(const ContentsNodeTag& category) {
    // Pages of one category usually come together: look at the last one
    // first. A search meets only the few top-level categories.
    if (m_last && m_last->category == &category) return *m_last;
    for (const auto& known : m_categories)
        if (known->category == &category) return *(m_last = known.get());
    auto volumes = std::make_unique<CategoryVolumes>();
    volumes->category = &category;
    std::int64_t end = 0;  // one past the last page (1-based) of the previous volume
    for (const auto& book : category.children) {
        for (const auto& volume : book->children) {
            if (volume->docID < 1 || volume->docNo < 0 || volume->docID < end) volumes->ordered = false;
            end = static_cast<std::int64_t>(volume->docID) + volume->docNo;
            volumes->nodes.push_back(volume.get());
        }
    }
    if (!volumes->ordered) volumes->nodes.clear();
    m_categories.push_back(std::move(volumes));
    return *(m_last = m_categories.back().get());
}
