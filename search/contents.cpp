#include "search/contents.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/coding.h"
#include "platform/file.h"
#include "platform/unicode.h"
#include "platform/utf8.h"

using coding::GetLE16;
using coding::GetLE32;
using coding::PutLE16;
using coding::PutLE32;

ContentsRecord DecodeContentsRecord(const std::uint8_t* bytes) {
    ContentsRecord record;
    for (std::size_t i = 0; i < kContentsNameUnits; ++i) {
        auto unit = static_cast<char16_t>(GetLE16(bytes + 2 * i));
        if (unit == 0) break;
        record.name.push_back(unit);
    }
    record.level = static_cast<std::int32_t>(GetLE32(bytes + 200));
    record.docID = static_cast<std::int32_t>(GetLE32(bytes + 204));
    record.docNo = static_cast<std::int32_t>(GetLE32(bytes + 208));
    record.curFileName = GetLE16(bytes + 212);
    return record;
}

namespace {

// Makes the page range of `record` usable and, given `pageCount`, cuts it to
// the text store (the rules are in the header, at CContents::Load).
void FitContentsRange(ContentsRecord& record, std::optional<std::uint32_t> pageCount, ContentsDamage& damage) {
    // A damaged range is emptied rather than the record dropped: the slots
    // after it are referenced by the tree and must not move.
    const std::int64_t last = std::int64_t{record.docID} + record.docNo - 1;
    if (record.docID < 1 || record.docNo < 0 || last > INT32_MAX) {
        record.docID = std::max(record.docID, 1);
        record.docNo = 0;
        ++damage.emptiedRanges;
    }
    if (!pageCount) return;
    const std::int64_t room = std::max<std::int64_t>(std::int64_t{*pageCount} - (record.docID - 1), 0);
    if (record.docNo > room) {
        record.docNo = static_cast<std::int32_t>(room);
        ++damage.cutRanges;
    }
}

}  // namespace

void EncodeContentsRecord(const ContentsRecord& record, std::uint8_t* bytes) {
    std::memset(bytes, 0, kContentsRecordSize);
    std::size_t n = std::min(record.name.size(), kContentsNameUnits - 1);
    // Never keep half of a surrogate pair.
    if (n > 0 && n < record.name.size() && unicode::IsHighSurrogate(record.name[n - 1]))
        --n;
    for (std::size_t i = 0; i < n; ++i) {
        PutLE16(bytes + 2 * i, record.name[i]);
    }
    PutLE32(bytes + 200, static_cast<std::uint32_t>(record.level));
    PutLE32(bytes + 204, static_cast<std::uint32_t>(record.docID));
    PutLE32(bytes + 208, static_cast<std::uint32_t>(record.docNo));
    PutLE16(bytes + 212, record.curFileName);
}

bool ContentsNodeTag::HoldsPage(std::uint32_t page) const {
    std::uint32_t p = page + 1;
    auto first = static_cast<std::uint32_t>(docID);
    std::uint32_t last = first + static_cast<std::uint32_t>(docNo) - 1;
    return first <= p && p <= last;
}

const ContentsNodeTag* ContentsNodeTag::ChildHolding(std::uint32_t page) const {
    if (childrenOrdered) {
        // The last child starting at or before the page is the only one
        // that can hold it.
        auto after = std::upper_bound(children.begin(), children.end(), page,
                                      [](std::uint32_t p, const ContentsChild& c) {
                                          return p + 1 < static_cast<std::uint32_t>(c->docID);
                                      });
        if (after == children.begin()) return nullptr;
        const ContentsNodeTag* candidate = std::prev(after)->get();
        return candidate->HoldsPage(page) ? candidate : nullptr;
    }
    for (const auto& child : children)
        if (child->HoldsPage(page)) return child.get();
    return nullptr;
}

namespace {

// Marks every node whose children have sorted, non-overlapping ranges.
void MarkOrderedChildren(ContentsNodeTag& node) {
    bool ordered = true;
    std::int64_t end = 0;  // one past the last page (1-based) of the previous child
    for (const auto& child : node.children) {
        MarkOrderedChildren(*child);
        if (child->docID < 1 || child->docNo < 0 || child->docID < end) ordered = false;
        end = static_cast<std::int64_t>(child->docID) + child->docNo;
    }
    node.childrenOrdered = ordered;
}

constexpr std::size_t kRecordsPerRead = 256;

// Reads the records from `first` on, up to kRecordsPerRead of them and no
// further than record `count`, into `batch`; false when the read fails.
bool ReadRecords(const platform::ReadOnlyFile& file, std::uint64_t first, std::uint64_t count,
                 std::vector<std::uint8_t>& batch) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsPerRead, count - first));
    return file.ReadAt(first * kContentsRecordSize, batch.data(), n * kContentsRecordSize);
}

}  // namespace

CContents::CContents() {
    m_pRoot = std::make_unique<ContentsNodeTag>();
    m_pRoot->name = u"root";
    m_records.resize(1);
    m_nodes.resize(1, nullptr);
}

bool CContents::Load(const std::filesystem::path& path, std::optional<std::uint32_t> pageCount) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) return false;
    return Load(file, pageCount);
}

bool CContents::Load(const platform::ReadOnlyFile& file, std::optional<std::uint32_t> pageCount) {
    // The file is read a batch of records at a time into one small buffer.
    // A copy of the whole file would be a fresh buffer as large as the file,
    // every page of it a fault, for bytes decoded once; a mapping would fault
    // the file's pages in again at every load.
    if (!file.IsOpen()) return false;
    const std::uint64_t size = file.Size();
    // A trailing partial record is ignored, as are records the table or the
    // level slots have no room for.
    const std::uint64_t count = size / kContentsRecordSize;
    const TableSizes before = Sizes();  // what a failed read puts back
    m_damage = {};
    m_damage.tailBytes = static_cast<std::size_t>(size % kContentsRecordSize);
    if (!ReserveRecords(count)) {
        CutBackTo(before);
        return false;
    }
    std::vector<std::uint8_t> batch(kRecordsPerRead * kContentsRecordSize);
    std::array<ContentsNodeTag*, kMaxLevel + 1> lastInTree = {m_pRoot.get()};
    for (std::uint64_t i = 0; i < count; ++i) {
        if (m_nRecordCount >= kMaxRecords) {
            m_damage.surplusRecords = static_cast<std::size_t>(count - i);
            break;
        }
        if (i % kRecordsPerRead == 0 && !ReadRecords(file, i, count, batch)) {
            // The file shrank under the reader, or the system failed: as a
            // file that cannot be read at all.
            CutBackTo(before);
            return false;
        }
        ContentsRecord record = DecodeContentsRecord(batch.data() + (i % kRecordsPerRead) * kContentsRecordSize);
        if (record.level < 1 || record.level > kMaxLevel) {
            ++m_damage.badLevels;
            continue;
        }
        FitContentsRange(record, pageCount, m_damage);
        AddRecord(std::move(record), lastInTree);
    }
    LinkChildren();
    MarkOrderedChildren(*m_pRoot);
    for (ContentsNodeTag* orphan : m_orphans) MarkOrderedChildren(*orphan);
    return true;
}

CContents::TableSizes CContents::Sizes() const {
    return {m_records.size(), m_nodes.size(), m_loads.size(), m_tops.size(), m_orphans.size(), m_nRecordCount, m_damage};
}

void CContents::CutBackTo(const TableSizes& sizes) {
    // This load's nodes hang only from the root, from each other or from
    // the orphans' end, so cutting those tables back drops them all.
    m_records.resize(sizes.records);
    m_nodes.resize(sizes.nodes);
    m_loads.resize(sizes.loads);
    m_tops.resize(sizes.tops);
    m_pRoot->children = m_tops;
    m_orphans.resize(sizes.orphans);
    m_nRecordCount = sizes.recordCount;
    m_damage = sizes.damage;
}

bool CContents::ReserveRecords(std::uint64_t count) {
    // Room for every record the table can still take, at once: growing the
    // tables record by record would copy them again and again. The room is
    // only reserved: records the load skips cost no memory touched.
    const auto room = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, kMaxRecords - std::min(m_nRecordCount, kMaxRecords)));
    try {
        m_records.reserve(m_records.size() + room);
        m_nodes.reserve(m_nodes.size() + room);
        // The block never grows past this, so its nodes never move.
        LoadedNodes& load = m_loads.emplace_back();
        load.firstSlot = m_nRecordCount;
        load.nodes.reserve(room);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory (a damaged size, say, on a sparse
        // file) is one that cannot be read.
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

int CContents::SlotOf(const ContentsNodeTag* node) const {
    // A handful of loads at most, each a block of nodes in slot order.
    const std::less<const ContentsNodeTag*> before;
    for (const LoadedNodes& load : m_loads) {
        const ContentsNodeTag* first = load.nodes.data();
        if (!first || before(node, first) || !before(node, first + load.nodes.size())) continue;
        return load.firstSlot + static_cast<int>(node - first);
    }
    return 0;
}

void CContents::AddRecord(ContentsRecord record, std::array<ContentsNodeTag*, kMaxLevel + 1>& lastInTree) {
    ContentsNodeTag* node = &m_loads.back().nodes.emplace_back();
    node->name = record.name;
    node->level = record.level;
    node->docID = record.docID;
    node->docNo = record.docNo;
    node->curFileName = record.curFileName;
    // FindParentNode(root, node) is the node read last, among those in
    // the tree, one level up: a node's parent is always exactly one level
    // above it, so the tree's depth-first order keeps the nodes of one
    // level in the order they were read. Remembering the last one per
    // level gives the same parent without walking the tree each time.
    ContentsNodeTag* parent = lastInTree[static_cast<std::size_t>(record.level - 1)];
    node->parent = parent;
    if (parent) {
        lastInTree[static_cast<std::size_t>(record.level)] = node;
    } else {
        // An entry without a parent (a book before any category) is
        // shown at the top but belongs to no node.
        m_orphans.push_back(node);
    }
    m_records.push_back(std::move(record));
    m_nodes.push_back(node);
    ++m_nRecordCount;
}

void CContents::LinkChildren() {
    LoadedNodes& load = m_loads.back();
    std::vector<ContentsNodeTag>& nodes = load.nodes;
    // A parent of this load's nodes is the root or one of them.
    auto indexOf = [&nodes](const ContentsNodeTag* node) { return static_cast<std::size_t>(node - nodes.data()); };
    // The links are laid out parent after parent, in the nodes' order, each
    // parent's children in file order. `end` holds each node's count of
    // children, then where its links start, then where they end, which is
    // where the next node's start.
    std::vector<std::uint32_t> end(nodes.size(), 0);
    for (const ContentsNodeTag& node : nodes)
        if (node.parent && node.parent != m_pRoot.get()) ++end[indexOf(node.parent)];
    std::uint32_t links = 0;
    for (std::uint32_t& at : end) links += std::exchange(at, links);
    load.links.resize(links);
    for (ContentsNodeTag& node : nodes) {
        if (!node.parent) continue;
        if (node.parent == m_pRoot.get()) m_tops.emplace_back(&node);
        else load.links[end[indexOf(node.parent)]++] = ContentsChild(&node);
    }
    const std::span<const ContentsChild> all(load.links);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::uint32_t start = i == 0 ? 0 : end[i - 1];
        nodes[i].children = all.subspan(start, end[i] - start);
    }
    m_pRoot->children = m_tops;
}

const ContentsNodeTag* CContents::FindRangeNode(int slot) const {
    if (slot <= 0 || slot >= m_nRecordCount) return nullptr;
    const ContentsRecord& want = m_records[static_cast<std::size_t>(slot)];
    // Children are linked in file order and a node's parent is read before
    // it, so the tree's depth-first order is the file order of the nodes
    // hanging from the root: the first slot with equal numbers whose node
    // does is the node the walk finds. A scan of the records, in slot order,
    // mostly ends at `slot` itself.
    auto hangsFromRoot = [this](const ContentsNodeTag* node) {
        while (node->parent) node = node->parent;  // at most 19 levels
        return node == m_pRoot.get();
    };
    for (std::size_t s = 1; s < static_cast<std::size_t>(m_nRecordCount); ++s) {
        const ContentsRecord& r = m_records[s];
        if (r.level == want.level && r.docID == want.docID && r.docNo == want.docNo &&
            r.curFileName == want.curFileName && hangsFromRoot(m_nodes[s]))
            return m_nodes[s];
    }
    return nullptr;
}

const ContentsNodeTag* CContents::FindPath(const std::vector<std::u16string>& names) const {
    const ContentsNodeTag* node = m_pRoot.get();
    for (const auto& name : names) {
        const ContentsNodeTag* next = nullptr;
        for (const auto& child : node->children) {
            if (child->name == name) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    return node == m_pRoot.get() ? nullptr : node;
}

ContentsNodeTag* FindParentNode(ContentsNodeTag* from, const ContentsNodeTag* node) {
    if (!from) return nullptr;
    if (from->level == node->level - 1) return from;
    ContentsNodeTag* result = nullptr;
    for (auto& child : from->children) {
        if (ContentsNodeTag* found = FindParentNode(child.get(), node)) result = found;
    }
    return result;
}

ContentsNodeTag* FindNodeByRecord(ContentsNodeTag* from, const ContentsRecord& record) {
    if (!from) return nullptr;
    if (from->level == record.level && from->docID == record.docID && from->docNo == record.docNo &&
        from->curFileName == record.curFileName)
        return from;
    for (auto& child : from->children) {
        if (ContentsNodeTag* found = FindNodeByRecord(child.get(), record)) return found;
    }
    return nullptr;
}

const ContentsNodeTag* CategoryNodeOf(const ContentsNodeTag& range) {
    if (range.level == 1) return &range;
    if (range.level == 2) return range.parent;
    return range.parent ? range.parent->parent : nullptr;
}

const ContentsNodeTag* BookNodeOf(std::uint32_t page, const ContentsNodeTag& range) {
    switch (range.level) {
        case 1: return range.ChildHolding(page);
        case 2: return &range;
        case 3: return range.parent;
        default: return nullptr;
    }
}

std::u16string CategoryOf(std::uint32_t /*page*/, const ContentsNodeTag& range) {
    const ContentsNodeTag* node = CategoryNodeOf(range);
    return node ? node->name : std::u16string();
}

std::u16string BookNameOf(std::uint32_t page, const ContentsNodeTag& range) {
    const ContentsNodeTag* node = BookNodeOf(page, range);
    return node ? node->name : std::u16string();
}

const ContentsNodeTag* VolumeNodeOf(std::uint32_t page, const ContentsNodeTag& range) {
    if (range.level == 1) {
        for (const auto& child : range.children)
            if (const ContentsNodeTag* volume = child->ChildHolding(page)) return volume;
        return nullptr;
    }
    if (range.level == 2) return range.ChildHolding(page);
    return &range;
}

std::u16string DescribeContentsDamage(const ContentsDamage& damage) {
    auto number = [](std::size_t n) { return platform::DecimalText(static_cast<long long>(n)); };
    std::u16string text;
    if (damage.badLevels) text += u"階層が 1 から 19 の外の記録 " + number(damage.badLevels) + u" 件を読み飛ばしました。";
    if (damage.emptiedRanges)
        text += u"頁の範囲が成り立たない記録 " + number(damage.emptiedRanges) + u" 件は頁なしとしました。";
    if (damage.cutRanges)
        text += u"本文にない頁を指す記録 " + number(damage.cutRanges) + u" 件は本文の頁までに切りました。";
    if (damage.surplusRecords)
        text += u"2,147,483,646 件を超える記録 " + number(damage.surplusRecords) + u" 件は読みませんでした。";
    if (damage.tailBytes)
        text += u"末尾の " + number(damage.tailBytes) + u" バイトは記録の途中で切れています。";
    return text;
}
