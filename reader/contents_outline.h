// The contents as the tree shows them, without a window: which slot's item
// hangs under which, in file order. An item hangs under the item of the last
// record read one level up (its level slot), or at the top for a category
// and for a record read before any record one level up. In a well-formed
// file that is the node tree's parent; in a damaged one it may differ (a
// book read before any category shows at the top and its volumes under it,
// though their nodes have no parent).
//
// The tree is filled lazily from this: the top at once, an item's children
// when it is first opened, so that a collection of hundreds of thousands of
// entries opens as fast as one of a few. Three arrays over all slots, built
// once; no allocation per record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CContents;

class ContentsOutline {
public:
    ContentsOutline() = default;
    // The outline of slots 1 .. m_nRecordCount - 1 of `contents`.
    explicit ContentsOutline(const CContents& contents);

    // One past the last slot (1 when empty), as CContents::m_nRecordCount.
    int SlotCount() const { return static_cast<int>(m_parent.size()); }
    bool HasSlot(int slot) const { return slot >= 1 && slot < SlotCount(); }

    // The slots under `slot`, in file order; slot 0 gives the top-level
    // items. Empty for a slot that does not exist.
    std::span<const std::int32_t> ChildrenOf(int slot) const;
    bool HasChildren(int slot) const { return !ChildrenOf(slot).empty(); }
    // The slot whose item `slot`'s item hangs under: 0 for the top (and for
    // a slot that does not exist).
    int ParentOf(int slot) const { return HasSlot(slot) ? m_parent[static_cast<std::size_t>(slot)] : 0; }
    // The slots from the top-level item down to `slot`, both included;
    // empty for a slot that does not exist. At most 19 of them.
    std::vector<int> PathTo(int slot) const;

    // Where the volume commands move the tree's selection from `slot`: its
    // next (previous) sibling; without one, the first (last) child of its
    // parent's next (previous) sibling; without that sibling, the first
    // (last) top-level item. 0 when that place has no item or is `slot`
    // itself, and for a slot that does not exist.
    int NeighbourOf(int slot, bool forward) const;

private:
    // The place of `slot` among its parent's children.
    std::size_t PlaceAmongSiblings(int slot) const;

    // By slot (slot 0 standing for the top): the parent slot, and where the
    // slot's children start in m_children (they end where the next slot's
    // start).
    std::vector<std::int32_t> m_parent;
    std::vector<std::uint32_t> m_childStart;
    std::vector<std::int32_t> m_children;
};
