// Shared by the builder tests: running a build the way the command does,
// and reading a built data set back through the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "search/contents.h"
#include "tools/builder/collection_writer.h"

namespace buildtest {

struct BuildResult {
    bool ok = false;
    std::string error;
};

// Begin, read the JSON source text, Finish (or Abandon on failure).
BuildResult BuildJson(const std::string& sourceText, const std::filesystem::path& out,
                      const VariantGroups& groups, BuildOptions options = {});

// Page entries of one posting list: (page index, positions).
using PostingList = std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>;

// Every posting list of one file set, by ID, read with CIndex and
// PostingCursor.
std::map<std::uint32_t, PostingList> ReadAllLists(const std::filesystem::path& folder, int fileSet);

std::vector<ContentsRecord> ReadContents(const std::filesystem::path& folder);

// The stored pages (unscrambled) and record names of the text store.
struct StoredPage {
    std::string name;
    std::string bytes;
};
std::vector<StoredPage> ReadPages(const std::filesystem::path& folder);

// Code points of UTF-8 text (a decoder of the test's own).
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);

// The bytes of every file in `folder`, by name (for "unchanged" checks).
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);

}  // namespace buildtest
