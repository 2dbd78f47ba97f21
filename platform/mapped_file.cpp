/*
 * Maps a whole file read-only into memory, so its bytes are reached through m_data and m_size; an
 * empty file opens with no mapping and null data. On Windows the file and mapping handles stay
 * open with the view, while on other systems only the mapping is kept.
 */
#include "platform/mapped_file.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

MappedFile::~MappedFile() { Close(); }

#ifdef _WIN32

bool MappedFile::Open(const std::filesystem::path& path) {
    Close();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    m_file = file;
    LARGE_INTEGER size;
    // A file longer than size_t can express is refused, since the view must cover it in one range.
    if (!GetFileSizeEx(file, &size) || static_cast<std::uint64_t>(size.QuadPart) > SIZE_MAX) {
        // Close also releases the file handle already stored in m_file, so each failure path
        // leaves the object fully closed.
        Close();
        return false;
    }
    m_size = static_cast<std::size_t>(size.QuadPart);
    // A mapping of zero length cannot be created, so an empty file skips both the mapping and the
    // view.
    if (m_size > 0) {
        HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping) {
            Close();
            return false;
        }
        m_mapping = mapping;
        void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        if (!view) {
            Close();
            return false;
        }
        m_data = static_cast<const std::uint8_t*>(view);
    }
    m_open = true;
    return true;
}

void MappedFile::Close() {
    // The view is unmapped before its handles are closed, and each handle is freed only if set, so
    // Close also cleans up after an Open that failed partway.
    if (m_data) UnmapViewOfFile(m_data);
    if (m_mapping) CloseHandle(static_cast<HANDLE>(m_mapping));
    if (m_file) CloseHandle(static_cast<HANDLE>(m_file));
    m_data = nullptr;
    m_mapping = nullptr;
    m_file = nullptr;
    m_size = 0;
    m_open = false;
}

#else

bool MappedFile::Open(const std::filesystem::path& path) {
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) {
        ::close(fd);
        return false;
    }
    std::size_t size = static_cast<std::size_t>(st.st_size);
    if (size > 0) {
        // The view starts at offset 0 and covers exactly the length fstat reported.
        void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        m_data = static_cast<const std::uint8_t*>(view);
    }
    // The mapping keeps the file alive; the descriptor is not needed any more.
    ::close(fd);
    m_size = size;
    m_open = true;
    return true;
}

void MappedFile::Close() {
    // munmap needs the mapped length, so m_size is reset only after it.
    if (m_data) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_open = false;
}

#endif

}  // namespace platform
