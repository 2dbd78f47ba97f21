// Paths of the program: its own folder, the temporary folder, and the
// conversion between the engine's UTF-16 strings and file-system paths.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A file-system path from a UTF-16 string, and back.
std::filesystem::path PathFromU16(std::u16string_view text);
std::u16string PathToU16(const std::filesystem::path& path);

// The folder that holds the running executable; the current folder if the
// system does not say.
std::filesystem::path ExecutableDir();

// The user's temporary folder.
std::filesystem::path TempDir();

}  // namespace platform
