// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// Maps an existing file read-only, whole. The bytes stay valid until Close or
// destruction. An empty file maps to an empty view (Data() null, Size() 0):
// some systems cannot map zero bytes, and an empty file is still a valid file.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False if the file cannot be opened or mapped; the object is then closed.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return m_open; }

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_open = false;
#ifdef _WIN32
    void* m_file = nullptr;
    void* m_mapping = nullptr;
#endif
};

}  // namespace platform
