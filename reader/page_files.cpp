/*
 * Names the reading view's page files in a temporary folder, deletes them, and writes a page to
 * one of them, telling the user about the first write that fails in a run. The constructor fixes
 * the paths, and Remove and Write use them. With an empty path, Remove skips the file and Write
 * returns false.
 */
#include "reader/page_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"
#include "search/notifier.h"

CPageFiles::CPageFiles(const std::filesystem::path& tempDir) {
    // Without a folder every path stays empty, and HasFolder reports false.
    if (tempDir.empty()) return;
    m_strPageFile = tempDir / "windows.html";
    m_strResultFileA = tempDir / "windows1.html";
    m_strResultFileB = tempDir / "windows2.html";
    m_strDistributionFile = tempDir / "distribution.html";
}

void CPageFiles::Remove() {
    std::error_code ec;
    for (const auto& file : {m_strPageFile, m_strResultFileA, m_strResultFileB, m_strDistributionFile})
        if (!file.empty()) std::filesystem::remove(file, ec);
    m_bUseResultFileA = true;
}

bool CPageFiles::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) return false;
    int error = 0;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        // EIO is used when errno holds nothing, so error is nonzero after any failure and strerror
        // has a reason to give.
        error = errno ? errno : EIO;
    } else {
        // Cleared so that an errno left from earlier is not taken for fwrite's.
        errno = 0;
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            error = errno ? errno : EIO;
        // Buffered bytes reach the disk at close: its failure counts too.
        if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
    }
    if (error == 0) return true;
    // Later failures still return false but say nothing.
    if (!m_bWriteFailureTold) {
        m_bWriteFailureTold = true;
        const std::u16string reason = platform::Utf8ToU16(std::strerror(error));
        NotifyUser(u"頁を一時ファイル「" + platform::PathToU16(path) + u"」に書き込めませんでした（" +
                   reason +
                   u"）。ディスクの空きと一時フォルダを確かめて下さい。");
    }
    return false;
}
