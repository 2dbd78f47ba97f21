// The data sets opened last, newest first: the File menu offers them and
// the profile keeps them between runs. No window: the main frame fills its
// menu from Entries() and writes Values() to the profile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class CRecentDataSets {
public:
    static constexpr std::size_t kMaxEntries = 5;

    // A data set that opened: to the front. The same folder further down
    // goes (compared as DataFolderKey (reader/data_folder.h) writes them,
    // so "set/", "./set" and "set" are one folder); past five the oldest goes. A path that is
    // empty, is not valid UTF-8 or holds a control character (it could not
    // be written to the profile or shown in the menu as it is) is not kept.
    void Remember(const std::filesystem::path& folder);
    // A folder that no longer holds a data set leaves the list. False when
    // it was not in it.
    bool Forget(const std::filesystem::path& folder);
    // Absolute, lexically normal paths, newest first; at most five.
    const std::vector<std::filesystem::path>& Entries() const { return m_entries; }

    // One profile value per entry, newest first: the folder's path in UTF-8.
    std::vector<std::string> Values() const;
    // The list from profile values, in their order: a value that is not an
    // absolute path Remember would keep is skipped, later duplicates and
    // entries past five dropped. Whether the folders still hold data sets
    // is asked only when one is chosen.
    static CRecentDataSets FromValues(const std::vector<std::string>& values);

private:
    std::vector<std::filesystem::path> m_entries;
};

// The menu text of entry `index` (from 0): "&1 /srv/set" for the first
// (the digit is its mnemonic; from the tenth on no digit is one), each "&"
// of the path doubled so that it shows as itself.
std::u16string RecentMenuLabel(std::size_t index, const std::filesystem::path& folder);
