#include "reader/search_form.h"

#include <algorithm>
#include <string>

#include "reader/reading_state.h"
#include "reader/result_paging.h"
#include "platform/utf8.h"
#include "search/contents.h"
#include "search/index.h"
#include "search/keyword_search.h"
#include "search/notifier.h"
#include "search/result_summary.h"

std::u16string CSearchForm::Summary(std::size_t pages, std::int64_t hits) {
    return ResultSummary(pages, static_cast<std::uint64_t>(std::max<std::int64_t>(hits, 0)));
}

SearchFormOutcome CSearchForm::RunSearch(const SearchFormInput& input, CIndex& index, const CContents& contents,
                                         CResultPaging& paging, ReadingState& reading) {
    SearchFormOutcome outcome;
    reading.m_nCurHit = 0;
    m_nMatchMode = input.matchMode;
    m_nScopeRadio = input.scopeRadio;
    m_bVariants = input.variants;

    const std::u16string previous = m_strKeyword;
    // The keyword box's value when it has one, else the older entry's text;
    // read once, here, into the request the search takes.
    const SearchRequest request(input.keywordBox.state == KeywordBoxValue::kValue ? input.keywordBox.text
                                                                                   : input.hiddenEdit,
                                m_nMatchMode == 1 ? MatchMode::kOr : MatchMode::kAnd, m_bVariants);
    // The keyword box: an element without any value ends the run at once,
    // with the older entry's text taken. (Our native entry always has a
    // value; the browser-page form of the box may not.)
    m_strKeyword = request.Keyword();
    if (input.keywordBox.state == KeywordBoxValue::kNoValue) return outcome;

    outcome.endSteps = true;
    if (m_nScopeRecord == 0) {
        outcome.kind = SearchFormOutcome::Kind::kNoRange;
        NotifyUser(kNoRangeMessage);
        return outcome;
    }
    if (m_strKeyword.empty()) {
        m_strKeyword = previous;
        outcome.kind = SearchFormOutcome::Kind::kEmptyKeyword;
        outcome.endSteps = false;
        NotifyUser(kEmptyKeywordMessage);
        return outcome;
    }

    // The range: the node of the scope record. Without one (no contents)
    // every page is listed, with empty names.
    const ContentsNodeTag* range = nullptr;
    if (m_nScopeRecord < contents.m_nRecordCount)
        range = FindNodeByRecord(contents.m_pRoot.get(), contents.m_records[m_nScopeRecord]);
    // The rows of the last search give their memory to the new ones.
    SearchResults results;
    results.rows = paging.TakeRows();
    RunKeywordSearch(index, request, range ? nullptr : &contents, range, RowOrder::kByPageNumber, results);
    outcome.accepted = results.accepted;
    outcome.keyword = request.Keyword();
    m_strKeyword = std::move(results.keyword);
    outcome.kind = SearchFormOutcome::Kind::kSearched;
    outcome.summary = Summary(results.rows.size(), results.totalHits);
    paging.SetResults(std::move(results.rows));
    return outcome;
}

void CSearchForm::ChooseTextPart(TextPart part, CIndex& index, const std::u16string& folder) {
    index.Close();
    OpenTextPart(index, folder, part);
    m_part = part;
}
