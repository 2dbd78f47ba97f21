// Writes a complete data set from a stream of categories, books, volumes
// and pages given in reading order: the text store, the three index file
// sets, the contents file and the variant file.
//
// Everything is written into a build folder inside the target folder and
// moved into place by Finish, whole or not at all (tools/builder/
// data_set_switch.h); until then an existing data set in the target folder
// is untouched, and a failed or abandoned build removes its build folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/contents.h"
#include "store/data_set_manifest.h"
#include "store/page_parser.h"
#include "tools/builder/data_set_switch.h"
#include "tools/builder/page_source.h"
#include "tools/builder/pair_lists.h"
#include "tools/builder/posting_writer.h"
#include "tools/builder/text_store_writer.h"
#include "tools/builder/variant_groups.h"

struct BuildOptions {
    // Also write every page's text cell, markup removed, one page a line.
    std::filesystem::path textsPath;
    // The largest size of the page content file (tests lower it), and the
    // largest the page directory's 32-bit end offsets address: past it the
    // directory is widened to 64-bit ones (tests lower it too).
    std::uint64_t maxContentBytes = CTextStoreWriter::kNoContentLimit;
    std::uint64_t narrowContentBytes = CTextStoreWriter::kNarrowContentBytes;
    // How the three index file sets are written: each on a thread of its
    // own, in batches of this many pages (the output is the same either way).
    bool threads = true;
    std::uint32_t batchPages = CPostingWriter::kMaxBatchPages;
    // A pair of characters side by side gets a list of its own when it
    // occurs at least this often in a file set (tests lower it; the
    // largest value writes no pair lists).
    std::uint64_t pairMinOccurrences = CPairLists::kMinOccurrences;
    // Called before each step of writing the set to the disk and switching
    // it in (tests fail or stop the build there).
    BuildStepHook stepHook;
    // Called after each page is added, with the number of pages so far
    // (the progress line).
    std::function<void(std::uint32_t pages)> pageHook;
};

struct BuildStats {
    std::uint32_t pages = 0;
    std::uint64_t characters = 0;  // indexed characters of the full text
    std::size_t contentsRecords = 0;
};

class CCollectionWriter {
public:
    // The data set files, in the order Finish moves them into place.
    static constexpr const std::array<const char*, 16>& kFileNames = kDataSetFileNames;
    // As many as a reader has slots for (CContents::kMaxRecords - 1).
    static constexpr std::size_t kMaxContentsRecords = CContents::kMaxRecords - 1;
    static constexpr std::int64_t kMaxPageNumber = 65535;

    CCollectionWriter(const VariantGroups& groups, BuildOptions options = {});
    ~CCollectionWriter();  // abandons an unfinished build
    CCollectionWriter(const CCollectionWriter&) = delete;
    CCollectionWriter& operator=(const CCollectionWriter&) = delete;

    // Creates `outDir` if needed and the build folder inside it, first
    // finishing a replacement a dead builder left half done and removing
    // the build folders of builders that no longer run.
    bool Begin(const std::filesystem::path& outDir, std::string* error);

    // Each call opens a new entry, closing the previous one of its level and
    // below. A failure leaves *error naming the problem and, for pages, the
    // entry and page number; the build must then be abandoned.
    bool AddCategory(std::string_view name, std::string* error);
    bool AddBook(std::string_view name, std::string* error);
    // The volume's pages are numbered from `firstPage` (0..65,535).
    bool AddVolume(std::string_view name, std::int64_t firstPage, std::string* error);
    bool AddPage(const SourcePage& page, std::string* error);

    // Writes the tables, forces every file to the disk with the manifest
    // naming them, and moves the files into the target folder; a failure
    // leaves the old set in place (or says otherwise).
    bool Finish(std::string* error);
    // Removes the build folder; the target folder keeps what it had.
    void Abandon();
    // The build folder (empty before Begin).
    const std::filesystem::path& BuildDir() const { return m_tempDir; }

    const BuildStats& Stats() const { return m_stats; }
    // "category > book > volume" of the entry open now.
    std::string Place() const;

private:
    bool AddRecord(std::int32_t level, std::string_view name, std::uint16_t firstPage,
                   std::string* error);
    // The characters of each file set of a stored page into m_characters
    // (and, with `plain`, its text into m_plain).
    void ExtractCharacters(std::string_view html, std::int32_t pageNumber, bool plain);
    // Reads the pages back from the text store written in the build
    // folder, twice, and writes the pair lists of the three file sets.
    bool WritePairLists(std::string* error);

    const VariantGroups& m_groups;
    BuildOptions m_options;
    std::filesystem::path m_outDir;
    std::filesystem::path m_tempDir;
    bool m_begun = false;
    bool m_finished = false;
    CDataSetSwitch m_switch;

    CTextStoreWriter m_store;
    // By file set: 0 full text, 1 annotations (_desc), 2 main text (_content).
    std::array<std::unique_ptr<CPostingWriter>, 3> m_postings;
    std::array<std::unique_ptr<CPairLists>, 3> m_pairs;
    std::ofstream m_texts;

    std::vector<ContentsRecord> m_records;
    std::array<std::int64_t, 3> m_open = {-1, -1, -1};  // record index by level - 1
    std::array<std::string, 3> m_names;                  // UTF-8 names by level - 1
    std::int64_t m_nextPageNumber = 0;
    BuildStats m_stats;
    std::string m_defaultMargin;  // book and volume names, for pages without a margin
    // Per-page scratch, kept to reuse its memory.
    std::string m_html;
    std::string m_plain;
    std::vector<HTMLNode> m_nodes;
    std::vector<FilterItem> m_items;
    std::array<std::vector<std::uint32_t>, 3> m_characters;
};
