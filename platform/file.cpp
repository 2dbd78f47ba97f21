/*
 * Wraps a read-only file handle (a Windows HANDLE or a POSIX descriptor) so that each read names
 * its own offset instead of moving a shared position, and ReadWholeFile opens, sizes and reads a
 * file in one call through it. Every method treats a null handle or a descriptor of -1 as closed.
 * A moved-from object is left in that state, so its destructor's Close does nothing.
 */
#include "platform/file.h"

#include <utility>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

#ifdef _WIN32

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        // Closing first releases this object's own handle before it takes over the other's; the
        // self-check keeps a self-move from closing the handle it would then keep.
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

bool ReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    // With FILE_SHARE_READ alone, other opens for writing fail while this handle is open, and this
    // open fails if the file is already open for writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
    return true;
}

void ReadOnlyFile::Close() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool ReadOnlyFile::IsOpen() const { return m_handle != nullptr; }

std::uint64_t ReadOnlyFile::Size() const {
    LARGE_INTEGER size;
    if (!m_handle || !GetFileSizeEx(static_cast<HANDLE>(m_handle), &size)) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (!m_handle) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        OVERLAPPED ov{};
        ov.Offset = static_cast<DWORD>(offset);
        ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile takes a 32-bit count, so a request over 1 GiB is read in 1 GiB pieces; a short
        // read just leaves the rest for the next pass.
        DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        // A successful read of zero bytes means the offset reached the end of the file, which
        // fails the call because fewer than count bytes exist.
        if (!ReadFile(static_cast<HANDLE>(m_handle), out, chunk, &got, &ov) || got == 0)
            return false;
        out += got;
        offset += got;
        count -= got;
    }
    return true;
}

#else

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool ReadOnlyFile::Open(const std::filesystem::path& path) {
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Directories and devices are refused here, so Size and ReadAt only see a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ReadOnlyFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool ReadOnlyFile::IsOpen() const { return m_fd >= 0; }

std::uint64_t ReadOnlyFile::Size() const {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_fd < 0) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        ssize_t got = ::pread(m_fd, out, count, static_cast<off_t>(offset));
        // A read interrupted by a signal before any data arrived is retried at the same offset.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // error, or end of file before `count` bytes
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

#endif

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    ReadOnlyFile file;
    if (!file.Open(path)) return false;
    std::uint64_t size = file.Size();
    // A size larger than a string can hold is refused before resize would throw.
    if (size > out.max_size()) return false;
    out.resize(static_cast<std::size_t>(size));
    // An empty file needs no read. Otherwise the whole string is filled from offset 0, and a file
    // that shrank since Size makes ReadAt fail.
    return size == 0 || file.ReadAt(0, out.data(), out.size());
}

}  // namespace platform
