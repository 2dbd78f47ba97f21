// Making written files last: their data, and a folder's entries (a file
// created, renamed or removed in it), forced to the disk before the caller
// goes on, so that a power cut cannot undo them in another order.
#pragma once

#include <filesystem>

namespace platform {

// False, with the system's error number in *error, when the file or folder
// cannot be opened or the system cannot write it out.
bool SyncFile(const std::filesystem::path& path, int* error);
bool SyncFolder(const std::filesystem::path& path, int* error);

}  // namespace platform
