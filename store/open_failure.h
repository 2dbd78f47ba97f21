// Why a data set's file could not be taken into use: the file and the
// reason, in words for the user ("…/Index-idx.h: ファイルがありません。").
// The readers that open files keep the first failure of their last Open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct OpenFailure {
    std::filesystem::path file;
    std::u16string reason;  // one sentence, ending with "。"

    bool empty() const { return reason.empty(); }
    // "<file>: <reason>"
    std::u16string Describe() const;
};

// The failure of opening `file` for reading or mapping it: missing, not a
// regular file, or the system's reason (`error`, an errno value; 0: none).
OpenFailure CannotOpen(const std::filesystem::path& file, int error);
// A file shorter than its format needs.
OpenFailure TooShort(const std::filesystem::path& file, std::uint64_t size, std::uint64_t needed);
// A field of a file that holds what the format cannot have.
OpenFailure DamagedAt(const std::filesystem::path& file, std::uint64_t offset, const std::u16string& what);
