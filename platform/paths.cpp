/*
 * Finds the folders the program works with: the executable's own folder by each system's own call,
 * the folders tried in order for shipped files and documents, the temporary folder, and the user's
 * XDG folders. Environment variables are read through an EnvReader, or std::getenv when it is
 * null, so one rule set serves both cases. Shipped files and documents share one search helper and
 * differ only in the folder list they give it. MoveOldFile carries a file to a new place, falling
 * back to copy and remove when a rename fails.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#include <vector>
#endif

namespace platform {

// The standard library's char16_t path constructor does the encoding; no code point is checked
// here.
std::filesystem::path PathFromU16(std::u16string_view text) {
    return std::filesystem::path(std::u16string(text));
}

std::u16string PathToU16(const std::filesystem::path& path) { return path.u16string(); }

std::filesystem::path ExecutableDir() {
    std::error_code ec;
#ifdef _WIN32
    wchar_t buffer[32768];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    // GetModuleFileNameW returns 0 on failure and the full buffer size when the name was cut, so
    // only a count strictly between the two is a whole path.
    if (n > 0 && n < 32768) return std::filesystem::path(buffer).parent_path();
#elif defined(__APPLE__)
    uint32_t size = 0;
    // With a null buffer the call fails but writes the size it needs into `size`; the vector gets
    // one byte more.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1);
    // A zero result means the name fit; weakly_canonical then resolves links and ".." before the
    // folder is taken.
    if (_NSGetExecutablePath(buffer.data(), &size) == 0)
        return std::filesystem::weakly_canonical(buffer.data(), ec).parent_path();
#else
    // On Linux /proc/self/exe links to the running executable; when it cannot be read, the code
    // falls through to the current folder.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    // The common fallback; with `ec` it gives an empty path on failure instead of throwing.
    return std::filesystem::current_path(ec);
}

std::vector<std::filesystem::path> ProgramFileDirs(const std::filesystem::path& exeDir) {
    // lexically_normal folds "bin/.." without touching the disk: /usr/bin gives /usr/share plus
    // the program's folder name.
    return {exeDir, (exeDir / ".." / "share" / "vellumine").lexically_normal()};
}

namespace {

// `name` in the first of `dirs` where it is a regular file.
std::optional<std::filesystem::path> FindRegularFile(const std::vector<std::filesystem::path>& dirs,
                                                     const std::filesystem::path& name) {
    std::error_code ec;
    for (const auto& dir : dirs) {
        auto file = dir / name;
        // An error, such as a missing file or an unreadable folder, counts as not found, so the
        // search goes on to the next folder.
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& name,
                                                     const std::filesystem::path& exeDir) {
    return FindRegularFile(ProgramFileDirs(exeDir), name);
}

std::filesystem::path DefaultDataDir(const std::filesystem::path& exeDir) {
    // The marker's parent is whichever of ProgramFileDirs held it.
    if (auto marker = FindProgramFile(kDataSetMarker, exeDir)) return marker->parent_path();
    return exeDir;
}

std::vector<std::filesystem::path> ProgramDocDirs(const std::filesystem::path& exeDir) {
    return {exeDir, (exeDir / ".." / "share" / "doc" / "vellumine").lexically_normal()};
}

std::optional<std::filesystem::path> FindProgramDoc(const std::filesystem::path& name,
                                                    const std::filesystem::path& exeDir) {
    return FindRegularFile(ProgramDocDirs(exeDir), name);
}

std::filesystem::path TempDir() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    // Without a system temporary folder, "." is the current folder, as a relative path.
    return ec ? std::filesystem::path(".") : dir;
}

namespace {

const char* ReadEnv(const EnvReader& env, const char* name) {
    return env ? env(name) : std::getenv(name);
}

}  // namespace

std::filesystem::path HomeDir(const EnvReader& env) {
    const char* home = ReadEnv(env, "HOME");
#ifdef _WIN32
    // An empty $HOME counts as unset, so %USERPROFILE% is tried as well.
    if (!home || !*home) home = ReadEnv(env, "USERPROFILE");
#endif
    // Not the password database: vellumine-search links this statically,
    // where glibc's account look-up needs the shared libraries after all.
    if (home && *home) return home;
    // An empty path means no home; every caller here checks empty() before joining.
    return {};
}

std::filesystem::path XdgBaseDir(UserFolder kind, const EnvReader& env) {
    struct Rule {
        const char* variable;
        const char* underHome;
    };
    static constexpr Rule kRules[] = {
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_DATA_HOME", ".local/share"},
    };
    // Indexed by the enum's value, so kRules must stay in the order kConfig, kCache, kData: kCache
    // is 1, giving XDG_CACHE_HOME and ".cache".
    const Rule& rule = kRules[static_cast<int>(kind)];
    if (const char* value = ReadEnv(env, rule.variable); value && *value) {
        std::filesystem::path dir(value);
        // A relative value is dropped and the home rule applies.
        if (dir.is_absolute()) return dir;
    }
    const std::filesystem::path home = HomeDir(env);
    if (home.empty()) return {};
    // With home /home/a and kData this gives /home/a/.local/share.
    return home / rule.underHome;
}

std::filesystem::path UserDir(UserFolder kind, const EnvReader& env) {
    const std::filesystem::path base = XdgBaseDir(kind, env);
    // An empty base stays empty, so no relative folder name is returned by itself.
    return base.empty() ? base : base / "vellumine";
}

bool MoveOldFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status keeps links from being followed: a link at `from` is not moved, and even a
    // dangling link at `to` counts as taken.
    if (!fs::is_regular_file(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return false;
    fs::create_directories(to.parent_path(), ec);
    if (ec) return false;
    // rename fails across file systems; the copy below handles that case.
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Another file system: a whole copy first, so that a failure leaves the
    // old file as the only one.
    if (!fs::copy_file(from, to, fs::copy_options::none, ec)) {
        // Drops a partial copy so only the old file remains.
        fs::remove(to, ec);
        return false;
    }
    // A failed removal is not reported: the move still counts as done, with the old file left in
    // place.
    fs::remove(from, ec);
    return true;
}

}  // namespace platform
