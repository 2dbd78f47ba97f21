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

// The one form of a data folder's path, in which the recent list keeps and
// compares folders: absolute (against the current folder), lexically
// normal, without a trailing separator ("/srv/set/../b/" is "/srv/b"; "/"
// stays "/"). Empty for an empty path or one the system cannot make
// absolute.
std::filesystem::path DataFolderKey(const std::filesystem::path& folder);

// The name the window's title gives the data set in `folder`: the last part
// of DataFolderKey(folder) ("/srv/sets/poetry/" is "poetry"), or the whole
// key for the root; empty for an empty path. A name that is not UTF-8
// shows U+FFFD for each byte that is not.
std::u16string DataSetName(const std::filesystem::path& folder);
