#include "tools/builder/data_set_switch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/file.h"
#include "platform/file_sync.h"
#include "store/data_set_files.h"
#include "store/data_set_manifest.h"
#include "store/file_list.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The files a switch moves, in order: the set's, then the manifest, so that
// a manifest in place always names files that are in place.
std::vector<std::string> SwitchedNames() {
    std::vector<std::string> names(kDataSetFileNames.begin(), kDataSetFileNames.end());
    names.emplace_back(kManifestName);
    return names;
}

std::string Reason(int error) { return std::generic_category().message(error); }

std::string Problem(const fs::path& path, const std::string& what, int error) {
    return path.string() + ": " + what + (error ? ": " + Reason(error) : std::string());
}

// Writes `text` as the whole of `path` and forces it to the disk; false with
// the system's error number in *error.
bool WriteFileDurably(const fs::path& path, const std::string& text, int* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = errno;
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    if (!ok) *error = errno;
#ifndef _WIN32
    if (ok && ::fsync(fileno(file)) != 0) {
        *error = errno;
        ok = false;
    }
#endif
    if (std::fclose(file) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    return ok;
}

// The generation of the manifest in `folder`; 0 when it has none or it
// cannot be read.
std::uint64_t GenerationIn(const fs::path& folder) {
    std::string text;
    DataSetManifest manifest;
    std::u16string problem;
    if (!platform::ReadWholeFile(folder / kManifestName, text) || text.size() > kMaxManifestSize ||
        !ParseManifest(text, &manifest, &problem))
        return 0;
    return manifest.generation;
}

}  // namespace

bool CDataSetSwitch::Prepare(const fs::path& outDir, fs::path* buildDir, std::string* error) {
    std::error_code ec;
    m_outDir = outDir;
    if (fs::exists(outDir, ec) && !fs::is_directory(outDir, ec)) {
        *error = outDir.string() + ": exists and is not a folder";
        return false;
    }
    fs::create_directories(outDir, ec);
    if (ec) {
        *error = Problem(outDir, "cannot be created", ec.value());
        return false;
    }
    const fs::path lockPath = outDir / kLockName;
    if (!m_lock.Open(lockPath, true)) {
        *error = Problem(lockPath, "cannot be created", errno);
        return false;
    }
    if (!m_lock.Lock(platform::FileLock::Mode::kExclusive, CDataSetFiles::kLockAttempts)) {
        *error = lockPath.string() + ": the data set stays locked by another program";
        return false;
    }
    bool ok = FinishInterruptedSwitch(error);
    if (ok) {
        RemoveDeadBuildFolders();
        ok = MakeBuildFolder(error);
    }
    m_lock.Unlock();
    if (ok) *buildDir = m_buildDir;
    return ok;
}

bool CDataSetSwitch::FinishInterruptedSwitch(std::string* error) {
    std::error_code ec;
    const fs::path record = m_outDir / kSwitchName;
    if (!fs::exists(fs::symlink_status(record, ec))) return true;
    std::string text;
    const bool read = platform::ReadWholeFile(record, text) && text.size() <= 64 && !text.empty() &&
                      text.back() == '\n' && IsBuildFolderName(std::string_view(text).substr(0, text.size() - 1));
    if (!read) {
        *error = record.string() +
                 ": the record of an unfinished replacement is damaged; the data set may be mixed. "
                 "Remove the record and build again.";
        return false;
    }
    // The dead builder's folder holds the new files it had not moved yet.
    const fs::path pending = m_outDir / text.substr(0, text.size() - 1);
    for (const std::string& name : SwitchedNames()) {
        if (!fs::exists(fs::symlink_status(pending / name, ec))) continue;
        fs::rename(pending / name, m_outDir / name, ec);
        if (ec) {
            *error = Problem(m_outDir / name, "cannot finish the unfinished replacement", ec.value());
            return false;
        }
    }
    int err = 0;
    if (!platform::SyncFolder(m_outDir, &err)) {
        *error = Problem(m_outDir, "cannot be written to the disk", err);
        return false;
    }
    return RemoveSwitchRecord(error);
}

void CDataSetSwitch::RemoveDeadBuildFolders() {
    // Only folders of our own name that carry an owner file nobody holds:
    // a running builder holds its own; a user's file or folder of a similar
    // name has none.
    std::error_code ec;
    std::vector<fs::path> dead;
    for (fs::directory_iterator it(m_outDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        if (!IsBuildFolderName(folder.filename().string())) continue;
        if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
        const fs::path owner = folder / kOwnerName;
        if (!fs::is_regular_file(fs::symlink_status(owner, ec))) continue;
        platform::FileLock probe;
        if (!probe.Open(owner, false) || !probe.Lock(platform::FileLock::Mode::kExclusive, 1)) continue;
        dead.push_back(folder);
    }
    for (const fs::path& folder : dead) fs::remove_all(folder, ec);
}

bool CDataSetSwitch::MakeBuildFolder(std::string* error) {
    std::error_code ec;
    // A name of our own inside the target: same file system, so the final
    // moves are renames. The owner file is locked before the target's lock
    // is let go, so no other builder can take the folder for a dead one's.
    for (int attempt = 0;; ++attempt) {
        m_buildDir = m_outDir / (kBuildFolderPrefix + std::to_string(attempt));
        if (fs::create_directory(m_buildDir, ec)) break;
        if (ec || attempt > 1000) {
            *error = Problem(m_outDir, "cannot create a temporary folder in it", ec.value());
            return false;
        }
    }
    const fs::path owner = m_buildDir / kOwnerName;
    if (!m_owner.Open(owner, true) || !m_owner.Lock(platform::FileLock::Mode::kExclusive, 1)) {
        *error = Problem(owner, "cannot be created", errno);
        fs::remove_all(m_buildDir, ec);
        return false;
    }
    return true;
}

bool CDataSetSwitch::Seal(std::string* error) {
    DataSetManifest manifest;
    manifest.generation = GenerationIn(m_outDir) + 1;
    int err = 0;
    for (const char* name : kDataSetFileNames) {
        const fs::path path = m_buildDir / name;
        if ((err = Step(std::string("sync ") + name)) != 0 || !platform::SyncFile(path, &err)) {
            *error = Problem(path, "cannot be written to the disk", err);
            return false;
        }
        platform::ReadOnlyFile file;
        ManifestFile entry;
        entry.name = name;
        if (!file.Open(path) || !ChecksumFile(file, &entry.crc)) {
            *error = Problem(path, "cannot be read back", errno);
            return false;
        }
        entry.size = file.Size();
        manifest.files.push_back(std::move(entry));
        // A directory of 64-bit end offsets makes a set of its own version:
        // programs that read only 32-bit ones refuse it rather than show
        // pages from the wrong bytes.
        std::uint8_t header[CFileList::kHeaderSize];
        if (std::strcmp(name, "Index-fl.h") == 0 && file.ReadAt(0, header, sizeof header) &&
            CFileList::HasWideEnds(header))
            manifest.version = DataSetManifest::kWideEndsVersion;
    }
    const fs::path manifestPath = m_buildDir / kManifestName;
    if ((err = Step("write manifest")) != 0 || !WriteFileDurably(manifestPath, FormatManifest(manifest), &err)) {
        *error = Problem(manifestPath, "cannot be written", err);
        return false;
    }
    if ((err = Step("sync build folder")) != 0 || !platform::SyncFolder(m_buildDir, &err)) {
        *error = Problem(m_buildDir, "cannot be written to the disk", err);
        return false;
    }
    return true;
}

bool CDataSetSwitch::KeepOldFiles(std::string* error) {
    std::error_code ec;
    const fs::path old = m_buildDir / kOldFolderName;
    int err = Step("keep old files");
    if (!err) {
        fs::create_directory(old, ec);
        err = ec.value();
    }
    if (err) {
        *error = Problem(old, "cannot be created", err);
        return false;
    }
    for (const std::string& name : SwitchedNames()) {
        const fs::path current = m_outDir / name;
        if (!fs::exists(fs::symlink_status(current, ec))) continue;
        // A second name for the old file costs nothing; a file system
        // without links gets a copy.
        fs::create_hard_link(current, old / name, ec);
        if (ec) fs::copy_file(current, old / name, ec);
        if (ec) {
            *error = Problem(old / name, "cannot keep the old file", ec.value());
            return false;
        }
    }
    return true;
}

bool CDataSetSwitch::WriteSwitchRecord(std::string* error) {
    const fs::path draft = m_buildDir / "switch";
    const fs::path record = m_outDir / kSwitchName;
    std::error_code ec;
    int err = Step("write switch record");
    if (!err) WriteFileDurably(draft, m_buildDir.filename().string() + "\n", &err);
    if (!err && (err = Step("rename switch record")) == 0) {
        fs::rename(draft, record, ec);
        err = ec.value();
    }
    if (!err && (err = Step("sync target after switch record")) == 0) platform::SyncFolder(m_outDir, &err);
    if (err) {
        *error = Problem(record, "cannot be written", err);
        fs::remove(record, ec);
        return false;
    }
    return true;
}

bool CDataSetSwitch::RemoveSwitchRecord(std::string* error) {
    const fs::path record = m_outDir / kSwitchName;
    std::error_code ec;
    int err = Step("remove switch record");
    if (!err) {
        fs::remove(record, ec);
        err = ec.value();
    }
    if (!err && (err = Step("sync target after switch")) == 0) platform::SyncFolder(m_outDir, &err);
    if (err) {
        *error = Problem(record, "cannot be removed", err);
        return false;
    }
    return true;
}

bool CDataSetSwitch::Undo(std::size_t moved) {
    // Each new file goes back into the build folder before the old one
    // returns: while the switch record stands, a reader (after a crash here)
    // takes every file the build folder holds from there, so it reads the
    // new set whole until the record is gone, and the old set whole after.
    const std::vector<std::string> names = SwitchedNames();
    const fs::path old = m_buildDir / kOldFolderName;
    std::error_code ec;
    for (std::size_t i = moved; i-- > 0;) {
        fs::rename(m_outDir / names[i], m_buildDir / names[i], ec);
        if (!ec && fs::exists(fs::symlink_status(old / names[i], ec))) fs::rename(old / names[i], m_outDir / names[i], ec);
        if (ec) {
            m_keepBuildFolder = true;
            return false;
        }
    }
    int err = 0;
    std::string ignored;
    if (!platform::SyncFolder(m_outDir, &err) || !RemoveSwitchRecord(&ignored)) {
        m_keepBuildFolder = true;
        return false;
    }
    return true;
}

bool CDataSetSwitch::Switch(std::string* error) {
    const std::vector<std::string> names = SwitchedNames();
    std::error_code ec;
    // Something in the way that a rename cannot replace (a folder) is found
    // before anything changes.
    for (const std::string& name : names) {
        const fs::file_status status = fs::symlink_status(m_outDir / name, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            *error = (m_outDir / name).string() + ": is in the way (not a regular file); nothing was replaced";
            return false;
        }
    }
    if (!m_lock.Lock(platform::FileLock::Mode::kExclusive, CDataSetFiles::kLockAttempts)) {
        *error = (m_outDir / kLockName).string() + ": the data set stays locked by another program";
        return false;
    }
    bool ok = KeepOldFiles(error) && WriteSwitchRecord(error);
    for (std::size_t i = 0; ok && i < names.size(); ++i) {
        int err = Step("rename " + names[i]);
        if (!err) {
            fs::rename(m_buildDir / names[i], m_outDir / names[i], ec);
            err = ec.value();
        }
        if (err) {
            *error = Problem(m_outDir / names[i], "cannot be moved into place", err);
            *error += Undo(i) ? "; the old data set is back in place"
                              : "; the old data set could not be put back, so the new one is read: "
                                "the next build into this folder finishes the replacement";
            ok = false;
        }
    }
    if (ok) {
        int err = Step("sync target");
        if (!err) platform::SyncFolder(m_outDir, &err);
        if (err) {
            *error = Problem(m_outDir, "cannot be written to the disk", err);
            *error += Undo(names.size()) ? "; the old data set is back in place"
                                         : "; the old data set could not be put back, so the new one is read";
            ok = false;
        }
    }
    // The set is in place and whole once the files are; a switch record
    // that cannot be removed only makes readers look into the build folder
    // first, which is kept so that its name is not taken again (the next
    // build removes both).
    std::string ignored;
    if (ok && !RemoveSwitchRecord(&ignored)) m_keepBuildFolder = true;
    m_lock.Unlock();
    return ok;
}
