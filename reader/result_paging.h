// The result list's paging: the rows of the last search, 100 to a list page,
// the list page on display, and what the paging row ("<", page box, "/N",
// ">") shows. No window: the panel fills its list and controls from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/page_ordered_rows.h"
#include "search/result_rows.h"

// What the paging row shows.
struct PagingControls {
    bool prevEnabled = false;
    bool nextEnabled = false;
    bool boxReadOnly = true;
    std::u16string boxText;    // the list page on display, "%d"
    std::u16string countText;  // "/%d"
    bool operator==(const PagingControls&) const = default;
};

// The page box's text read as a decimal number the way the box has always
// been read: leading white space and a sign allowed, digits up to the first
// non-digit, none give 0. A number beyond 32 bits gives nothing (it is out
// of range, never wrapped into range).
std::optional<std::int32_t> ParseTypedPage(std::u16string_view text);

class CResultPaging {
public:
    static constexpr int kRowsPerPage = 100;

    // Takes the rows of a new search: list page 1, or 0 without rows.
    void SetResults(PageOrderedRows rows);
    // The same for rows already in the order to be shown.
    void SetResults(std::span<const ResultRow> rows);

    // The rows of the list page on display (at most 100), named; only they
    // are ordered and named (PageOrderedRows::Slice).
    std::vector<SearchNodeTag> VisibleRows() const;
    PagingControls Controls() const;
    bool HasPagingRow() const { return m_nResultPageCount > 0; }

    // "<" and ">": true when the list page changed (refill the list).
    bool PreviousPage();
    bool NextPage();

    enum class TypedPage {
        kChanged,    // a new list page: refill the list
        kUnchanged,  // the page on display was typed: nothing happens
        kRejected,   // out of range or not a number: put the current page
                     // back into the box, selected
    };
    TypedPage GoToTypedPage(std::u16string_view text);

    // The rows of the last search, and the list pages they fill.
    const PageOrderedRows& Rows() const { return m_results; }
    int PageCount() const { return m_nResultPageCount; }
    // The list page on display, from 1 (0 without rows).
    int CurrentPage() const { return m_nCurResultPage; }
    // Gives the rows' memory to a new search, leaving no rows.
    PageOrderedRows TakeRows();

private:
    PageOrderedRows m_results;
    int m_nResultPageCount = 0;
    int m_nCurResultPage = 0;
};
