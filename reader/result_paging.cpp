/*
 * Splits the last search's rows into list pages of 100 and tracks the one on display. SetResults
 * resets the page; PreviousPage, NextPage and GoToTypedPage move it within 1 to PageCount.
 * Controls and VisibleRows both derive from that single page number. TakeRows hands the rows out
 * and leaves an empty list.
 */
#include "reader/result_paging.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/utf8.h"
#include "search/keyword_search.h"

std::optional<std::int32_t> ParseTypedPage(std::u16string_view text) {
    std::size_t i = 0;
    auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < text.size() && space(text[i])) ++i;
    bool negative = false;
    // Only one sign is read, so "-5" parses to -5 and is then rejected by GoToTypedPage.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Checked after each digit, so "2147483648" gives nothing rather than wrapping, and the
        // long long never overflows.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    // Text with no digits, such as "abc" or "", gives 0, which GoToTypedPage rejects.
    return static_cast<std::int32_t>(negative ? -value : value);
}

void CResultPaging::SetResults(PageOrderedRows rows) {
    m_results = std::move(rows);
    m_nResultPageCount = ListPageCount(m_results.size());
    // Every new result set starts on the first list page.
    m_nCurResultPage = m_nResultPageCount > 0 ? 1 : 0;
}

void CResultPaging::SetResults(std::span<const ResultRow> rows) {
    PageOrderedRows given;
    given.Assign(rows);
    SetResults(std::move(given));
}

PageOrderedRows CResultPaging::TakeRows() {
    PageOrderedRows rows = std::move(m_results);
    // Resetting through SetResults keeps the page count and current page in step with the now
    // empty rows.
    SetResults(PageOrderedRows());
    return rows;
}

std::vector<SearchNodeTag> CResultPaging::VisibleRows() const {
    if (m_nCurResultPage < 1) return {};
    // For example, list page 3 starts at row 200 and takes at most 100 rows.
    return NameRows(m_results.Slice(static_cast<std::size_t>(m_nCurResultPage - 1) * kRowsPerPage, kRowsPerPage));
}

PagingControls CResultPaging::Controls() const {
    PagingControls c;
    c.prevEnabled = c.nextEnabled = true;
    c.boxReadOnly = false;
    c.boxText = platform::DecimalText(m_nCurResultPage);
    c.countText = u"/" + platform::DecimalText(m_nResultPageCount);
    // A single list page leaves nothing to move to, so both arrows are disabled and the box is
    // made read-only.
    if (m_nResultPageCount == 1) {
        c.prevEnabled = c.nextEnabled = false;
        c.boxReadOnly = true;
    }
    if (m_nCurResultPage == 1) c.prevEnabled = false;
    if (m_nCurResultPage == m_nResultPageCount) c.nextEnabled = false;
    return c;
}

bool CResultPaging::PreviousPage() {
    if (m_nCurResultPage <= 1) return false;
    --m_nCurResultPage;
    return true;
}

bool CResultPaging::NextPage() {
    if (m_nCurResultPage >= m_nResultPageCount) return false;
    ++m_nCurResultPage;
    return true;
}

CResultPaging::TypedPage CResultPaging::GoToTypedPage(std::u16string_view text) {
    const std::optional<std::int32_t> page = ParseTypedPage(text);
    // Rejects 0, negative numbers, pages past the count and text that does not parse.
    if (!page || *page <= 0 || *page > m_nResultPageCount) return TypedPage::kRejected;
    if (*page == m_nCurResultPage) return TypedPage::kUnchanged;
    m_nCurResultPage = *page;
    return TypedPage::kChanged;
}
