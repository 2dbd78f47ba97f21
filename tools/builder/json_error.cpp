#include "tools/builder/json_error.h"

#include <algorithm>

using nlohmann::json;

namespace {

// Finds where and why a text that did not parse failed: a SAX reader that
// keeps nothing but the first error. nlohmann::json reports most errors
// with their line and column, but a number too large for a double
// ("out_of_range.406") only with its text; the byte offset that comes with
// every error gives the place for those.
class ErrorLocator : public json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        m_position = position;
        m_what = e.what();
        return false;
    }

    // "parse error at line 3, column 5: ..." as nlohmann words it, or
    // "at line 3, column 5: <problem>" where its words name no place.
    std::string Message(std::string_view text) const {
        std::string what = m_what.empty() ? "not valid JSON" : m_what;
        // The bracketed id ("[json.exception.parse_error.101] ") means
        // nothing to a writer.
        if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        if (what.find(" at line ") != std::string::npos) return what;
        const std::size_t end = std::min(m_position, text.size());
        const std::string_view before = text.substr(0, end);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = lineStart == std::string_view::npos ? end : end - lineStart - 1;
        return "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    }

private:
    std::size_t m_position = 0;
    std::string m_what;
};

}  // namespace

namespace {

// "at line L, column C" of byte `offset` of `text`, as the locator words it.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
    return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

void JsonFile::CheckShape(std::string_view text) const {
    // One pass before any parser sees the text: a parser would read on past
    // a NUL (or stop at it and take what came before), and would spend
    // memory and time in proportion to a nesting no source needs.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') throw SourceError{m_fileName + ": " + PlaceOf(text, i) + ": a NUL byte, which JSON text never holds"};
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                throw SourceError{m_fileName + ": " + PlaceOf(text, i) + ": arrays and objects nested deeper than " +
                                  std::to_string(kMaxDepth) + " levels"};
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

json JsonFile::Parse(std::string_view text) const {
    CheckShape(text);
    // Parsed without exceptions: every kind of error (a syntax error, a
    // number out of range) ends here, and is then located by a second,
    // reading-only pass.
    json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_discarded()) return document;
    ErrorLocator locator;
    json::sax_parse(text, &locator);
    throw SourceError{m_fileName + ": " + locator.Message(text)};
}

void JsonFile::Fail(const std::string& place, const std::string& problem) const {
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
    Object(object, place);
    auto it = object.find(key);
    if (it == object.end()) Fail(place, std::string("missing field \"") + key + "\"");
    return *it;
}

const json* JsonFile::OptionalMember(const json& object, const char* key) const {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
