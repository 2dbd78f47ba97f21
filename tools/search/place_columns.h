// The names of a row's place in the one form a sink writes them, each
// converted once: a result of many pages repeats few names, and a row
// mostly repeats the place of the one before.
#pragma once

#include <string>
#include <unordered_map>

#include "search/result_rows.h"

// How a sink writes a name.
enum class NameForm {
    kText,  // UTF-8; empty for no name
    kJson,  // a JSON string; null for no name
};

// The text a sink writes for a row's place, made by `compose` from the
// category, book and volume names in the sink's form, and made again only
// when the place differs from the last row's. The entries must stay alive
// while this is in use.
class PlaceColumns {
public:
    // Appends the place's text to `out` (empty, its room kept from the
    // last place: rows in page order change place once per volume).
    using Compose = void (*)(std::string& out, const std::string& category, const std::string& book,
                             const std::string& volume);
    PlaceColumns(NameForm form, Compose compose) : m_form(form), m_compose(compose) {}

    const std::string& Of(const ResultPlace& place) {
        if (m_haveLast && place.category == m_last.category && place.book == m_last.book &&
            place.volume == m_last.volume)
            return m_text;
        return ComposeOf(place);
    }

private:
    // The text of a place other than the last.
    const std::string& ComposeOf(const ResultPlace& place);
    // The name of `node` (null: none) in the sink's form.
    const std::string& NameOf(const ContentsNodeTag* node);

    NameForm m_form;
    Compose m_compose;
    // By entry: many entries share a name (卷一 in every book), but looking
    // an entry up is cheaper than hashing its name, and a search meets
    // each of its entries once per run of pages.
    std::unordered_map<const ContentsNodeTag*, std::string> m_names;
    bool m_haveLast = false;
    ResultPlace m_last;
    std::string m_text;
};
