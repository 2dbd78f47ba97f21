/*
 * Forces a file's data, or a folder's entries, to the disk by opening the path afresh and flushing
 * it, with FlushFileBuffers on Windows and fsync elsewhere. The handle is closed again before
 * returning. A failure's error number goes to *error, which must not be null.
 */
#include "platform/file_sync.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

bool SyncFile(const std::filesystem::path& path, int* error) {
    // FlushFileBuffers needs a handle with write access, so the file is opened for writing though
    // nothing is written.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = static_cast<int>(GetLastError());
        return false;
    }
    const bool ok = FlushFileBuffers(h);
    if (!ok) *error = static_cast<int>(GetLastError());
    CloseHandle(h);
    return ok;
}

// A folder's entries are written with the operations that change them.
bool SyncFolder(const std::filesystem::path&, int*) { return true; }

#else

namespace {

bool SyncPath(const std::filesystem::path& path, int flags, int* error) {
    // O_DIRECTORY makes the open fail unless the path is a folder, whose read-only descriptor is
    // then fsynced like a file's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    if (result != 0) *error = errno;
    ::close(fd);
    return result == 0;
}

}  // namespace

bool SyncFile(const std::filesystem::path& path, int* error) { return SyncPath(path, 0, error); }

bool SyncFolder(const std::filesystem::path& path, int* error) { return SyncPath(path, O_DIRECTORY, error); }

#endif

}  // namespace platform
