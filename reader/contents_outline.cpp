#include "reader/contents_outline.h"

#include <algorithm>
#include <array>
#include <utility>

#include "search/contents.h"

ContentsOutline::ContentsOutline(const CContents& contents) {
    const int count = std::max(contents.m_nRecordCount, 1);
    const auto slots = static_cast<std::size_t>(count);
    m_parent.assign(slots, 0);
    // The last slot read at each level; the contents keep only levels
    // 1..kMaxLevel.
    std::array<std::int32_t, CContents::kMaxLevel + 1> levelSlots{};
    for (int slot = 1; slot < count; ++slot) {
        const std::int32_t level = contents.m_records[static_cast<std::size_t>(slot)].level;
        if (level < 1 || level > CContents::kMaxLevel) continue;  // never kept by the contents
        if (level > 1) m_parent[static_cast<std::size_t>(slot)] = levelSlots[static_cast<std::size_t>(level - 1)];
        levelSlots[static_cast<std::size_t>(level)] = slot;
    }
    // Children grouped by parent, each group in file order: count them,
    // turn the counts into starts, then place every slot.
    m_childStart.assign(slots + 1, 0);
    for (std::size_t slot = 1; slot < slots; ++slot) ++m_childStart[static_cast<std::size_t>(m_parent[slot]) + 1];
    for (std::size_t i = 1; i <= slots; ++i) m_childStart[i] += m_childStart[i - 1];
    m_children.resize(slots - 1);
    std::vector<std::uint32_t> next(m_childStart.begin(), m_childStart.end() - 1);
    for (std::size_t slot = 1; slot < slots; ++slot)
        m_children[next[static_cast<std::size_t>(m_parent[slot])]++] = static_cast<std::int32_t>(slot);
}

std::span<const std::int32_t> ContentsOutline::ChildrenOf(int slot) const {
    if (slot < 0 || slot >= SlotCount()) return {};
    const auto at = static_cast<std::size_t>(slot);
    return std::span<const std::int32_t>(m_children).subspan(m_childStart[at], m_childStart[at + 1] - m_childStart[at]);
}

std::vector<int> ContentsOutline::PathTo(int slot) const {
    std::vector<int> path;
    if (!HasSlot(slot)) return path;
    // A parent always comes before its child in the file: the walk ends.
    for (int s = slot; s != 0; s = ParentOf(s)) path.push_back(s);
    std::reverse(path.begin(), path.end());
    return path;
}

std::size_t ContentsOutline::PlaceAmongSiblings(int slot) const {
    const std::span<const std::int32_t> siblings = ChildrenOf(ParentOf(slot));
    return static_cast<std::size_t>(std::lower_bound(siblings.begin(), siblings.end(), slot) - siblings.begin());
}

int ContentsOutline::NeighbourOf(int slot, bool forward) const {
    if (!HasSlot(slot)) return 0;
    auto neighbour = [this, forward](int of) -> int {
        const std::span<const std::int32_t> siblings = ChildrenOf(ParentOf(of));
        const std::size_t at = PlaceAmongSiblings(of);
        if (forward) return at + 1 < siblings.size() ? siblings[at + 1] : 0;
        return at > 0 ? siblings[at - 1] : 0;
    };
    if (const int sibling = neighbour(slot)) return sibling;
    // Over to the parent's neighbour, or to the top.
    const int parent = ParentOf(slot);
    const int uncle = parent != 0 ? neighbour(parent) : 0;
    const std::span<const std::int32_t> children = ChildrenOf(uncle);
    if (children.empty()) return 0;
    const int target = forward ? children.front() : children.back();
    return target == slot ? 0 : target;
}
