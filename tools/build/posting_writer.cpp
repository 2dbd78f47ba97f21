#include "tools/build/posting_writer.h"

#include <algorithm>
#include <cstdio>

#include "search/code_converter.h"
#include "search/posting_format.h"

using postings::kBlockSize;
using postings::kIdCount;
using postings::kMaxNumber;
using postings::kMaxPositionBytes;
using postings::kNoList;
using postings::kVariantGroupBase;

std::string CodePointName(std::uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

CPostingWriter::CPostingWriter(const std::vector<std::int32_t>& groupOfId)
    : m_groupOfId(groupOfId), m_lists(kIdCount), m_groups(postings::kMaxVariantGroups) {}

bool CPostingWriter::Open(const std::filesystem::path& postingsPath, std::string* error) {
    m_postingsPath = postingsPath;
    m_postings.open(postingsPath, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_postings) {
        *error = postingsPath.string() + ": cannot be created";
        return false;
    }
    return true;
}

bool CPostingWriter::FlushBlock(List& list, std::string* error) {
    if (m_nextBlock.size() >= kNoList) {
        *error = "the postings file would exceed 4,294,967,295 blocks";
        return false;
    }
    const auto number = static_cast<std::uint32_t>(m_nextBlock.size());
    list.block.resize(kBlockSize, 0);
    m_postings.seekp(static_cast<std::streamoff>(number) * kBlockSize);
    m_postings.write(reinterpret_cast<const char*>(list.block.data()), kBlockSize);
    if (!m_postings) {
        *error = m_postingsPath.string() + ": write failed";
        return false;
    }
    m_nextBlock.push_back(kNoList);
    if (list.lastBlock == kNoList) list.firstBlock = number;
    else m_nextBlock[list.lastBlock] = number;
    list.lastBlock = number;
    list.block.clear();
    return true;
}

bool CPostingWriter::AppendBytes(List& list, const std::uint8_t* bytes, std::size_t count,
                                 std::string* error) {
    while (count > 0) {
        if (list.block.capacity() < kBlockSize) list.block.reserve(kBlockSize);
        std::size_t n = std::min<std::size_t>(count, kBlockSize - list.block.size());
        list.block.insert(list.block.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
        if (list.block.size() == kBlockSize && !FlushBlock(list, error)) return false;
    }
    return true;
}

bool CPostingWriter::CopyList(const List& from, List& to, std::string* error) {
    std::vector<std::uint8_t> block(kBlockSize);
    for (std::uint32_t b = from.firstBlock; b != kNoList; b = m_nextBlock[b]) {
        m_postings.seekg(static_cast<std::streamoff>(b) * kBlockSize);
        m_postings.read(reinterpret_cast<char*>(block.data()), kBlockSize);
        if (!m_postings) {
            *error = m_postingsPath.string() + ": read back failed";
            return false;
        }
        if (!AppendBytes(to, block.data(), block.size(), error)) return false;
        if (b == from.lastBlock) break;
    }
    if (!AppendBytes(to, from.block.data(), from.block.size(), error)) return false;
    to.lastPage = from.lastPage;
    to.hasEntries = from.hasEntries;
    return true;
}

bool CPostingWriter::AppendEntry(std::uint32_t id, std::uint32_t page,
                                 const std::uint32_t* positions, std::size_t count,
                                 std::uint32_t codePoint, std::string* error) {
    List& list = m_lists[id];
    const std::uint32_t delta = list.hasEntries ? page - list.lastPage : page;
    auto what = [&] {
        return id >= kVariantGroupBase
                   ? "variant group " + std::to_string(id - kVariantGroupBase) + " (with " +
                         CodePointName(codePoint) + ")"
                   : "character " + CodePointName(codePoint);
    };
    if (delta > kMaxNumber) {
        *error = what() + " is missing from more than 4,194,303 pages in a row before this one; "
                          "a posting list cannot skip that many";
        return false;
    }
    m_entry.clear();
    postings::PutNumber(m_entry, delta);
    const std::size_t lengthAt = m_entry.size();
    m_entry.push_back(0);
    m_entry.push_back(0);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        postings::PutNumber(m_entry, positions[i] - previous);
        previous = positions[i];
    }
    const std::size_t bytes = m_entry.size() - lengthAt - 2;
    if (bytes > kMaxPositionBytes) {
        *error = what() + " occurs " + std::to_string(count) + " times, taking " +
                 std::to_string(bytes) + " position bytes; one page may take at most 65,535";
        return false;
    }
    m_entry[lengthAt] = static_cast<std::uint8_t>(bytes);
    m_entry[lengthAt + 1] = static_cast<std::uint8_t>(bytes >> 8);
    if (!AppendBytes(list, m_entry.data(), m_entry.size(), error)) return false;
    list.lastPage = page;
    list.hasEntries = true;
    return true;
}

bool CPostingWriter::AddPage(std::uint32_t page, const std::vector<std::uint32_t>& characters,
                             std::string* error) {
    if (characters.empty()) return true;
    if (characters.size() - 1 > kMaxNumber) {
        *error = "the text holds " + std::to_string(characters.size()) +
                 " indexed characters; positions stop at 4,194,303";
        return false;
    }
    m_occurrences.clear();
    for (std::uint32_t pos = 0; pos < characters.size(); ++pos) {
        const auto id = static_cast<std::uint32_t>(CCodeConverter::GetCharId(characters[pos]));
        m_occurrences.emplace_back(id, pos);
        if (std::int32_t g = m_groupOfId[id]; g >= 0)
            m_occurrences.emplace_back(kVariantGroupBase + static_cast<std::uint32_t>(g), pos);
    }
    std::sort(m_occurrences.begin(), m_occurrences.end());

    // Runs of one ID, as [begin, end) ranges of m_occurrences.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < m_occurrences.size();) {
        std::size_t j = i + 1;
        while (j < m_occurrences.size() && m_occurrences[j].first == m_occurrences[i].first) ++j;
        runs.emplace_back(i, j);
        i = j;
    }

    // Groups first: a group that stops being an alias copies its member's
    // list as it stood before this page.
    std::vector<bool> skip(runs.size(), false);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        auto [begin, end] = runs[r];
        const std::uint32_t id = m_occurrences[begin].first;
        if (id < kVariantGroupBase) continue;
        Group& group = m_groups[id - kVariantGroupBase];
        if (group.ownList) continue;
        const std::uint32_t first = characters[m_occurrences[begin].second];
        bool single = true;
        for (std::size_t k = begin; k < end && single; ++k)
            single = characters[m_occurrences[k].second] == first;
        const auto firstId = CCodeConverter::GetCharId(first);
        if (single && (group.aliasOf == -1 || group.aliasOf == firstId)) {
            group.aliasOf = firstId;
            skip[r] = true;
            continue;
        }
        group.ownList = true;
        if (group.aliasOf != -1 && !CopyList(m_lists[group.aliasOf], m_lists[id], error))
            return false;
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (skip[r]) continue;
        auto [begin, end] = runs[r];
        m_positions.clear();
        for (std::size_t k = begin; k < end; ++k) m_positions.push_back(m_occurrences[k].second);
        if (!AppendEntry(m_occurrences[begin].first, page, m_positions.data(), m_positions.size(),
                         characters[m_positions[0]], error))
            return false;
    }
    return true;
}

bool CPostingWriter::Finish(const std::filesystem::path& headerPath, std::string* error) {
    for (List& list : m_lists)
        if (!list.block.empty() && !FlushBlock(list, error)) return false;
    m_postings.close();
    if (m_postings.fail()) {
        *error = m_postingsPath.string() + ": write failed";
        return false;
    }

    std::vector<std::uint8_t> header(postings::kNextBlockOffset + 4 * m_nextBlock.size(), 0);
    for (std::uint32_t id = 0; id < kIdCount; ++id) {
        const List* list = &m_lists[id];
        if (id >= kVariantGroupBase) {
            const Group& group = m_groups[id - kVariantGroupBase];
            if (!group.ownList && group.aliasOf != -1) list = &m_lists[group.aliasOf];
        }
        postings::PutLE32(&header[postings::kFirstBlockOffset + 4 * id],
                          list->hasEntries ? list->firstBlock : kNoList);
        postings::PutLE32(&header[postings::kLastPageOffset + 4 * id], list->lastPage);
    }
    for (std::size_t b = 0; b < m_nextBlock.size(); ++b)
        postings::PutLE32(&header[postings::kNextBlockOffset + 4 * b], m_nextBlock[b]);
    std::ofstream out(headerPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out.close();
    if (!out) {
        *error = headerPath.string() + ": cannot be written";
        return false;
    }
    return true;
}
