// The files of a data set and the manifest that vouches for them.
//
// A data set is a folder of ten files of fixed names (docs/formats.md). The
// builder adds three files of its own beside them:
//   Index-manifest.txt  every file's size and CRC-32C, and the generation
//                       (the build's number), written last of a set;
//   Index-lock          an empty file that readers lock shared while they
//                       open the set and the builder locks exclusive while
//                       it replaces it;
//   Index-switch.txt    present only while a replacement is under way (or
//                       after a builder died in one): the name of the build
//                       folder whose files are the new set.
// docs/data-set-build.md says how they make a replacement whole or nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

// The set's files, in the order a replacement moves them into place; the
// manifest follows them.
// The pair lists (the last six) are written by every build since they
// exist; a manifest of an older set lists only the first kRequiredFileCount.
inline constexpr std::array<const char*, 16> kDataSetFileNames = {
    "Index-fl.h",           "Index-fl.cnt",         "Index-idx.h",      "Index-idx.m",
    "Index_content-idx.h",  "Index_content-idx.m",  "Index_desc-idx.h", "Index_desc-idx.m",
    "dwtk.dir",             "yitizi.txt",           "Index-pair.h",     "Index-pair.m",
    "Index_content-pair.h", "Index_content-pair.m", "Index_desc-pair.h", "Index_desc-pair.m"};
inline constexpr std::size_t kRequiredFileCount = 10;
inline constexpr const char* kManifestName = "Index-manifest.txt";
inline constexpr const char* kLockName = "Index-lock";
inline constexpr const char* kSwitchName = "Index-switch.txt";
// A build folder is this prefix and a decimal number, inside the target.
inline constexpr const char* kBuildFolderPrefix = ".vellumine-build-";

// True for a build folder's name: the prefix and 1 to 9 decimal digits.
bool IsBuildFolderName(std::string_view name);

struct ManifestFile {
    std::string name;  // one of kDataSetFileNames
    std::uint64_t size = 0;
    std::uint32_t crc = 0;  // CRC-32C of the whole file
};

// A manifest:
//   vellumine data set <version>\n        1, or 2 when the page directory holds
//                                         64-bit end offsets (a content file
//                                         past 4 GB), which programs that
//                                         know only 1 refuse

//   generation <decimal>\n
//   <name> <size, decimal> <crc, 8 hexadecimal digits>\n     (one per file)
// Every name of kDataSetFileNames once (the pair lists' may be missing,
// all six together), in any order; nothing else.
struct DataSetManifest {
    static constexpr std::uint32_t kPlainVersion = 1;
    static constexpr std::uint32_t kWideEndsVersion = 2;
    std::uint32_t version = kPlainVersion;
    std::uint64_t generation = 0;
    std::vector<ManifestFile> files;

    // The entry of `name`; null when the manifest does not list it.
    const ManifestFile* Find(std::string_view name) const;
};

inline constexpr std::size_t kMaxManifestSize = 4096;

std::string FormatManifest(const DataSetManifest& manifest);
// False, with the problem in words for the user in *problem, when `text` is
// not a manifest as above (a file of more than kMaxManifestSize bytes
// included).
bool ParseManifest(std::string_view text, DataSetManifest* manifest, std::u16string* problem);

// The CRC-32C of a whole open file, read a chunk at a time; false when it
// cannot be read.
bool ChecksumFile(const platform::ReadOnlyFile& file, std::uint32_t* crc);
// "1A2B3C4D"
std::string CrcText(std::uint32_t crc);
