#include "search/hit_distribution.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

namespace {

// The contents slot of each entry (0 for none), found from the node's place
// in the contents' node blocks: no table of every entry is built, which on
// contents of hundreds of thousands of entries would cost more than the
// report.
class Slots {
public:
    explicit Slots(const CContents& contents) : m_contents(contents) {}
    int Of(const ContentsNodeTag* entry) const { return entry ? m_contents.SlotOf(entry) : 0; }

private:
    const CContents& m_contents;
};

struct PlaceHash {
    std::size_t operator()(const ResultPlace& p) const {
        const std::hash<const void*> h;
        return h(p.category) ^ (h(p.book) * 31) ^ (h(p.volume) * 1031);
    }
};
struct PlaceEqual {
    bool operator()(const ResultPlace& a, const ResultPlace& b) const {
        return a.category == b.category && a.book == b.book && a.volume == b.volume;
    }
};

// Where a group stands in contents order among its siblings: by its slot, a
// group without an entry last.
int ContentsRank(const HitGroup& group) {
    return group.slot == 0 ? std::numeric_limits<int>::max() : group.slot;
}

bool MoreHits(const HitGroup& a, const HitGroup& b) {
    if (a.hits != b.hits) return a.hits > b.hits;
    return a.pages > b.pages;
}

void SortLevel(std::vector<HitTree>& level, GroupOrder order) {
    for (HitTree& tree : level) SortLevel(tree.children, order);
    std::sort(level.begin(), level.end(), [order](const HitTree& a, const HitTree& b) {
        if (order == GroupOrder::kMostHits && (a.group.hits != b.group.hits || a.group.pages != b.group.pages))
            return MoreHits(a.group, b.group);
        return ContentsRank(a.group) < ContentsRank(b.group);
    });
}

// The child of `level` for `entry` (added when new), its place cut below it.
HitTree& ChildFor(std::vector<HitTree>& level, std::unordered_map<const ContentsNodeTag*, std::size_t>& index,
                  const ContentsNodeTag* entry, ResultPlace place, const Slots& slots) {
    auto [it, added] = index.try_emplace(entry, level.size());
    if (added) level.push_back({HitGroup{place, entry, slots.Of(entry), 0, 0}, {}});
    return level[it->second];
}

void Add(HitGroup& group, const HitGroup& volume) {
    group.pages += volume.pages;
    group.hits += volume.hits;
}

// Each level's groups in contents order, then in `order`.
HitDistribution Distribute(std::span<const ResultRow> rows, const CContents& contents) {
    // Rows come mostly in page order, so a row mostly has the place of the
    // one before it: counted there without a lookup.
    std::vector<HitGroup> volumes;
    std::unordered_map<ResultPlace, std::size_t, PlaceHash, PlaceEqual> volumeOf;
    std::size_t current = 0;
    HitDistribution d;
    for (const ResultRow& row : rows) {
        if (volumes.empty() || !PlaceEqual{}(row.place, volumes[current].place)) {
            auto [it, added] = volumeOf.try_emplace(row.place, volumes.size());
            if (added) volumes.push_back({row.place, row.place.volume, 0, 0, 0});
            current = it->second;
        }
        ++volumes[current].pages;
        volumes[current].hits += row.hits;
        ++d.pages;
        d.hits += row.hits;
    }

    const Slots slots(contents);
    std::unordered_map<const ContentsNodeTag*, std::size_t> categoryIndex;
    // Books by category: the same book entry under two categories stays two groups.
    std::unordered_map<const ContentsNodeTag*, std::unordered_map<const ContentsNodeTag*, std::size_t>> bookIndex;
    for (HitGroup& volume : volumes) {
        const ResultPlace& p = volume.place;
        HitTree& category = ChildFor(d.categories, categoryIndex, p.category, {p.category, nullptr, nullptr}, slots);
        HitTree& book =
            ChildFor(category.children, bookIndex[p.category], p.book, {p.category, p.book, nullptr}, slots);
        volume.slot = slots.Of(volume.entry);
        Add(category.group, volume);
        Add(book.group, volume);
        book.children.push_back({volume, {}});
    }
    return d;
}

void Collect(const std::vector<HitTree>& level, int depth, std::vector<HitGroup>& out) {
    for (const HitTree& tree : level) {
        if (depth == 0) out.push_back(tree.group);
        else Collect(tree.children, depth - 1, out);
    }
}

}  // namespace

HitDistribution DistributeHits(std::span<const ResultRow> rows, const CContents& contents, GroupOrder order) {
    HitDistribution d = Distribute(rows, contents);
    SortLevel(d.categories, order);
    return d;
}

std::vector<HitGroup> GroupResultRows(std::span<const ResultRow> rows, const CContents& contents,
                                      HitGrouping by, GroupOrder order) {
    const HitDistribution d = DistributeHits(rows, contents, GroupOrder::kContents);
    std::vector<HitGroup> groups;
    Collect(d.categories, static_cast<int>(by), groups);
    // Equal groups keep contents order.
    if (order == GroupOrder::kMostHits) std::stable_sort(groups.begin(), groups.end(), MoreHits);
    return groups;
}
