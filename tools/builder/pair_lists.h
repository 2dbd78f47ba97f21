// The pair lists of one text part (<base>-pair.h and -pair.m): for the
// pairs of common keys that stand side by side often, one list of the
// places where they do, so that a search of two common characters side by
// side reads one short list instead of two long ones.
//
// A key is what a search compares a character by: its character ID, or,
// with variants, its variant group's ID. Each place with a next character
// gives the pair of their character IDs and, where either has a group, the
// pair of their keys with groups: a search without variants reads the
// first, one with variants the second (or the first, when neither has a
// group), and each holds every place of its pair.
//
// Which pairs get a list is decided from the whole collection in three
// steps: the keys of every page are counted as the pages are added
// (CountKeys), then the pages are read twice more from the finished text
// store, once to count the pairs of the kKeys most frequent keys
// (CountPairs) and once to write the lists of the pairs that occur at
// least kMinOccurrences times, at most kMaxListedPairs of the most
// frequent (AddPage). A pair without a list is searched as before, by its
// characters' lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/builder/posting_writer.h"

class CPairLists {
public:
    // The most frequent keys whose pairs are counted.
    static constexpr std::uint32_t kKeys = 1024;
    // Fewer occurrences than this: a list of a few kilobytes would take a
    // 4,096-byte block of its own and more; the pair is searched by its
    // characters, in a few hundred microseconds at most.
    static constexpr std::uint64_t kMinOccurrences = 1024;
    // At most this many pairs get a list (the most frequent): the writer
    // keeps a block of each in memory while it writes.
    static constexpr std::uint32_t kMaxListedPairs = 32000;

    // `groupOfId`: for each character ID, its variant group or -1; it must
    // outlive this. Pairs (and keys) occurring fewer than `minOccurrences`
    // times get no list.
    CPairLists(const std::vector<std::int32_t>& groupOfId, std::uint64_t minOccurrences = kMinOccurrences);

    // Step 1, for every page in order: the characters of this part.
    void CountKeys(const std::vector<std::uint32_t>& characters);
    // Step 2: picks the keys, then CountPairs for every page.
    void ChooseKeys();
    // `weight`: the pages this one stands for (the pairs of a large
    // collection are counted on every weight-th page: a list is worth
    // having or not by a margin that sampling does not blur).
    void CountPairs(const std::vector<std::uint32_t>& characters, std::uint32_t weight = 1);
    // Step 3: picks the pairs and creates the postings file, then AddPage
    // for every page with text, then Finish.
    bool Open(const std::filesystem::path& postingsPath, PostingWriterOptions options, std::string* error);
    bool AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters, std::string* error);
    bool Finish(const std::filesystem::path& headerPath, std::string* error);

    // The pairs given a list (after Open).
    std::size_t PairCount() const { return m_pairs.size(); }

private:
    // The keys' ranks of the place's pairs: the pair of character IDs and
    // the pair with groups, each rank * kKeys + rank, or kNone.
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    // A character's ranks packed (m_ranks): its own in the low bits, its
    // key's with its group above, kRankMask for none, and whether it has a
    // group.
    static constexpr std::uint32_t kRankMask = 0x7FF;
    static constexpr unsigned kGroupShift = 11;
    static constexpr std::uint32_t kHasGroup = 1u << 22;
    static_assert(kKeys < kRankMask);
    template <class Visit>
    void ForEachPair(const std::vector<std::uint32_t>& characters, Visit&& visit);

    const std::vector<std::int32_t>& m_groupOfId;
    std::uint64_t m_minOccurrences;
    std::vector<std::uint64_t> m_keyCount;   // by key
    std::vector<std::uint32_t> m_rank;       // by key: its rank among the chosen, or kNone
    std::vector<std::uint32_t> m_rankKey;    // by rank: the key
    std::vector<std::uint32_t> m_ranks;      // by character ID: its ranks packed
    std::vector<std::uint64_t> m_pairCount;  // by rank pair
    std::vector<std::uint32_t> m_listOf;     // by rank pair: its list, or kNone
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_pairs;  // by list: the keys
    // Scratch of a page.
    std::vector<std::uint32_t> m_ids, m_first, m_second;
    std::unique_ptr<CPostingWriter> m_writer;
    PostingWriterOptions m_options;
    std::filesystem::path m_postingsPath;
};
