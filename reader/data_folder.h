// Whether a folder the program is asked to open holds a data set at all,
// and what to tell the user when it does not. A folder holding part of one
// (a damaged or half-copied set) counts as holding one: the data set's own
// messages then say what is wrong with it.
#pragma once

#include <filesystem>
#include <string>

// Empty when `folder` holds a data set: its contents file (dwtk.dir) or the
// page files of its full text (Index-fl.h, Index-fl.cnt). Otherwise one
// sentence that names the folder and says that it is missing, is no folder,
// or holds none of those files.
std::u16string NoDataSetMessage(const std::filesystem::path& folder);
