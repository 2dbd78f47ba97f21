/*
 * Takes advisory whole-file locks, with LockFileEx on one byte on Windows and with flock
 * elsewhere. Each try does not block, and tries are spaced by kRetryPauseMs, so a caller waits
 * about (attempts - 1) × kRetryPauseMs at most. Open must succeed before Lock. Unlock keeps the
 * file open for another Lock, and Close or the destructor releases both.
 */
#include "platform/file_lock.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace platform {

FileLock::~FileLock() { Close(); }

#ifdef _WIN32

bool FileLock::Open(const std::filesystem::path& path, bool create) {
    Close();
    // The share flags let other processes open, write, rename or delete the lock file while it is
    // held; only the lock matters, not the file's contents.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
    return true;
}

bool FileLock::Lock(Mode mode, int attempts) {
    if (!m_handle) return false;
    // Any lock this handle holds is dropped before the new mode is tried, so a failed Lock leaves
    // none held.
    Unlock();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    for (int i = 0; i < attempts; ++i) {
        OVERLAPPED ov{};
        // Only byte 0 is locked (length 1, high word 0); every user locks that same byte, so it
        // stands for the whole file.
        if (LockFileEx(static_cast<HANDLE>(m_handle), flags, 0, 1, 0, &ov)) return true;
        if (i + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    return false;
}

void FileLock::Unlock() {
    if (!m_handle) return;
    OVERLAPPED ov{};
    UnlockFileEx(static_cast<HANDLE>(m_handle), 0, 1, 0, &ov);
}

void FileLock::Close() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool FileLock::IsOpen() const { return m_handle != nullptr; }

#else

bool FileLock::Open(const std::filesystem::path& path, bool create) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return false;
    m_fd = fd;
    return true;
}

bool FileLock::Lock(Mode mode, int attempts) {
    if (m_fd < 0) return false;
    const int operation = (mode == Mode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (int i = 0; i < attempts; ++i) {
        if (::flock(m_fd, operation) == 0) return true;
        // A try cut short by a signal is repeated at once and still counts as one of the attempts.
        if (errno == EINTR) continue;
        // Any error other than the lock being held elsewhere ends the loop without waiting.
        if (errno != EWOULDBLOCK) return false;
        if (i + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    return false;
}

void FileLock::Unlock() {
    if (m_fd >= 0) ::flock(m_fd, LOCK_UN);
}

void FileLock::Close() {
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor drops the lock
    m_fd = -1;
}

bool FileLock::IsOpen() const { return m_fd >= 0; }

#endif

}  // namespace platform
