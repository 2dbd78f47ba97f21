#include "platform/paths.h"

#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#include <vector>
#endif

namespace platform {

std::filesystem::path PathFromU16(std::u16string_view text) {
    return std::filesystem::path(std::u16string(text));
}

std::u16string PathToU16(const std::filesystem::path& path) { return path.u16string(); }

std::filesystem::path ExecutableDir() {
    std::error_code ec;
#ifdef _WIN32
    wchar_t buffer[32768];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    if (n > 0 && n < 32768) return std::filesystem::path(buffer).parent_path();
#elif defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1);
    if (_NSGetExecutablePath(buffer.data(), &size) == 0)
        return std::filesystem::weakly_canonical(buffer.data(), ec).parent_path();
#else
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    return std::filesystem::current_path(ec);
}

std::vector<std::filesystem::path> ProgramFileDirs(const std::filesystem::path& exeDir) {
    return {exeDir, (exeDir / ".." / "share" / "vellumine").lexically_normal()};
}

std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& name,
                                                     const std::filesystem::path& exeDir) {
    std::error_code ec;
    for (const auto& dir : ProgramFileDirs(exeDir)) {
        auto file = dir / name;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::filesystem::path DefaultDataDir(const std::filesystem::path& exeDir) {
    if (auto marker = FindProgramFile(kDataSetMarker, exeDir)) return marker->parent_path();
    return exeDir;
}

std::filesystem::path TempDir() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path(".") : dir;
}

}  // namespace platform
