// Paths of the program: its own folder, where it finds the files it ships
// (the data set, the movie), the temporary folder, and the conversion
// between the engine's UTF-16 strings and file-system paths.
#pragma once

#include <filesystem>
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

// The user's temporary folder.
std::filesystem::path TempDir();

}  // namespace platform
