/*
 * The result list's rows come from search rows, with each item's data set to the row's page index.
 * Selection and hit-testing both read that index back. A click on the page header sorts the items
 * by that column's displayed number through a lookup map built just before SortItems runs.
 */
#include "panel/sort_list_ctrl.h"

#include <string>
#include <unordered_map>

#include "controls/wx_text.h"
#include "reader/result_paging.h"

CSortListCtrl::CSortListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN) {
    Bind(wxEVT_LIST_COL_CLICK, &CSortListCtrl::OnColumnClick, this);
}

void CSortListCtrl::InsertColumns() {
    InsertColumn(0, wxString::FromUTF8("類別"), wxLIST_FORMAT_LEFT, 45);
    InsertColumn(1, wxString::FromUTF8("書名"), wxLIST_FORMAT_LEFT, 80);
    InsertColumn(2, wxString::FromUTF8("巻"), wxLIST_FORMAT_LEFT, 60);
    InsertColumn(kPageColumn, wxString::FromUTF8("頁"), wxLIST_FORMAT_LEFT, 60);
}

void CSortListCtrl::ShowRows(std::span<const SearchNodeTag> rows) {
    // Freezing while all rows are replaced keeps the control from redrawing after each insert.
    Freeze();
    DeleteAllItems();
    long item = 0;
    for (const SearchNodeTag& row : rows) {
        InsertItem(item, ToWx(row.category));
        SetItem(item, 1, ToWx(row.bookName));
        SetItem(item, 2, ToWx(row.volumeName));
        SetItem(item, kPageColumn, wxString::Format("%d", row.pageNo));
        SetItemData(item, row.pageIndex);
        ++item;
    }
    Thaw();
}

void CSortListCtrl::SortByPageColumn() {
    // Each item is found by its data (a page is listed once) and compared by
    // the number its "頁" column shows.
    std::unordered_map<wxIntPtr, long long> numbers;
    for (long i = 0; i < GetItemCount(); ++i)
        numbers[static_cast<wxIntPtr>(GetItemData(i))] =
            ParseTypedPage(FromWx(GetItemText(i, kPageColumn))).value_or(0);
    auto compare = [](wxIntPtr a, wxIntPtr b, wxIntPtr data) -> int {
        const auto& shown = *reinterpret_cast<const std::unordered_map<wxIntPtr, long long>*>(data);
        const long long na = shown.at(a), nb = shown.at(b);
        return na < nb ? -1 : na > nb ? 1 : 0;
    };
    // SortItems calls the comparator before it returns, so the local map is still alive for every
    // comparison.
    SortItems(compare, reinterpret_cast<wxIntPtr>(&numbers));
}

bool CSortListCtrl::GetSelectedPage(std::int32_t* page) const {
    // Only the first selected item is read; with single selection that is the one row. On false
    // `*page` is left as it was.
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return false;
    *page = static_cast<std::int32_t>(GetItemData(item));
    return true;
}

bool CSortListCtrl::GetPageAt(const wxPoint& point, long* item, std::int32_t* page) const {
    int flags = 0;
    // HitTest is non-const, hence the cast. A hit is accepted only with an ON_ITEM flag, and on
    // false both outputs are untouched.
    const long hit = const_cast<CSortListCtrl*>(this)->HitTest(point, flags);
    if (hit < 0 || !(flags & wxLIST_HITTEST_ONITEM)) return false;
    *item = hit;
    *page = static_cast<std::int32_t>(GetItemData(hit));
    return true;
}

void CSortListCtrl::OnColumnClick(wxListEvent& event) {
    // Each click sorts again in ascending order. Other columns are ignored.
    if (event.GetColumn() == kPageColumn) SortByPageColumn();
}
