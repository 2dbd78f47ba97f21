#include "reader/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"

#ifndef _WIN32
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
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
    Remove();
    m_strFailure.clear();
#ifndef _WIN32
    // The process id in the name lets a later run tell a folder left behind
    // by a process that is gone (RemoveStaleFolders).
    std::string pattern = (parent / ("vellumine-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp creates the folder with mode 0700 and never follows a link.
    if (!mkdtemp(pattern.data())) {
        m_strFailure = FailureText(parent, errno);
        return false;
    }
    m_path = pattern;
    ::chmod(pattern.c_str(), 0700);
#else
    std::random_device random;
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
    std::filesystem::remove_all(m_path, ec);
    m_path.clear();
}

int CTempFolder::RemoveStaleFolders(const std::filesystem::path& parent) {
    int removed = 0;
#ifndef _WIN32
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        // "vellumine-<pid>-XXXXXX": six characters after the second hyphen.
        const std::string name = entry.path().filename().string();
        const std::string prefix = "vellumine-";
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t hyphen = name.find('-', prefix.size());
        if (hyphen == std::string::npos || hyphen == prefix.size() || name.size() != hyphen + 7) continue;
        const std::string digits = name.substr(prefix.size(), hyphen - prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Ours alone: a real folder (never a link), owned by this user, of a
        // process that no longer exists. A process that is alive, or that
        // we may not signal, keeps its folder.
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::remove_all(entry.path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            ++removed;
    }
#else
    (void)parent;
#endif
    return removed;
}
