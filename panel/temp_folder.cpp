/*
 * Makes a per-process working folder with a unique name under `parent` and deletes it with
 * everything in it. On failure a Japanese message with the system error is kept, and Path stays
 * empty.
 */
#include "panel/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#else
#include <random>
#endif

namespace {
std::u16string FailureText(const std::filesystem::path& parent, int error) {
    return u"一時フォルダ「" + platform::PathToU16(parent) + u"」に作業用のフォルダを作れませんでした（" +
           platform::Utf8ToU16(std::strerror(error)) + u"）。頁を表示できません。";
}
}  // namespace

bool CTempFolder::Create(const std::filesystem::path& parent) {
    // Calling Create again first deletes the folder made by the previous call.
    Remove();
    m_strFailure.clear();
#ifndef _WIN32
    std::string pattern = (parent / "vellumine-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700 and never follows a link.
    if (!mkdtemp(pattern.data())) {
        m_strFailure = FailureText(parent, errno);
        return false;
    }
    m_path = pattern;
    ::chmod(pattern.c_str(), 0700);
#else
    std::random_device random;
    // Up to 100 random names are tried. create_directory returns false when the name already
    // exists, so an existing folder is never taken over.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        auto candidate = parent / ("vellumine-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
    }
    if (m_path.empty()) {
        m_strFailure = FailureText(parent, EACCES);
        return false;
    }
#endif
    return true;
}

void CTempFolder::Remove() {
    if (m_path.empty()) return;
    std::error_code ec;
    // The error_code overload keeps failures from throwing. The path is cleared either way, so a
    // second Remove does nothing.
    std::filesystem::remove_all(m_path, ec);
    m_path.clear();
}
