// Paths of the program: its own folder, where it finds the files it ships
// (the data set, the movie, the README), the temporary folder, the user's
// folders where the desktop program keeps what it writes, and the
// conversion between the engine's UTF-16 strings and file-system paths.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file-system path from a UTF-16 string, and back.
std::filesystem::path PathFromU16(std::u16string_view text);
std::u16string PathToU16(const std::filesystem::path& path);

// The folder that holds the running executable; the current folder if the
// system does not say.
std::filesystem::path ExecutableDir();

// The folders that may hold the files the program ships, in the order they
// are tried: `exeDir` itself (a build folder, or a copy kept in one
// folder), then `exeDir`/../share/vellumine (an installed tree: programs in
// <prefix>/bin, their files in <prefix>/share/vellumine). Both relative to
// the executable, so an installed tree can be moved as a whole.
std::vector<std::filesystem::path> ProgramFileDirs(const std::filesystem::path& exeDir);

// `name` (relative) in the first of ProgramFileDirs(exeDir) where it is a
// regular file; nothing when no folder holds it.
std::optional<std::filesystem::path> FindProgramFile(
    const std::filesystem::path& name, const std::filesystem::path& exeDir = ExecutableDir());

// The file whose presence makes a folder a data set: the full-text index
// header, the first file opening a data set reads (docs/formats.md).
inline constexpr const char* kDataSetMarker = "Index-idx.h";

// The data set used when none is named: the first of ProgramFileDirs(exeDir)
// holding kDataSetMarker, else `exeDir` itself, where opening then fails
// with the usual message naming the missing file.
std::filesystem::path DefaultDataDir(const std::filesystem::path& exeDir = ExecutableDir());

// The folders that may hold the program's documents (README.md), in the
// order they are tried: `exeDir` itself (a build folder, where the build
// puts a copy of the source README), then `exeDir`/../share/doc/vellumine
// (an installed tree). Not share/vellumine: the README there is the sample
// collection's.
std::vector<std::filesystem::path> ProgramDocDirs(const std::filesystem::path& exeDir);

// `name` (relative) in the first of ProgramDocDirs(exeDir) where it is a
// regular file; nothing when no folder holds it.
std::optional<std::filesystem::path> FindProgramDoc(
    const std::filesystem::path& name, const std::filesystem::path& exeDir = ExecutableDir());

// The user's temporary folder.
std::filesystem::path TempDir();

// The user's folders of the XDG base directory rules, by what they keep:
// settings, what can be made again, and data the user would miss.
enum class UserFolder { kConfig, kCache, kData };

// Reads one environment variable: its value, or null when it is not set.
using EnvReader = std::function<const char*(const char* name)>;

// The user's home: $HOME when it is set and not empty (on Windows else
// %USERPROFILE%); empty otherwise.
std::filesystem::path HomeDir(const EnvReader& env = nullptr);

// The base folder of `kind`: $XDG_CONFIG_HOME, $XDG_CACHE_HOME or
// $XDG_DATA_HOME when set to an absolute path (the rules say to ignore a
// relative or empty one), else HomeDir()/.config, /.cache or /.local/share.
// Empty when there is no home either. `env` reads the environment
// (std::getenv when null).
std::filesystem::path XdgBaseDir(UserFolder kind, const EnvReader& env = nullptr);

// The program's own folder in XdgBaseDir(kind): .../vellumine. Not made
// here: the caller makes it when it writes there. Empty when the base is.
std::filesystem::path UserDir(UserFolder kind, const EnvReader& env = nullptr);

// Moves the file `from` to `to` when `from` is a regular file and nothing
// is at `to`, making the folders of `to`; across file systems a copy, then
// `from` removed. True when moved. Otherwise (nothing to move, `to` taken,
// or the move failed) false, and `from` stays where it was.
bool MoveOldFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace platform
