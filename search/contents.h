// The contents of a collection (dwtk.dir): categories > books > volumes,
// each entry naming a run of page records. The record table and the node
// tree; shared by the panel and the command line.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"

// One 216-byte record of the contents file, decoded.
struct ContentsRecord {
    std::u16string name;  // at most 99 UTF-16 units
    std::int32_t level = 0;  // 1 category, 2 book, 3 volume
    std::int32_t docID = 0;  // first page record index + 1
    std::int32_t docNo = 0;  // number of page records covered
    std::uint16_t curFileName = 0;  // page number of the first page
};

inline constexpr std::size_t kContentsRecordSize = 216;
inline constexpr std::size_t kContentsNameUnits = 100;  // field size, terminator included

// Decodes one record from `bytes` (kContentsRecordSize bytes). A name
// without its terminator is cut at the field's end.
ContentsRecord DecodeContentsRecord(const std::uint8_t* bytes);
// Encodes `record` into `bytes` (kContentsRecordSize bytes); a name longer
// than 99 units is cut (never in the middle of a surrogate pair).
void EncodeContentsRecord(const ContentsRecord& record, std::uint8_t* bytes);

struct ContentsNodeTag;

// A link from a node to one of its children. The nodes belong to the
// CContents that read them (or to whoever builds a tree); a link only
// points, with the accessors of a pointer (get, ->, *), so that a walk
// over the tree reads the same whoever owns the nodes.
class ContentsChild {
public:
    ContentsChild() = default;
    explicit ContentsChild(ContentsNodeTag* node) : m_node(node) {}
    ContentsNodeTag* get() const { return m_node; }
    ContentsNodeTag* operator->() const { return m_node; }
    ContentsNodeTag& operator*() const { return *m_node; }

private:
    ContentsNodeTag* m_node = nullptr;
};

// A node of the contents tree.
struct ContentsNodeTag {
    std::u16string name;
    std::int32_t level = 0;
    std::int32_t docID = 0;
    std::int32_t docNo = 0;
    std::uint16_t curFileName = 0;
    // Set by CContents::Load when the children's ranges are sorted and do
    // not overlap, so that the child holding a page can be found by binary
    // search.
    bool childrenOrdered = false;
    ContentsNodeTag* parent = nullptr;
    // The children in file order. CContents::Load keeps them, and the
    // links, in place while the contents live; a tree built by hand must
    // keep its own so.
    std::span<const ContentsChild> children;

    // True when page record `page` lies in this entry's range
    // (docID <= page + 1 <= docID + docNo - 1, compared unsigned).
    bool HoldsPage(std::uint32_t page) const;
    // The first child, in order, whose range holds `page`; null if none.
    const ContentsNodeTag* ChildHolding(std::uint32_t page) const;
};

// What CContents::Load had to leave out or correct in a contents file.
struct ContentsDamage {
    std::size_t badLevels = 0;       // records of a level outside 1..19, skipped
    std::size_t emptiedRanges = 0;   // ranges that cannot be, made empty
    std::size_t cutRanges = 0;       // ranges cut to the text store's pages
    std::size_t surplusRecords = 0;  // records beyond the last slot (kMaxRecords - 1), not read
    std::size_t tailBytes = 0;       // a partial record at the end
    bool Any() const { return badLevels || emptiedRanges || cutRanges || surplusRecords || tailBytes; }
};

// The damage in words for the user, one sentence per kind; empty for none.
std::u16string DescribeContentsDamage(const ContentsDamage& damage);

// The record table and node tree of one contents file.
class CContents {
public:
    // A slot is an int, and so is m_nRecordCount, one past the last slot:
    // slots 1..2,147,483,646, slot 0 unused. Any file that fits in memory
    // fits in them (that many records would be a file of 463 GB).
    static constexpr int kMaxRecords = INT32_MAX;
    static constexpr int kMaxLevel = 19;  // levels 1..19

    CContents();

    // Reads `path`. False when it cannot be opened or read, or is too large
    // to be held in memory (the tables are then as they were: empty for a
    // new object). Records beyond the last slot, records whose level lies
    // outside 1..19 and a trailing partial record are ignored. The time
    // and memory taken grow with the file's size, linearly.
    //
    // Every record kept has a page range that fits 32-bit page indexes, so
    // that docID - 1 and docID + docNo - 1 never overflow downstream:
    //  - a range that is not usable (docID < 1, docNo < 0, or a last page
    //    docID + docNo - 1 beyond INT32_MAX) is emptied: docNo becomes 0 and
    //    a docID below 1 becomes 1. The record keeps its slot, name, level
    //    and place in the tree, so the slots after it do not move;
    //  - given `pageCount`, the text store's page count, a range is cut to
    //    the store's pages: docNo becomes at most pageCount - (docID - 1),
    //    and 0 for a range that starts past the last page.
    // The record table and the nodes hold the same, corrected numbers.
    bool Load(const std::filesystem::path& path, std::optional<std::uint32_t> pageCount = std::nullopt);
    // The same from a file already open (CIndex::ContentsFile): false when
    // it is closed or cannot be read.
    bool Load(const platform::ReadOnlyFile& file, std::optional<std::uint32_t> pageCount = std::nullopt);

    // What the last Load left out or corrected (nothing for a sound file).
    const ContentsDamage& Damage() const { return m_damage; }

    // Slots 1..m_nRecordCount - 1 hold the file's records; slot 0 is unused.
    std::vector<ContentsRecord> m_records;
    int m_nRecordCount = 1;
    // The node of each slot (null for slot 0).
    std::vector<ContentsNodeTag*> m_nodes;
    // The slot of `node`, a node these contents read; 0 for any other node
    // (the root, or a node of another tree).
    int SlotOf(const ContentsNodeTag* node) const;
    // Level 0, name "root".
    std::unique_ptr<ContentsNodeTag> m_pRoot;

    // The node a search of slot `slot`'s range searches in:
    // FindNodeByRecord(m_pRoot, m_records[slot]), the first node in the
    // tree's depth-first order with the slot's level and numbers, found
    // without walking the tree. Null for a slot that does not exist, or when
    // no node hanging from the root has those numbers.
    const ContentsNodeTag* FindRangeNode(int slot) const;

    // The node of the entry reached by names from the top, e.g.
    // {u"集部", u"御定全唐詩", u"卷一"}; null if there is none. Among equal
    // names the first in file order wins.
    const ContentsNodeTag* FindPath(const std::vector<std::u16string>& names) const;

private:
    // The nodes one load read, in file order, and the links to their
    // children, grouped by parent: each in one block, filled once and never
    // moved, where a node of its own for every record would be thousands of
    // small allocations.
    struct LoadedNodes {
        std::vector<ContentsNodeTag> nodes;  // the node of slot firstSlot + i at i
        std::vector<ContentsChild> links;
        int firstSlot = 1;
    };
    // How large the tables were before a load, so that a failed read can
    // cut them back to it (the nodes a load adds hang only from the root,
    // from each other or from the orphans' end).
    struct TableSizes {
        std::size_t records, nodes, loads, tops, orphans;
        int recordCount;
        ContentsDamage damage;
    };
    TableSizes Sizes() const;
    void CutBackTo(const TableSizes& sizes);
    // Reserves room for up to `count` more records, as many as the table can
    // still take, and a block for their nodes. False when the memory cannot
    // be had.
    bool ReserveRecords(std::uint64_t count);
    // Adds a record kept by Load with its node: under the last node read one
    // level up (`lastInTree`, by level), or among the orphans without one.
    void AddRecord(ContentsRecord record, std::array<ContentsNodeTag*, kMaxLevel + 1>& lastInTree);
    // Links the nodes of the last load to their parents' children, in file
    // order.
    void LinkChildren();

    std::vector<LoadedNodes> m_loads;
    // The root's children over every load.
    std::vector<ContentsChild> m_tops;
    // Entries read without a parent node (e.g. a first record of level 2).
    std::vector<ContentsNodeTag*> m_orphans;
    ContentsDamage m_damage;
};

// The node that becomes the parent of the newly read `node`: the most
// recently read node one level up, searched depth first from `from`.
ContentsNodeTag* FindParentNode(ContentsNodeTag* from, const ContentsNodeTag* node);
// The first node in depth-first order whose level, docID, docNo and
// curFileName equal `record`'s.
ContentsNodeTag* FindNodeByRecord(ContentsNodeTag* from, const ContentsRecord& record);

// Naming a result page inside the search range `range`: the category is
// the range itself at level 1, its parent at level 2, its grandparent
// otherwise; the book is the first child holding the page at level 1, the
// range at level 2, its parent at level 3, none otherwise; the volume is the
// first grandchild holding the page at level 1, the first child holding it
// at level 2, the range itself otherwise.
std::u16string CategoryOf(std::uint32_t page, const ContentsNodeTag& range);
std::u16string BookNameOf(std::uint32_t page, const ContentsNodeTag& range);
const ContentsNodeTag* VolumeNodeOf(std::uint32_t page, const ContentsNodeTag& range);
// The nodes whose names CategoryOf and BookNameOf give (null: no name).
const ContentsNodeTag* CategoryNodeOf(const ContentsNodeTag& range);
const ContentsNodeTag* BookNodeOf(std::uint32_t page, const ContentsNodeTag& range);
