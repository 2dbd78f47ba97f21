#include "panel/temp_folder.h"

#include <string>
#include <system_error>

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#else
#include <random>
#endif

bool CTempFolder::Create(const std::filesystem::path& parent) {
    Remove();
#ifndef _WIN32
    std::string pattern = (parent / "vellumine-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700 and never follows a link.
    if (!mkdtemp(pattern.data())) return false;
    m_path = pattern;
    ::chmod(pattern.c_str(), 0700);
#else
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        auto candidate = parent / ("vellumine-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
    }
    if (m_path.empty()) return false;
#endif
    return true;
}

void CTempFolder::Remove() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    m_path.clear();
}
