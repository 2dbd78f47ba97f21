// The result list (control 1007): a report view with one whole-row
// selection and the four columns "類別", "書名", "巻", "頁". A click on the
// "頁" header orders the rows on display by the number shown there,
// ascending, every time; the other headers do nothing.
#pragma once

#include <span>

#include <wx/listctrl.h>

#include "search/result_rows.h"

class CSortListCtrl : public wxListCtrl {
public:
    static constexpr int kPageColumn = 3;

    CSortListCtrl(wxWindow* parent, wxWindowID id);

    // Adds the four columns with their headers and widths.
    void InsertColumns();
    // Replaces the items by `rows`; each item's data is its page index.
    void ShowRows(std::span<const SearchNodeTag> rows);
    // Orders the items by the number in the "頁" column.
    void SortByPageColumn();
    // The page index (item data) of the first selected item, if any.
    bool GetSelectedPage(std::int32_t* page) const;
    // The item under `point` (client coordinates) and its page index.
    bool GetPageAt(const wxPoint& point, long* item, std::int32_t* page) const;

private:
    void OnColumnClick(wxListEvent& event);
};
