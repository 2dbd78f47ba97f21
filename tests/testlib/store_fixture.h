// Data set files built byte by byte for tests: the text store, index header
// files and postings files, written exactly as the format says, with knobs
// for damaging them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testlib/temp_dir.h"

namespace testlib {

using Bytes = std::vector<std::uint8_t>;

// One page record of the directory file.
struct RecordSpec {
    std::string name;  // written into the S-byte field; cut to S bytes
    std::uint32_t end = 0;
    std::uint32_t length = 0;
    bool terminate = true;  // false: the field is filled without a zero byte
};

// The page directory file: header (page count, name size, 260 reserved
// bytes) and records. `pageCount` overrides the count written.
Bytes DirectoryFile(std::int32_t nameSize, const std::vector<RecordSpec>& records,
                    std::optional<std::uint32_t> pageCount = {});

// Writes <base>-fl.h and <base>-fl.cnt holding `pages` (record name, page
// bytes as stored, unscrambled), in order, scrambled with the content mask.
void WriteTextStore(const TempDir& dir, const std::string& base,
                    const std::vector<std::pair<std::string, std::string>>& pages,
                    std::int32_t nameSize = 100);

// One posting list's place in the header tables.
struct ListSpec {
    std::uint32_t firstBlock = 0;
    std::uint32_t lastPage = 0;
};

// An index header file: first-block and last-page tables (every ID without
// an entry is absent), the next-block table, and `extraBytes` trailing bytes.
Bytes HeaderFile(const std::map<std::uint32_t, ListSpec>& lists,
                 const std::vector<std::uint32_t>& nextBlock, std::size_t extraBytes = 0);

// A postings file from raw block contents; each block is padded to 4,096
// bytes with zeros (the last one too unless `padLast` is false).
Bytes PostingsFile(const std::vector<Bytes>& blocks, bool padLast = true);

// The bytes of one posting list, unsplit: entries (page, positions) in
// order, page deltas and position differences in the number coding.
Bytes EncodePostingList(const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& entries);

// Writes the index files <base>-idx.h and <base>-idx.m with the lists laid
// out one after another in consecutive blocks from `lists` (ID -> entries).
void WriteIndexFiles(const TempDir& dir, const std::string& base,
                     const std::map<std::uint32_t,
                                    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>&
                         lists);

// Writes a whole minimal data set into `dir`: a text store of `pages`, and
// for every file set the same index of `lists` (WriteIndexFiles).
void WriteDataSet(const TempDir& dir,
                  const std::vector<std::pair<std::string, std::string>>& pages,
                  const std::map<std::uint32_t,
                                 std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>>&
                      lists);

}  // namespace testlib
