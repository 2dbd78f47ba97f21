/*
 * Builds one part's pair-list postings in three passes over the pages. CountKeys tallies each
 * character ID and its variant group's key. ChooseKeys ranks the kKeys most frequent keys and
 * packs each character's ranks into m_ranks, and CountPairs tallies adjacent rank pairs. Open
 * picks the pairs to list and starts the writer, AddPage records each place's lists, and Finish
 * stores the pair table. The calls must come in this order, since each step frees the counts the
 * step before it used.
 */
#include "tools/builder/pair_lists.h"

#include <algorithm>
#include <cstring>

#include "search/code_converter.h"
#include "search/posting_format.h"

using postings::kIdCount;
using postings::kVariantGroupBase;

// minOccurrences is raised to at least 1, so a key or pair never seen is never chosen.
CPairLists::CPairLists(const std::vector<std::int32_t>& groupOfId, std::uint64_t minOccurrences)
    : m_groupOfId(groupOfId), m_minOccurrences(std::max<std::uint64_t>(minOccurrences, 1)),
      m_keyCount(kIdCount, 0), m_rank(kIdCount, kNone) {}

void CPairLists::CountKeys(const std::vector<std::uint32_t>& characters) {
    for (std::uint32_t cp : characters) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(cp));
        ++m_keyCount[id];
        // A character with a group counts once for its own ID and once for its group's key,
        // kVariantGroupBase + group.
        if (const std::int32_t g = m_groupOfId[id]; g >= 0) ++m_keyCount[kVariantGroupBase + static_cast<std::uint32_t>(g)];
    }
}

void CPairLists::ChooseKeys() {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key = 0; key < kIdCount; ++key)
        if (m_keyCount[key] >= m_minOccurrences) keys.push_back(key);
    std::sort(keys.begin(), keys.end(), [this](std::uint32_t a, std::uint32_t b) {
        // Ties in count go to the smaller key, so the ranks do not depend on the order of the
        // scan.
        return m_keyCount[a] != m_keyCount[b] ? m_keyCount[a] > m_keyCount[b] : a < b;
    });
    if (keys.size() > kKeys) keys.resize(kKeys);
    m_rankKey = keys;
    for (std::uint32_t r = 0; r < keys.size(); ++r) m_rank[keys[r]] = r;
    m_pairCount.assign(std::size_t{kKeys} * kKeys, 0);
    // The key counts are not needed once ranks exist, and assigning {} releases their memory.
    m_keyCount = {};
    // Each character's ranks in one number, read once per place.
    m_ranks.assign(kIdCount, 0);
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        // IDs past the end of groupOfId count as having no group.
        const std::int32_t g = id < m_groupOfId.size() ? m_groupOfId[id] : -1;
        const std::uint32_t key = g >= 0 ? kVariantGroupBase + static_cast<std::uint32_t>(g) : id;
        const std::uint32_t plain = m_rank[id] == kNone ? kRankMask : m_rank[id];
        const std::uint32_t grouped = m_rank[key] == kNone ? kRankMask : m_rank[key];
        // For example, an ID of rank 5 whose group key has rank 2 packs to 5 | 2 << 11 | 1 << 22 =
        // 0x401005. An unranked side holds 0x7FF, which fails every later test against kKeys.
        m_ranks[id] = plain | grouped << kGroupShift | (g >= 0 ? kHasGroup : 0);
    }
}

template <class Visit>
void CPairLists::ForEachPair(const std::vector<std::uint32_t>& characters, Visit&& visit) {
    const std::size_t n = characters.size();
    if (n < 2) return;
    m_ids.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_ids[i] = m_ranks[static_cast<std::uint32_t>(CCodeConverter::GetCharId(characters[i]))];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = m_ids[i], b = m_ids[i + 1];
        const std::uint32_t pa = a & kRankMask, pb = b & kRankMask;
        // Two ranks index a rank pair as a * kKeys + b; for example, ranks 3 and 7 give 3079.
        const std::uint32_t plain = pa < kKeys && pb < kKeys ? pa * kKeys + pb : kNone;
        std::uint32_t grouped = kNone;
        // The grouped pair is formed only when at least one side has a group; otherwise the plain
        // pair serves variant searches too.
        if ((a | b) & kHasGroup) {
            const std::uint32_t ga = a >> kGroupShift & kRankMask, gb = b >> kGroupShift & kRankMask;
            if (ga < kKeys && gb < kKeys) grouped = ga * kKeys + gb;
        }
        visit(i, plain, grouped);
    }
}

void CPairLists::CountPairs(const std::vector<std::uint32_t>& characters, std::uint32_t weight) {
    ForEachPair(characters, [this, weight](std::size_t, std::uint32_t plain, std::uint32_t grouped) {
        // One place can count both its plain pair and its grouped pair.
        if (plain != kNone) m_pairCount[plain] += weight;
        if (grouped != kNone) m_pairCount[grouped] += weight;
    });
}

bool CPairLists::Open(const std::filesystem::path& postingsPath, PostingWriterOptions options, std::string* error) {
    // The pairs that occur often enough, the most frequent if there are
    // too many, then ordered by their keys: list k is the k-th.
    std::vector<std::uint32_t> chosen;
    for (std::uint32_t p = 0; p < m_pairCount.size(); ++p)
        if (m_pairCount[p] >= m_minOccurrences) chosen.push_back(p);
    static_assert(kMaxListedPairs <= postings::kMaxPairs);
    if (chosen.size() > kMaxListedPairs) {
        std::stable_sort(chosen.begin(), chosen.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return m_pairCount[a] > m_pairCount[b]; });
        chosen.resize(kMaxListedPairs);
    }
    m_pairs.clear();
    // p / kKeys and p % kKeys recover the two ranks, which are mapped back to keys. Sorting by
    // keys then makes list k the k-th pair in key order.
    for (std::uint32_t p : chosen) m_pairs.emplace_back(m_rankKey[p / kKeys], m_rankKey[p % kKeys]);
    std::sort(m_pairs.begin(), m_pairs.end());
    m_listOf.assign(m_pairCount.size(), kNone);
    for (std::uint32_t k = 0; k < m_pairs.size(); ++k)
        m_listOf[m_rank[m_pairs[k].first] * kKeys + m_rank[m_pairs[k].second]] = k;
    m_pairCount = {};
    m_options = options;
    m_postingsPath = postingsPath;
    m_writer = std::make_unique<CPostingWriter>(options);
    return m_writer->Open(postingsPath, error);
}

bool CPairLists::AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters, std::string* error) {
    if (m_pairs.empty() || characters.size() < 2) return true;
    // kNoId marks a place whose pair has no list.
    m_first.assign(characters.size() - 1, CPostingWriter::kNoId);
    m_second.assign(characters.size() - 1, CPostingWriter::kNoId);
    bool any = false;
    ForEachPair(characters, [&](std::size_t i, std::uint32_t plain, std::uint32_t grouped) {
        if (plain != kNone) m_first[i] = m_listOf[plain];
        if (grouped != kNone) m_second[i] = m_listOf[grouped];
        any |= m_first[i] != CPostingWriter::kNoId || m_second[i] != CPostingWriter::kNoId;
    });
    // A page with no listed pair at any place is not written.
    if (!any) return true;
    std::string problem;
    if (m_writer->AddIdPage(page, m_first, m_second, &problem)) return true;
    // A page beyond the format's limits for a pair list (a pair absent
    // from more than 4,194,303 pages in a row, say) costs the part its pair
    // lists, not the build: its words are searched by their characters.
    m_pairs.clear();
    m_writer = std::make_unique<CPostingWriter>(m_options);
    return m_writer->Open(m_postingsPath, error);
}

bool CPairLists::Finish(const std::filesystem::path& headerPath, std::string* error) {
    // The table is an 8-byte magic, the pair count as LE32, then each pair's two keys as LE32,
    // which is 12 + 8 bytes per pair.
    std::vector<std::uint8_t> table(12 + 8 * m_pairs.size());
    std::memcpy(table.data(), postings::kPairMagic, 8);
    postings::PutLE32(&table[8], static_cast<std::uint32_t>(m_pairs.size()));
    for (std::size_t k = 0; k < m_pairs.size(); ++k) {
        postings::PutLE32(&table[12 + 8 * k], m_pairs[k].first);
        postings::PutLE32(&table[16 + 8 * k], m_pairs[k].second);
    }
    m_writer->SetReserved(std::move(table));
    return m_writer->Finish(headerPath, error);
}
