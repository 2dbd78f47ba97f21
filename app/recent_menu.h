// The recent data sets (reader/recent_data_sets.h) in the profile and in the
// File menu's submenu "最近開いたデータ集".
#pragma once

#include <wx/menu.h>

#include "reader/recent_data_sets.h"

// The list the profile holds (group /RecentDataSets, values 00 to 04);
// empty without a profile.
CRecentDataSets LoadRecentDataSets();
// Writes `list` over what the profile held, and flushes it.
void SaveRecentDataSets(const CRecentDataSets& list);
// Makes `menu` hold one item per entry, res::kIdRecentDataSet1 on, labelled
// by RecentMenuLabel.
void FillRecentMenu(wxMenu& menu, const CRecentDataSets& list);
