// The names of a row's place in the forms vellumine-search writes them,
// each converted once: a result of many pages repeats few names, and a row
// mostly repeats the place of the one before.
#pragma once

#include <string>
#include <unordered_map>

#include "search/result_rows.h"

// The output forms of one name.
struct NameForms {
    std::string text;  // UTF-8
    std::string json;  // a JSON string, or null for no name
};

// The text a sink writes for a row's place, made by `compose` from the
// forms of its category, book and volume names (an empty name where an
// entry is null), and made again only when the place differs from the last
// row's. The entries must stay alive while this is in use.
class PlaceColumns {
public:
    using Compose = std::string (*)(const NameForms& category, const NameForms& book, const NameForms& volume);
    explicit PlaceColumns(Compose compose) : m_compose(compose) {}

    const std::string& Of(const ResultPlace& place);

private:
    // One column's forms, by entry: the last entry is checked before the
    // shared table.
    struct Column {
        const ContentsNodeTag* node = nullptr;
        const NameForms* forms = nullptr;
    };
    const NameForms& FormsOf(Column& column, const ContentsNodeTag* node);

    Compose m_compose;
    std::unordered_map<std::u16string, NameForms> m_names;
    Column m_columns[3];
    bool m_haveLast = false;
    ResultPlace m_last;
    std::string m_text;
};
