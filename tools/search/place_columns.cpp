#include "tools/search/place_columns.h"

#include "tools/search/output_writer.h"

const std::string& PlaceColumns::Of(const ResultPlace& place) {
    if (!m_haveLast || place.category != m_last.category || place.book != m_last.book ||
        place.volume != m_last.volume) {
        m_text = m_compose(FormsOf(m_columns[0], place.category), FormsOf(m_columns[1], place.book),
                           FormsOf(m_columns[2], place.volume));
        m_last = place;
        m_haveLast = true;
    }
    return m_text;
}

const NameForms& PlaceColumns::FormsOf(Column& column, const ContentsNodeTag* node) {
    if (!column.forms || node != column.node) {
        static const std::u16string kNoName;
        const std::u16string& name = node ? node->name : kNoName;
        auto [it, added] = m_names.try_emplace(name);
        if (added) {
            it->second.text = ToUtf8(name);
            it->second.json = name.empty() ? std::string("null") : JsonString(it->second.text);
        }
        column.node = node;
        column.forms = &it->second;
    }
    return *column.forms;
}
