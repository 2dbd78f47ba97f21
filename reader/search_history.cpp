/*
 * Keeps a newest-first list of past searches, unique by keyword, and steps through it like a shell
 * history. m_nStep -1 stands for the user's own typing, which Older saves on the first step back
 * and Newer gives back. Remember resets the step. EncodeEntry and DecodeEntry convert an entry to
 * and from a tab-separated profile value, and FromValues rebuilds the list from those values.
 */
#include "reader/search_history.h"

#include <algorithm>

#include "platform/unicode.h"
#include "platform/utf8.h"

void CSearchHistory::Remember(const PastSearch& search) {
    // The step resets even when an empty keyword is not stored, so browsing always restarts from
    // the typed text.
    m_nStep = -1;
    if (search.keyword.empty()) return;
    // An older search with the same keyword goes, whatever its options, so the newest options win.
    std::erase_if(m_entries, [&](const PastSearch& e) { return e.keyword == search.keyword; });
    m_entries.insert(m_entries.begin(), search);
    if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

std::optional<CSearchHistory::Step> CSearchHistory::Older(const std::u16string& typed) {
    // At the oldest entry, a further step back gives nothing and leaves the step where it is.
    if (m_nStep + 1 >= static_cast<int>(m_entries.size())) return std::nullopt;
    // The typed text is saved only when leaving it, not on later steps back.
    if (m_nStep < 0) m_strTyped = typed;
    ++m_nStep;
    return Step{m_entries[m_nStep].keyword, m_entries[m_nStep]};
}

std::optional<CSearchHistory::Step> CSearchHistory::Newer() {
    if (m_nStep < 0) return std::nullopt;
    --m_nStep;
    // Stepping past the newest entry returns the saved typed text with no entry attached.
    if (m_nStep < 0) return Step{m_strTyped, std::nullopt};
    return Step{m_entries[m_nStep].keyword, m_entries[m_nStep]};
}

std::string CSearchHistory::EncodeEntry(const PastSearch& search) {
    std::string value;
    // For example, match mode 1, text part 2, variants on and keyword K encode as 1, tab, 2, tab,
    // 1, tab, then K in UTF-8.
    value += static_cast<char>('0' + search.matchMode);
    value += '\t';
    value += static_cast<char>('0' + search.textPart);
    value += '\t';
    value += search.variants ? '1' : '0';
    value += '\t';
    std::vector<std::uint8_t> utf8;
    unicode::AppendUtf16AsUtf8(search.keyword, true, utf8);
    value.append(utf8.begin(), utf8.end());
    return value;
}

std::optional<PastSearch> CSearchHistory::DecodeEntry(std::string_view value) {
    // Three one-digit fields and a keyword that is not empty.
    if (value.size() < 7 || value[1] != '\t' || value[3] != '\t' || value[5] != '\t') return std::nullopt;
    PastSearch search;
    search.matchMode = value[0] - '0';
    search.textPart = value[2] - '0';
    if (search.matchMode < 0 || search.matchMode > 1 || search.textPart < 0 || search.textPart > 2) return std::nullopt;
    if (value[4] != '0' && value[4] != '1') return std::nullopt;
    search.variants = value[4] == '1';
    search.keyword = platform::Utf8ToU16(value.substr(6));
    // A keyword holding a line break is rejected, since the keyword entry cannot hold one.
    if (search.keyword.find_first_of(u"\r\n") != std::u16string::npos) return std::nullopt;
    return search;
}

CSearchHistory CSearchHistory::FromValues(const std::vector<std::string>& values) {
    CSearchHistory history;
    for (const std::string& value : values) {
        std::optional<PastSearch> search = DecodeEntry(value);
        // Continues rather than stopping, but once the list is full no further value is kept.
        if (!search || history.m_entries.size() >= kMaxEntries) continue;
        // A repeated keyword keeps its first, newest entry.
        const bool seen = std::any_of(history.m_entries.begin(), history.m_entries.end(),
                                      [&](const PastSearch& e) { return e.keyword == search->keyword; });
        if (!seen) history.m_entries.push_back(std::move(*search));
    }
    return history;
}
