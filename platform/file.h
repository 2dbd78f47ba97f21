// Read-only access to a file by absolute offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// A file opened for reading. Reads are absolute (no shared file pointer), so
// one object may serve several readers in turn. Not copyable; movable.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

    // Opens an existing file; false if it cannot be opened or is not a regular file.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;

    // Size in bytes as of now; 0 when closed.
    std::uint64_t Size() const;

    // Reads exactly `count` bytes at `offset` into `buffer`. False (with the
    // buffer's contents unspecified) when the file is closed, the range
    // reaches past the end of the file, or the system reports an error.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Reads a whole file into `out`; false if it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace platform
