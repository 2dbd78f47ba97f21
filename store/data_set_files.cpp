/*
 * Prepares a reader's open of a data set folder. ReadState takes the shared lock when a lock file
 * exists, takes an unfinished replacement's build folder from the switch record, and parses the
 * manifest. PathOf, CheckFile and CheckBytes rely on that state afterwards, and Release drops the
 * lock once the caller's files are open.
 */
#include "store/data_set_files.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/crc32c.h"
#include "platform/paths.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;

namespace {

// Reads a small file of the set's own (the manifest, the switch record)
// whole; false with the reason when it cannot be opened or read, or is
// larger than `limit`.
bool ReadSmallFile(const fs::path& path, std::size_t limit, std::string* text, OpenFailure* failure) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) {
        *failure = CannotOpen(path, errno);
        return false;
    }
    const std::uint64_t size = file.Size();
    // The size is checked before any memory is sized for the text.
    if (size > limit) {
        *failure = {path, u"大きすぎます（" + platform::DecimalText(static_cast<long long>(size)) + u" バイト）。"};
        return false;
    }
    text->resize(static_cast<std::size_t>(size));
    // An empty file gives empty text without a read.
    if (size > 0 && !file.ReadAt(0, text->data(), text->size())) {
        *failure = {path, u"読めません。"};
        return false;
    }
    return true;
}

}  // namespace

// ReadState can fail after taking the lock, so the lock is dropped here before returning false.
bool CDataSetFiles::Begin(const fs::path& folder, OpenFailure* failure) {
    if (ReadState(folder, failure)) return true;
    Release();
    return false;
}

bool CDataSetFiles::ReadState(const fs::path& folder, OpenFailure* failure) {
    // This drops the lock of any earlier Begin, so a second Begin starts over.
    Release();
    m_folder = folder;
    m_pending.clear();
    m_manifest.reset();
    const fs::path lockPath = folder / kLockName;
    // A folder without a lock file is read unlocked. A false m_hadLock lets LockAppeared detect a
    // lock file created later.
    m_hadLock = m_lock.Open(lockPath, false);
    if (m_hadLock && !m_lock.Lock(platform::FileLock::Mode::kShared, kLockAttempts)) {
        *failure = {lockPath, u"データ集は作り直しの最中で、使えるようになりません。しばらくしてからもう一度開いて下さい。"};
        return false;
    }

    // A switch record left behind: the builder died while it moved its
    // files in. Its build folder holds the new files it had not moved yet,
    // the folder the ones it had: together the new set, whole.
    std::error_code ec;
    const fs::path switchPath = folder / kSwitchName;
    if (fs::exists(switchPath, ec)) {
        std::string text;
        if (!ReadSmallFile(switchPath, 64, &text, failure)) return false;
        // The record must be the folder name followed by exactly one newline. Anything else gives
        // an empty name, which IsBuildFolderName rejects.
        const std::string name = text.empty() || text.back() != '\n' ? std::string() : text.substr(0, text.size() - 1);
        if (!IsBuildFolderName(name)) {
            *failure = {switchPath, u"入れ替えの記録が壊れています。"};
            return false;
        }
        m_pending = folder / name;
    }

    // m_pending is already set, so a manifest still in the build folder is the one read.
    const fs::path manifestPath = PathOf(kManifestName);
    if (fs::exists(manifestPath, ec)) {
        std::string text;
        DataSetManifest manifest;
        std::u16string problem;
        if (!ReadSmallFile(manifestPath, kMaxManifestSize, &text, failure)) return false;
        if (!ParseManifest(text, &manifest, &problem)) {
            *failure = {manifestPath, problem};
            return false;
        }
        m_manifest = std::move(manifest);
    }
    return true;
}

void CDataSetFiles::Release() {
    m_lock.Unlock();
    m_lock.Close();
}

bool CDataSetFiles::LockAppeared() const {
    std::error_code ec;
    return !m_hadLock && fs::exists(m_folder / kLockName, ec);
}

fs::path CDataSetFiles::PathOf(std::string_view name) const {
    if (!m_pending.empty()) {
        std::error_code ec;
        fs::path pending = m_pending / name;
        // Each name is looked up on its own, because files the builder had already moved come from
        // the folder itself.
        if (fs::exists(pending, ec)) return pending;
    }
    return m_folder / name;
}

OpenFailure CDataSetFiles::WrongSize(const fs::path& file, std::uint64_t size, std::uint64_t listed) {
    return {file, u"大きさが " + platform::DecimalText(static_cast<long long>(size)) + u" バイトで、目録の " +
                      platform::DecimalText(static_cast<long long>(listed)) +
                      u" バイトと違います。途中で切れているか、別の版のファイルが混じっています。"};
}

OpenFailure CDataSetFiles::WrongChecksum(const fs::path& file) {
    return {file, u"中身が目録の検査値と合いません。壊れているか、別の版のファイルが混じっています。"};
}

// A name that is unlisted, or a folder without a manifest, passes. A size mismatch is reported
// before any read. Files over kChecksumAtOpenLimit are judged by size alone.
OpenFailure CDataSetFiles::CheckFile(std::string_view name, const platform::ReadOnlyFile& file) const {
    const ManifestFile* listed = m_manifest ? m_manifest->Find(name) : nullptr;
    if (!listed) return {};
    const fs::path path = PathOf(name);
    const std::uint64_t size = file.Size();
    if (size != listed->size) return WrongSize(path, size, listed->size);
    if (size > kChecksumAtOpenLimit) return {};
    std::uint32_t crc = 0;
    if (!ChecksumFile(file, &crc)) return {path, u"読めません。"};
    if (crc != listed->crc) return WrongChecksum(path);
    return {};
}

OpenFailure CDataSetFiles::CheckBytes(std::string_view name, const std::uint8_t* data, std::uint64_t size) const {
    const ManifestFile* listed = m_manifest ? m_manifest->Find(name) : nullptr;
    if (!listed) return {};
    const fs::path path = PathOf(name);
    if (size != listed->size) return WrongSize(path, size, listed->size);
    // Mapped bytes need no read: their CRC is a single Crc32c call from seed 0.
    if (size <= kChecksumAtOpenLimit && platform::Crc32c(0, data, static_cast<std::size_t>(size)) != listed->crc)
        return WrongChecksum(path);
    return {};
}

// Unlike CheckFile, this checksums every listed file whatever its size. errno is taken right after
// the failed Open. Only the first failing test of each file is reported.
std::vector<OpenFailure> CDataSetFiles::VerifyListedFiles() const {
    std::vector<OpenFailure> failures;
    if (!m_manifest) return failures;
    for (const ManifestFile& listed : m_manifest->files) {
        const fs::path path = PathOf(listed.name);
        platform::ReadOnlyFile file;
        std::uint32_t crc = 0;
        if (!file.Open(path)) failures.push_back(CannotOpen(path, errno));
        else if (file.Size() != listed.size) failures.push_back(WrongSize(path, file.Size(), listed.size));
        else if (!ChecksumFile(file, &crc)) failures.push_back({path, u"読めません。"});
        else if (crc != listed.crc) failures.push_back(WrongChecksum(path));
    }
    return failures;
}
