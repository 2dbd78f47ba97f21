// The search form's state and its search run: the options exchanged with the
// controls, the keyword, the text part and the search range; RunSearch reads
// what the controls hold, searches through the engine and hands the rows to
// the result paging. No window: the panel passes the controls' contents in
// and shows what comes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "reader/keyword_box_value.h"
#include "store/text_part.h"

class CContents;
class CIndex;
class CResultPaging;
struct ReadingState;

// What the controls hold when a search starts.
struct SearchFormInput {
    std::u16string hiddenEdit;  // edit 1001, the older keyword entry
    KeywordBoxValue keywordBox;
    int matchMode = 0;  // radios "and" 0, "or" 1
    int scopeRadio = 0;
    bool variants = true;
};

struct SearchFormOutcome {
    enum class Kind {
        kAbandoned,     // the keyword box reports no value: nothing happens
        kNoRange,       // "検索範囲をまた指定していません。"
        kEmptyKeyword,  // "何かキーワードを入力して検索をして下さい。"
        kRefused,       // the engine would not take the keyword: RefusalMessage
        kSearched,
    } kind = Kind::kAbandoned;
    // The end steps run: the options go back into the controls and edit
    // 1001 is emptied.
    bool endSteps = false;
    std::u16string summary;  // the summary line after a search
    // The engine took the keyword (a search ran on it); then `keyword` is
    // the keyword as typed, after U+3000 became a space.
    bool accepted = false;
    std::u16string keyword;
};

class CSearchForm {
public:
    static constexpr const char16_t* kNoRangeMessage = u"検索範囲をまた指定していません。";
    static constexpr const char16_t* kEmptyKeywordMessage = u"何かキーワードを入力して検索をして下さい。";

    // The search run. Messages go to the user through NotifyUser. On a
    // search, `paging` takes the rows inside the range and `reading`'s hit
    // counter goes back to 0 (the result page on display keeps its hits).
    // A keyword the engine would not take (RefusalMessage) is said once and
    // changes nothing: the last keyword, its options, the rows and the hit
    // counter stay, and the controls keep what the user typed.
    SearchFormOutcome RunSearch(const SearchFormInput& input, CIndex& index, const CContents& contents,
                                CResultPaging& paging, ReadingState& reading);

    // A text-part radio click (also on the radio already chosen): re-opens
    // the data set in `folder` on that part's index files. A failed open
    // shows the data set's own message and leaves it closed. The result list
    // stays as it is; the next search runs on the new files.
    void ChooseTextPart(TextPart part, CIndex& index, const std::u16string& folder);

    // Why the engine would not take `keyword` (as SearchRequest reads it:
    // U+3000 already a space): the first character it cannot search for,
    // named for the user. Empty when the keyword is searchable or holds
    // nothing but spaces (that is the empty keyword's case).
    static std::u16string RefusalMessage(std::u16string_view keyword);

    // "全部で %d 頁で、%d 箇所でした。"
    static std::u16string Summary(std::size_t pages, std::int64_t hits);

    // A contents item chosen, or the contents loaded (their first record):
    // slot `slot` is the search range from now on, named `path`.
    void ChooseRange(int slot, std::u16string path) {
        m_nScopeRecord = slot;
        m_strScopePath = std::move(path);
    }

    // Another data set was opened: the last search's keyword goes (no
    // result page of the new set is marked with it); the options and the
    // text part stay. The range waits for ChooseRange.
    void ForgetSearch() {
        m_strKeyword.clear();
        m_nScopeRecord = 1;
        m_strScopePath.clear();
    }

    // The last search's keyword, as the engine left it.
    const std::u16string& Keyword() const { return m_strKeyword; }
    int MatchMode() const { return m_nMatchMode; }    // "and" 0, "or" 1
    int ScopeRadio() const { return m_nScopeRadio; }  // the text-part radio of the last search
    bool Variants() const { return m_bVariants; }
    // The text part the last radio click chose: the data set is open on its
    // files and result pages mark hits in it.
    TextPart Part() const { return m_part; }
    // The contents slot of the search range (0: none) and its name; the
    // name is empty until contents are loaded or an item is chosen.
    int ScopeRecord() const { return m_nScopeRecord; }
    const std::u16string& ScopePath() const { return m_strScopePath; }

private:
    std::u16string m_strKeyword;
    int m_nMatchMode = 0;
    int m_nScopeRadio = 0;
    bool m_bVariants = true;
    TextPart m_part = TextPart::kFullText;
    // A slot of the contents, as wide as any slot (the contents may hold
    // far more records than 16 bits count).
    std::int32_t m_nScopeRecord = 1;
    std::u16string m_strScopePath;
};
