// The program's resources, built in code: the application title, the string
// table, menus 128 and 130, accelerator table 128 and the items of toolbar
// 128. The pictures are in res/pictures.h.
#pragma once

#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/string.h>

namespace res {

// String 57344: caption of the main window and of every message box.
inline constexpr const char* kAppTitle = "Vellumine";
// Profile key (the registry key of the original platform).
inline constexpr const char* kProfileVendor = "Local AppWizard-Generated Applications";

// String-table entry of a command: fly-by text, a line break, tooltip.
// Empty for ids without one.
wxString CommandString(int id);
// The tooltip part (after the line break) and the fly-by part (before it).
wxString ToolTipOf(int id);
wxString FlyByOf(int id);

// Menu 128, the main menu. The caller owns the result.
wxMenuBar* CreateMainMenu();
// Popup "RightClick" of menu 130. The caller owns the result.
wxMenu* CreateContextMenu();
// Accelerator table 128.
wxAcceleratorTable CreateAccelerators();
// The entries of accelerator table 128 (for tests and the table above).
std::vector<wxAcceleratorEntry> AcceleratorEntries();

// Toolbar 128 in order: a command id, or 0 for a separator. Contains
// kIdSliderPlace and kIdPageEditPlace, in this order.
const std::vector<int>& ToolbarItems();
inline constexpr int kToolbarButtonSize = 40;

}  // namespace res
