// The data folder the program opens, confirmed before its window is made:
// a folder that holds no data set (reader/data_folder.h) is named in one
// message, which offers to choose another folder instead of opening an
// empty window. And the folder chooser that the File menu's open command
// shows too.
#pragma once

#include <filesystem>
#include <optional>

class wxWindow;

// The folder chooser, starting at `from`: the folder the user chose, or
// nothing when the user cancelled.
std::optional<std::filesystem::path> ChooseDataFolder(wxWindow* parent, const std::filesystem::path& from);

// `folder` when it holds a data set; else the folder the user chose in its
// place (asked again until one holds a set). Nothing when the user gives up:
// the program then ends.
std::optional<std::filesystem::path> ConfirmDataFolder(std::filesystem::path folder);
