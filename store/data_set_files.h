// A reader's view of the data set in a folder while it opens it: which copy
// of each file is the live one, and what the manifest says each must be.
//
// Begin takes the folder's shared lock, so no builder can be replacing the
// set while the caller opens its files; the files stay the caller's once
// opened (a replacement renames new files over the names, which leaves open
// and mapped files as they were). Release once every file is open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_lock.h"
#include "store/data_set_manifest.h"
#include "store/open_failure.h"

class CDataSetFiles {
public:
    // Files up to this size are checked against their checksum at open; the
    // others only against their size (vellumine-build --verify reads all).
    static constexpr std::uint64_t kChecksumAtOpenLimit = 256 * 1024;
    // How often a lock is tried, FileLock::kRetryPauseMs apart (30 s), before
    // giving up: a builder holds it exclusive only while it prepares its
    // folder and while it renames the files into place.
    static constexpr int kLockAttempts = 1500;

    // Takes the shared lock of `folder` when it has a lock file, finds a
    // replacement a builder did not finish (its files are then read from
    // its build folder: the new set, whole) and reads the manifest. False,
    // with *failure, when the lock cannot be had, or the switch record or
    // the manifest is damaged. A folder without a manifest (built before
    // there was one) is accepted: CheckFile and CheckBytes then pass
    // everything.
    bool Begin(const std::filesystem::path& folder, OpenFailure* failure);
    // Lets builders in again.
    void Release();

    // Where the live copy of `name` is.
    std::filesystem::path PathOf(std::string_view name) const;
    bool HasManifest() const { return m_manifest.has_value(); }
    // The generation the manifest names; 0 without one.
    std::uint64_t Generation() const { return m_manifest ? m_manifest->generation : 0; }
    // Whether the manifest lists `name` (every set file, when there is one).
    bool Lists(std::string_view name) const { return m_manifest && m_manifest->Find(name); }

    // Checks a file of the set opened from PathOf(name) against the
    // manifest: its size always, its checksum when it is at most
    // kChecksumAtOpenLimit bytes. Empty when it is as listed (or nothing is
    // listed); else the failure, naming the file.
    OpenFailure CheckFile(std::string_view name, const platform::ReadOnlyFile& file) const;
    // The same for a file mapped whole (`data`, `size`).
    OpenFailure CheckBytes(std::string_view name, const std::uint8_t* data, std::uint64_t size) const;
    // Reads every listed file whole and checks its size and checksum: the
    // check of vellumine-build --verify. One failure per file that is
    // missing, cannot be read, or is not as listed; empty for a whole set.
    std::vector<OpenFailure> VerifyListedFiles() const;

    // True when a builder may have begun a replacement since Begin without
    // the lock having kept it out: the folder had no lock file then and has
    // one now. The caller opens again.
    bool LockAppeared() const;

    // What a size or checksum that is not the manifest's means.
    static OpenFailure WrongSize(const std::filesystem::path& file, std::uint64_t size, std::uint64_t listed);
    static OpenFailure WrongChecksum(const std::filesystem::path& file);

private:
    bool ReadState(const std::filesystem::path& folder, OpenFailure* failure);

    std::filesystem::path m_folder;
    std::filesystem::path m_pending;  // the unfinished replacement's build folder, or empty
    std::optional<DataSetManifest> m_manifest;
    platform::FileLock m_lock;
    bool m_hadLock = false;
};
