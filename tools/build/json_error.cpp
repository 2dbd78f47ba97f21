/*
 * Turns problems in a JSON input file into SourceError messages of the form "file: place:
 * problem". Parse rethrows the library's parse errors with their bracketed id removed. Object,
 * Array, String and Member check a value's type or a key's presence, throw through Fail, and
 * return the value so that checks can be nested in one expression. OptionalMember reports a
 * missing key as null instead of failing.
 */
#include "tools/build/json_error.h"

using nlohmann::json;

json JsonFile::Parse(std::string_view text) const {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line
        // 3, column 5: ..."; the bracketed id means nothing to a writer.
        std::string what = e.what();
        // Only a message that starts with "[json." and contains "] " is trimmed: everything up to
        // and including that "] " is erased. Any other message is kept whole.
        if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        throw SourceError{m_fileName + ": " + what};
    }
}

void JsonFile::Fail(const std::string& place, const std::string& problem) const {
    // An empty place stands for the top-level value and is shown as "/", as in "a.json: /:
    // expected an object, found array".
    throw SourceError{m_fileName + ": " + (place.empty() ? "/" : place) + ": " + problem};
}

const json& JsonFile::Object(const json& value, const std::string& place) const {
    if (!value.is_object()) Fail(place, std::string("expected an object, found ") + value.type_name());
    return value;
}

const json& JsonFile::Array(const json& value, const std::string& place) const {
    if (!value.is_array()) Fail(place, std::string("expected an array, found ") + value.type_name());
    return value;
}

std::string JsonFile::String(const json& value, const std::string& place) const {
    if (!value.is_string()) Fail(place, std::string("expected a string, found ") + value.type_name());
    return value.get<std::string>();
}

const json& JsonFile::Member(const json& object, const std::string& place, const char* key) const {
    // The object check comes first, so a wrong container type and a missing key get different
    // messages.
    Object(object, place);
    auto it = object.find(key);
    if (it == object.end()) Fail(place, std::string("missing field \"") + key + "\"");
    return *it;
}

// Unlike Member, this makes no type check. The returned pointer refers to an element inside
// `object` and is valid only while that object lives unchanged.
const json* JsonFile::OptionalMember(const json& object, const char* key) const {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
