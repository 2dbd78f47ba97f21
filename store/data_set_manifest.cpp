/*
 * Writes and reads the manifest text of a data set. The text holds a magic line with the version,
 * a "generation N" line, then one "name size CRC" line per file, with decimal sizes and CRCs as
 * eight uppercase hex digits. FormatManifest writes the form that ParseManifest reads,
 * ParseManifest accepts only names in kDataSetFileNames, and ChecksumFile computes the CRC the
 * file lines hold.
 */
#include "store/data_set_manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/crc32c.h"
#include "platform/utf8.h"

namespace {

constexpr std::string_view kMagicLine = "vellumine data set ";

bool ParseDecimal(std::string_view text, std::uint64_t* value) {
    // Only digits are accepted, one to nineteen of them, so any such number fits in 64 bits.
    // Signs, spaces and empty fields are refused, and leading zeros are allowed.
    if (text.empty() || text.size() > 19) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::from_chars(text.data(), text.data() + text.size(), *value).ec == std::errc{};
}

bool ParseCrc(std::string_view text, std::uint32_t* value) {
    // Exactly eight digits, uppercase only, as CrcText writes them, so 1a2b3c4d is refused.
    if (text.size() != 8) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        }))
        return false;
    return std::from_chars(text.data(), text.data() + 8, *value, 16).ec == std::errc{};
}

bool IsSetFileName(std::string_view name) {
    return std::find(kDataSetFileNames.begin(), kDataSetFileNames.end(), name) != kDataSetFileNames.end();
}

}  // namespace

bool IsBuildFolderName(std::string_view name) {
    const std::string_view prefix = kBuildFolderPrefix;
    // The prefix must be followed by one to nine decimal digits. The prefix alone, or with any
    // other byte after it, is not accepted.
    if (name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view number = name.substr(prefix.size());
    return !number.empty() && number.size() <= 9 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Linear search returning the first match, or null. ParseManifest refuses duplicate names.
const ManifestFile* DataSetManifest::Find(std::string_view name) const {
    for (const ManifestFile& file : files)
        if (file.name == name) return &file;
    return nullptr;
}

std::string CrcText(std::uint32_t crc) {
    char text[9];
    // %08X pads to eight digits, so 0x1F gives 0000001F, which ParseCrc reads back.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}

std::string FormatManifest(const DataSetManifest& manifest) {
    std::string text = std::string(kMagicLine) + std::to_string(manifest.version) + "\ngeneration " +
                       std::to_string(manifest.generation) + "\n";
    for (const ManifestFile& file : manifest.files)
        text += file.name + " " + std::to_string(file.size) + " " + CrcText(file.crc) + "\n";
    return text;
}

bool ParseManifest(std::string_view text, DataSetManifest* manifest, std::u16string* problem) {
    auto fail = [problem](std::u16string why) {
        *problem = std::move(why);
        return false;
    };
    if (text.size() > kMaxManifestSize) return fail(u"目録として大きすぎます。");
    // Requiring a final newline refuses text cut short mid-line, and it means every line below
    // ends at a newline.
    if (text.empty() || text.back() != '\n') return fail(u"途中で切れています。");
    std::vector<std::string_view> lines;
    // The final newline ends the last line without adding an empty one: "a\nb\n" splits into "a"
    // and "b".
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    DataSetManifest result;
    // Versions 1 and 2 map to kPlainVersion and kWideEndsVersion, and any other first line is
    // refused.
    if (lines[0] == std::string(kMagicLine) + "1") result.version = DataSetManifest::kPlainVersion;
    else if (lines[0] == std::string(kMagicLine) + "2") result.version = DataSetManifest::kWideEndsVersion;
    else return fail(u"データ集の目録ではないか、知らない版のものです。");
    if (lines.size() < 2 || lines[1].substr(0, 11) != "generation " ||
        !ParseDecimal(lines[1].substr(11), &result.generation))
        return fail(u"2 行目に世代番号がありません。");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t space1 = line.find(' ');
        const std::size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
        ManifestFile file;
        // A file line needs two spaces. The name is what comes before the first, the size what
        // lies between them, and everything after the second must be the CRC, so a trailing CR, a
        // third field or an empty line fails.
        if (space2 == std::string_view::npos || !ParseDecimal(line.substr(space1 + 1, space2 - space1 - 1), &file.size) ||
            !ParseCrc(line.substr(space2 + 1), &file.crc))
            return fail(platform::DecimalText(static_cast<long long>(i + 1)) + u" 行目が読めません。");
        file.name = std::string(line.substr(0, space1));
        if (!IsSetFileName(file.name) || result.Find(file.name))
            return fail(platform::DecimalText(static_cast<long long>(i + 1)) +
                        u" 行目のファイル名は、データ集のものでないか、二度目です。");
        result.files.push_back(std::move(file));
    }
    // Each name before kRequiredFileCount must be listed. The names from kRequiredFileCount on go
    // together, either all listed or none, and the first missing one is named.
    std::size_t pairFiles = 0;
    for (std::size_t i = 0; i < kDataSetFileNames.size(); ++i) {
        const char* name = kDataSetFileNames[i];
        if (i >= kRequiredFileCount) pairFiles += result.Find(name) ? 1 : 0;
        else if (!result.Find(name)) return fail(platform::Utf8ToU16(name) + u" が載っていません。");
    }
    if (pairFiles != 0 && pairFiles != kDataSetFileNames.size() - kRequiredFileCount) {
        for (std::size_t i = kRequiredFileCount; i < kDataSetFileNames.size(); ++i)
            if (!result.Find(kDataSetFileNames[i]))
                return fail(platform::Utf8ToU16(kDataSetFileNames[i]) + u" が載っていません。");
    }
    *manifest = std::move(result);
    return true;
}

bool ChecksumFile(const platform::ReadOnlyFile& file, std::uint32_t* crc) {
    const std::uint64_t size = file.Size();
    // No larger than the file, and not zeroed: a small file's check at open
    // costs its bytes only, not the touching of a megabyte of fresh memory.
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, std::uint64_t{1} << 20));
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[chunk]);
    std::uint32_t sum = 0;
    // Each chunk's CRC continues from the previous sum. An empty file reads nothing and gives 0. A
    // 2.5 MiB file is read in chunks of 1, 1 and 0.5 MiB.
    for (std::uint64_t offset = 0; offset < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - offset));
        if (!file.ReadAt(offset, buffer.get(), n)) return false;
        sum = platform::Crc32c(sum, buffer.get(), n);
        offset += n;
    }
    *crc = sum;
    return true;
}
