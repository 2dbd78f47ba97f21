#include "reader/search_form.h"

#include <algorithm>
#include <cstdio>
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

std::u16string CSearchForm::RefusalMessage(std::u16string_view keyword) {
    for (const char16_t c : keyword) {
        if (c == 0) break;  // the engine reads up to the first zero
        if (c == u' ' || c == u'*' || c == u'?' || c >= 0x100) continue;
        std::u16string what;
        if (c == u'\n' || c == u'\r')
            what = u"改行";
        else if (c == u'\t')
            what = u"タブ";
        else if (c < 0x20 || (c >= 0x7f && c <= 0xa0)) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            what = u"見えない文字（" + platform::Utf8ToU16(code) + u"）";
        } else
            what = std::u16string(u"半角の文字「") + c + u"」";
        return u"キーワードに" + what +
               u"が含まれているので、検索しませんでした。検索できるのは漢字などの全角の文字と、"
               u"空白で区切った語、* と ? です。前の検索結果はそのままです。";
    }
    return {};
}

SearchFormOutcome CSearchForm::RunSearch(const SearchFormInput& input, CIndex& index, const CContents& contents,
                                         CResultPaging& paging, ReadingState& reading) {
    SearchFormOutcome outcome;
    // The keyword box's value when it has one, else the older entry's text;
    // read once, here, into the request the search takes.
    const SearchRequest request(input.keywordBox.state == KeywordBoxValue::kValue ? input.keywordBox.text
                                                                                   : input.hiddenEdit,
                                input.matchMode == 1 ? MatchMode::kOr : MatchMode::kAnd, input.variants);
    // A keyword the engine would not take is refused before anything
    // changes: the last search's keyword is what its result pages are
    // marked with, so it must stay with its rows.
    if (input.keywordBox.state != KeywordBoxValue::kNoValue && m_nScopeRecord != 0 && !request.Searchable()) {
        if (std::u16string why = RefusalMessage(request.Keyword()); !why.empty()) {
            outcome.kind = SearchFormOutcome::Kind::kRefused;
            NotifyUser(why);
            return outcome;
        }
    }

    reading.m_nCurHit = 0;
    m_nMatchMode = input.matchMode;
    m_nScopeRadio = input.scopeRadio;
    m_bVariants = input.variants;
    const std::u16string previous = m_strKeyword;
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
    // Spaces alone are no keyword either.
    if (m_strKeyword.find_first_not_of(u' ') == std::u16string::npos) {
        m_strKeyword = previous;
        outcome.kind = SearchFormOutcome::Kind::kEmptyKeyword;
        outcome.endSteps = false;
        NotifyUser(kEmptyKeywordMessage);
        return outcome;
    }

    // The range: the node of the scope record. Without one (no contents)
    // every page is listed, with empty names.
    const ContentsNodeTag* range = contents.FindRangeNode(m_nScopeRecord);
    // The rows of the last search give their memory to the new ones.
    OrderedSearchResults results;
    results.rows = paging.TakeRows();
    RunKeywordSearch(index, request, range ? nullptr : &contents, range, results);
    outcome.accepted = results.accepted;
    outcome.keyword = request.Keyword();
    m_strKeyword = std::move(results.keyword);
    outcome.kind = SearchFormOutcome::Kind::kSearched;
    outcome.summary = Summary(results.rows.size(), results.rows.TotalHits());
    paging.SetResults(std::move(results.rows));
    return outcome;
}

void CSearchForm::ChooseTextPart(TextPart part, CIndex& index, const std::u16string& folder) {
    index.Close();
    OpenTextPart(index, folder, part);
    m_part = part;
}
