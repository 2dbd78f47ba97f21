/*
 * Creates a folder with a random name under the system temporary directory, writes files into it,
 * and removes it, with everything in it, when the object is destroyed.
 */
#include "testlib/temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testlib {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name exists, so a new random name is tried, up to
    // 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vellumine-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
    // Subfolders of `name` must already exist; an existing file is replaced.
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace testlib
