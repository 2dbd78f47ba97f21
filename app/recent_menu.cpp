/*
 * Moves the recent data set list between the wxWidgets profile and the File menu's submenu. Load
 * and save use two-digit keys under one group. FillRecentMenu rebuilds the submenu from the list
 * each time.
 */
#include "app/recent_menu.h"

#include <string>
#include <vector>

#include <wx/config.h>

#include "controls/wx_text.h"
#include "res/command_ids.h"

namespace {
constexpr const char* kRecentGroup = "/RecentDataSets";
}  // namespace

CRecentDataSets LoadRecentDataSets() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return {};
    std::vector<std::string> values;
    for (std::size_t i = 0; i < CRecentDataSets::kMaxEntries; ++i) {
        wxString value;
        // A missing key is skipped, so keys 00 and 02 give a two-value vector.
        if (config->Read(wxString::Format("%s/%02zu", kRecentGroup, i), &value)) values.push_back(value.utf8_string());
    }
    return CRecentDataSets::FromValues(values);
}

void SaveRecentDataSets(const CRecentDataSets& list) {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return;
    // Deleting the group first drops keys past the new length, such as 03 and 04 left from a
    // longer list.
    config->DeleteGroup(kRecentGroup);
    const std::vector<std::string> values = list.Values();
    for (std::size_t i = 0; i < values.size(); ++i)
        config->Write(wxString::Format("%s/%02zu", kRecentGroup, i), wxString::FromUTF8(values[i]));
    config->Flush();
}

void FillRecentMenu(wxMenu& menu, const CRecentDataSets& list) {
    while (menu.GetMenuItemCount() > 0) menu.Destroy(menu.FindItemByPosition(0));
    const auto& entries = list.Entries();
    // Entries beyond res::kRecentDataSetIds get no item, because each item needs its own command
    // id.
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(res::kRecentDataSetIds); ++i)
        menu.Append(res::kIdRecentDataSet1 + static_cast<int>(i), ToWx(RecentMenuLabel(i, entries[i])));
}
