/*
 * Builds a place's text from names converted once per entry, and remembers the place so Of can
 * reuse the text while rows stay there.
 */
#include "tools/search/place_columns.h"

#include "tools/search/output_writer.h"

const std::string& PlaceColumns::ComposeOf(const ResultPlace& place) {
    m_text.clear();
    m_compose(m_text, NameOf(place.category), NameOf(place.book), NameOf(place.volume));
    m_last = place;
    m_haveLast = true;
    return m_text;
}

const std::string& PlaceColumns::NameOf(const ContentsNodeTag* node) {
    // The first lookup of an entry, null included, adds an empty string to fill, so each entry is
    // converted only once.
    auto [it, added] = m_names.try_emplace(node);
    if (added) {
        // An entry with an empty name writes as no entry, as always.
        if (!node || node->name.empty()) it->second = m_form == NameForm::kJson ? "null" : "";
        else if (m_form == NameForm::kJson) AppendJsonString(it->second, node->name);
        else it->second = ToUtf8(node->name);
    }
    return it->second;
}
