// The builder's message for a file it could not create, write or read:
// "<path>: <what>: <the system's reason>", the reason the error number
// the system gave when the failure was seen (none for 0).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

inline std::string FileProblem(const std::filesystem::path& path, const std::string& what, int error) {
    std::string message = path.string() + ": " + what;
    if (error != 0) message += ": " + std::generic_category().message(error);
    return message;
}
