/*
 * Tells whether a folder holds a data set, gives a folder path one comparable form, and takes the
 * set's display name from that form. DataSetName is built on DataFolderKey. NoDataSetMessage only
 * looks at the file system.
 */
#include "reader/data_folder.h"

#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"

std::u16string NoDataSetMessage(const std::filesystem::path& folder) {
    const std::u16string named = u"「" + platform::PathToU16(folder) + u"」";
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return u"データのフォルダ" + named + u"がありません。";
    // An error from exists or is_directory lands in ec and reads as false, so a folder that cannot
    // be examined gets one of these messages.
    if (!std::filesystem::is_directory(folder, ec)) return named + u"はフォルダではありません。";
    // Any one of the three files is enough, and the first one found ends the check with an empty
    // message.
    for (const char* name : {"dwtk.dir", "Index-fl.h", "Index-fl.cnt"})
        if (std::filesystem::exists(folder / name, ec)) return {};
    return u"フォルダ" + named + u"にはデータ集がありません（目録 dwtk.dir も本文 Index-fl.h もありません）。";
}

std::filesystem::path DataFolderKey(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec) return {};
    absolute = absolute.lexically_normal();
    // "/srv/set/" normalises to "/srv/set/": its empty last part goes.
    if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return absolute;
}

std::u16string DataSetName(const std::filesystem::path& folder) {
    const std::filesystem::path key = DataFolderKey(folder);
    // The root has no filename, so the whole key becomes its name.
    const std::u8string name = (key.has_filename() ? key.filename() : key).u8string();
    return platform::Utf8ToU16(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}
