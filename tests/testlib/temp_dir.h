// A fresh folder for one test, removed with the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testlib {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::u16string U16() const { return m_path.u16string(); }
    // Writes `bytes` to the file `name` inside the folder.
    void Write(const std::string& name, std::string_view bytes) const;
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path m_path;
};

}  // namespace testlib
