// A JSON file of the chinese-poetry package read whole with simdjson, for
// the large, plain files that are most of the package, with typed access
// that reports problems in JsonFile's words ("<file>: <place>: expected a
// string, found number").
//
// A text is taken as nlohmann::json takes it: a text it refuses is refused
// with its message (JsonFile::Parse), and what it accepts gives the same
// values, a key given twice meaning its last value. Where simdjson alone
// refuses valid JSON (an integer beyond 64 bits, very deep nesting), the
// text is read again as nlohmann::json writes it back.
#pragma once

#include <simdjson.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/builder/json_error.h"

class JsonDocument {
public:
    using Value = simdjson::dom::element;
    using Object = simdjson::dom::object;
    using Array = simdjson::dom::array;

    JsonDocument() = default;
    // Values point into the document: it stays where it is.
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Reads the file `path` (named `file` in messages), replacing what the
    // document held; values of the last read are no longer valid. Throws
    // SourceError "<file>: cannot be read" or, for a text that is not JSON,
    // as JsonFile::Parse does.
    void Load(const std::filesystem::path& path, const JsonFile& file);
    // Reads `text` in the same way.
    void Parse(std::string_view text, const JsonFile& file);

    Value Root() const { return m_root; }

    // As nlohmann::json::type_name(): "null", "boolean", "number", ...
    static const char* TypeName(Value value);
    // The value of the member `key`, or none; the last one if the key is
    // given twice.
    static std::optional<Value> Find(Object object, std::string_view key);

    // Typed access; a value of another type throws SourceError through
    // JsonFile::Fail.
    static Object AsObject(Value value, const JsonFile& file, const std::string& place);
    static Array AsArray(Value value, const JsonFile& file, const std::string& place);
    static std::string_view AsString(Value value, const JsonFile& file, const std::string& place);
    // The member `key` of `value`, which must be an object ("missing field").
    static Value Member(Value value, const JsonFile& file, const std::string& place, const char* key);

private:
    void Read(simdjson::padded_string text, const JsonFile& file);

    simdjson::dom::parser m_parser;  // holds the values (strings are copied out of the text)
    Value m_root;
};
