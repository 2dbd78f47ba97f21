// The files through which the reading session hands pages to the reading view, all
// in the process's private temporary folder: windows.html for pages read
// from the contents, windows1.html and windows2.html taken in turn for
// result pages (the browser shows a rewritten file at a new anchor with its
// old content, so consecutive result pages must not share a name), and
// distribution.html for the report of where a search's hits fall.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

class CPageFiles {
public:
    // `tempDir` empty: there is no folder, and no page can be written.
    explicit CPageFiles(const std::filesystem::path& tempDir);
    // Deletes the files; one that does not exist is no error.
    ~CPageFiles() { Remove(); }
    CPageFiles(const CPageFiles&) = delete;
    CPageFiles& operator=(const CPageFiles&) = delete;

    // Deletes the files (one that does not exist is no error); the next
    // result page goes to the first result file again. The paths stay.
    void Remove();

    bool HasFolder() const { return !m_strPageFile.empty(); }
    // The file the next result page goes to.
    const std::filesystem::path& NextResultFile() const {
        return m_bUseResultFileA ? m_strResultFileA : m_strResultFileB;
    }
    // The next result page goes to the other file.
    void FlipResultFile() { m_bUseResultFileA = !m_bUseResultFileA; }

    // Writes `bytes` to `path`, truncating it. False when the file cannot be
    // created or not every byte reached it (a full disk): the user is told
    // once per run, with the file and the reason, so a page that cannot be
    // shown never looks like an empty or cut page without explanation.
    bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

    std::filesystem::path m_strPageFile, m_strResultFileA, m_strResultFileB, m_strDistributionFile;
    bool m_bUseResultFileA = true;

private:
    bool m_bWriteFailureTold = false;
};
