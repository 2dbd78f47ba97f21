/*
 * Builds data-set files byte by byte, every integer written little-endian with PutLE32.
 * DirectoryFile and WriteTextStore produce the page directory and its masked content file.
 * HeaderFile, PostingsFile and EncodePostingList produce the index header, block-padded postings
 * and one list's encoding. WriteIndexFiles combines the last three, placing lists in consecutive
 * blocks. WriteDataSet writes one text store and the same index under three file-set names.
 */
#include "testlib/store_fixture.h"

#include <algorithm>
#include <cstring>

#include "search/posting_format.h"
#include "store/content_mask.h"

namespace testlib {

using postings::PutLE32;

Bytes DirectoryFile(std::int32_t nameSize, const std::vector<RecordSpec>& records,
                    std::optional<std::uint32_t> pageCount) {
    // 268-byte header of zeros: page count at 0, name size at 4, the rest left zero.
    Bytes out(268, 0);
    // The override lets a test write a count that disagrees with the records given.
    PutLE32(out.data(), pageCount.value_or(static_cast<std::uint32_t>(records.size())));
    PutLE32(out.data() + 4, static_cast<std::uint32_t>(nameSize));
    for (const auto& r : records) {
        std::size_t at = out.size();
        // Each record is nameSize bytes of name, then end and length, 4 bytes each; resize
        // zero-fills it.
        out.resize(at + static_cast<std::size_t>(nameSize) + 8, 0);
        // A name as long as the field or longer fills it with no zero byte, even when `terminate`
        // is true.
        std::size_t n = std::min(r.name.size(), static_cast<std::size_t>(nameSize));
        std::memcpy(out.data() + at, r.name.data(), n);
        // The zero bytes after the name are overwritten with 'x', so the field has no terminator.
        if (!r.terminate) std::fill(out.begin() + at + n, out.begin() + at + nameSize, 'x');
        PutLE32(out.data() + at + nameSize, r.end);
        PutLE32(out.data() + at + nameSize + 4, r.length);
    }
    return out;
}

void WriteTextStore(const TempDir& dir, const std::string& base,
                    const std::vector<std::pair<std::string, std::string>>& pages,
                    std::int32_t nameSize) {
    std::vector<RecordSpec> records;
    Bytes content;
    for (const auto& [name, bytes] : pages) {
        for (char c : bytes) content.push_back(static_cast<std::uint8_t>(c) ^ kContentMask);
        // `end` is the content size after this page: pages of 3 and 5 bytes give (end 3, length
        // 3), then (end 8, length 5).
        records.push_back({name, static_cast<std::uint32_t>(content.size()),
                           static_cast<std::uint32_t>(bytes.size())});
    }
    dir.Write(base + "-fl.h", DirectoryFile(nameSize, records));
    dir.Write(base + "-fl.cnt", content);
}

Bytes HeaderFile(const std::map<std::uint32_t, ListSpec>& lists,
                 const std::vector<std::uint32_t>& nextBlock, std::size_t extraBytes) {
    Bytes out(postings::kNextBlockOffset + nextBlock.size() * 4 + extraBytes, 0);
    // Every first-block entry starts as kNoList; only IDs in `lists` get a block and a last page.
    // The last-page entries of other IDs stay 0.
    for (std::uint32_t id = 0; id < postings::kIdCount; ++id)
        PutLE32(out.data() + id * 4, postings::kNoList);
    for (const auto& [id, list] : lists) {
        PutLE32(out.data() + id * 4, list.firstBlock);
        PutLE32(out.data() + postings::kLastPageOffset + id * 4, list.lastPage);
    }
    for (std::size_t b = 0; b < nextBlock.size(); ++b)
        PutLE32(out.data() + postings::kNextBlockOffset + b * 4, nextBlock[b]);
    return out;
}

Bytes PostingsFile(const std::vector<Bytes>& blocks, bool padLast) {
    Bytes out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        out.insert(out.end(), blocks[i].begin(), blocks[i].end());
        // Resizing to (i + 1) blocks pads a short block and cuts a longer one to kBlockSize; with
        // padLast false the last block keeps its own length.
        if (padLast || i + 1 < blocks.size())
            out.resize((i + 1) * postings::kBlockSize, 0);
    }
    return out;
}

Bytes EncodePostingList(
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& entries) {
    Bytes out;
    std::uint32_t previous = 0;
    for (const auto& [page, positions] : entries) {
        // The page is written as the delta from the previous entry's page, from 0 for the first;
        // pages are taken as ascending.
        postings::PutNumber(out, page - previous);
        previous = page;
        Bytes list;
        std::uint32_t last = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // The first position is written as is, later ones as differences: {3, 7, 8} is written
            // 3, 4, 1.
            postings::PutNumber(list, i == 0 ? positions[i] : positions[i] - last);
            last = positions[i];
        }
        // The position bytes are preceded by their count, in 2 bytes low first; only the low 16
        // bits are kept.
        out.push_back(static_cast<std::uint8_t>(list.size()));
        out.push_back(static_cast<std::uint8_t>(list.size() >> 8));
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

void WriteIndexFiles(const TempDir& dir, const std::string& base,
                     const std::map<std::uint32_t,
                                    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>&
                         lists) {
    std::map<std::uint32_t, ListSpec> specs;
    std::vector<std::uint32_t> next;
    Bytes postingBytes;
    for (const auto& [id, entries] : lists) {
        Bytes list = EncodePostingList(entries);
        // The list starts at the block after those already used by earlier lists.
        auto first = static_cast<std::uint32_t>(postingBytes.size() / postings::kBlockSize);
        // Blocks needed, rounded up, at least one, so an empty list still owns a block.
        std::size_t blocks = std::max<std::size_t>(1, (list.size() + postings::kBlockSize - 1) /
                                                           postings::kBlockSize);
        list.resize(blocks * postings::kBlockSize, 0);
        postingBytes.insert(postingBytes.end(), list.begin(), list.end());
        // Each block's next entry is its own index + 1, so the last block of a list points to the
        // block that follows it.
        for (std::size_t b = 0; b < blocks; ++b) next.push_back(first + static_cast<std::uint32_t>(b) + 1);
        // The last page is the page of the final entry, or 0 for an empty list.
        specs[id] = {first, entries.empty() ? 0 : entries.back().first};
    }
    dir.Write(base + "-idx.h", HeaderFile(specs, next));
    dir.Write(base + "-idx.m", postingBytes);
}

void WriteDataSet(const TempDir& dir,
                  const std::vector<std::pair<std::string, std::string>>& pages,
                  const std::map<std::uint32_t,
                                 std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>&
                      lists) {
    WriteTextStore(dir, "Index", pages);
    // All three file sets get identical index files from the same `lists`.
    for (const char* base : {"Index", "Index_content", "Index_desc"}) WriteIndexFiles(dir, base, lists);
}

}  // namespace testlib
