// The whole check of a data set (vellumine-build --verify): what opening it
// checks, for each of its three file sets, and every byte of every file
// against the manifest's checksums.
#pragma once

#include <filesystem>
#include <vector>

#include "store/open_failure.h"

struct DataSetCheck {
    std::vector<OpenFailure> failures;  // one per problem found; empty for a whole set
    bool hasManifest = false;           // false: only sizes and headers could be checked
};

// Checks the data set in `folder` while holding its lock shared (a builder
// waits meanwhile). A folder with no set at all gives the failure of the
// full-text header.
DataSetCheck CheckDataSet(const std::filesystem::path& folder);
