#include "reader/data_folder.h"

#include <system_error>

#include "platform/paths.h"

std::u16string NoDataSetMessage(const std::filesystem::path& folder) {
    const std::u16string named = u"「" + platform::PathToU16(folder) + u"」";
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return u"データのフォルダ" + named + u"がありません。";
    if (!std::filesystem::is_directory(folder, ec)) return named + u"はフォルダではありません。";
    for (const char* name : {"dwtk.dir", "Index-fl.h", "Index-fl.cnt"})
        if (std::filesystem::exists(folder / name, ec)) return {};
    return u"フォルダ" + named + u"にはデータ集がありません（目録 dwtk.dir も本文 Index-fl.h もありません）。";
}
