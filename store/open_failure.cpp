/*
 * Builds the failures of opening a data file that the user is shown: a file and one sentence of
 * reason, which Describe joins.
 */
#include "store/open_failure.h"

#include <cstring>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"

std::u16string OpenFailure::Describe() const { return platform::PathToU16(file) + u": " + reason; }

OpenFailure CannotOpen(const std::filesystem::path& file, int error) {
    std::error_code ec;
    // Existence and kind are checked before the errno text, so a missing file reports that
    // whatever `error` holds. An error while checking counts as the file missing.
    if (!std::filesystem::exists(file, ec)) return {file, u"ファイルがありません。"};
    if (!std::filesystem::is_regular_file(file, ec)) return {file, u"普通のファイルではありません。"};
    std::u16string reason = u"開けません";
    if (error != 0) reason += u"（" + platform::Utf8ToU16(std::strerror(error)) + u"）";
    return {file, reason + u"。"};
}

OpenFailure TooShort(const std::filesystem::path& file, std::uint64_t size, std::uint64_t needed) {
    return {file, u"短すぎます（" + platform::DecimalText(size) + u" バイト。少なくとも " + platform::DecimalText(needed) +
                      u" バイト要ります）。途中で切れているか、壊れています。"};
}

OpenFailure DamagedAt(const std::filesystem::path& file, std::uint64_t offset, const std::u16string& what) {
    return {file, u"オフセット " + platform::DecimalText(offset) + u" で壊れています：" + what};
}
