// The JSON source format (docs/source-format.md): a collection written by
// hand or by a script, read whole and fed to a collection writer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/builder/collection_writer.h"

// Builds the collection of the source file `path` into `writer` (already
// begun). False with *error "<file>: <place>: <problem>" when the file
// cannot be read, is not valid JSON, does not follow the format, or holds a
// page the data set format cannot take.
bool BuildFromJsonSource(const std::filesystem::path& path, CCollectionWriter& writer,
                         std::string* error);

// The same for source text already in memory; `fileName` names it in
// messages.
bool BuildFromJsonText(std::string_view text, const std::string& fileName,
                       CCollectionWriter& writer, std::string* error);
