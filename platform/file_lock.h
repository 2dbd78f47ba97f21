// An advisory lock on a whole file, shared or exclusive, held by this open
// file until Unlock, Close or the end of the process (so a process that dies
// never leaves it held).
#pragma once

#include <filesystem>

namespace platform {

class FileLock {
public:
    enum class Mode { kShared, kExclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens `path` to lock it; with `create`, makes an empty file when there
    // is none. False (errno telling why) when it cannot be opened. A lock
    // file is never written: read access is enough to take either lock.
    bool Open(const std::filesystem::path& path, bool create);
    // Takes the lock in `mode`, trying again every kRetryPauseMs until
    // `attempts` tries have failed (1: try once). False when another process
    // held a conflicting lock all that time, or the file is not open.
    // Changing the mode of a held lock is allowed.
    bool Lock(Mode mode, int attempts);
    void Unlock();
    void Close();
    bool IsOpen() const;

    static constexpr int kRetryPauseMs = 20;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

}  // namespace platform
