#include "tools/builder/json_document.h"

#include <new>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void JsonDocument::Load(const std::filesystem::path& path, const JsonFile& file) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path.string()).get(text) != simdjson::SUCCESS)
        throw SourceError{file.Name() + ": cannot be read"};
    Read(std::move(text), file);
}

void JsonDocument::Parse(std::string_view text, const JsonFile& file) {
    Read(simdjson::padded_string(text), file);
}

void JsonDocument::Read(simdjson::padded_string text, const JsonFile& file) {
    std::string_view body = text;
    file.CheckShape(body);
    // Back to the usual depth after a deep text (see below).
    if (m_parser.max_depth() > simdjson::DEFAULT_MAX_DEPTH &&
        m_parser.allocate(body.size(), simdjson::DEFAULT_MAX_DEPTH) != simdjson::SUCCESS)
        throw std::bad_alloc();
    // nlohmann::json skips a byte-order mark; simdjson would refuse it.
    if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
    // The padding after the body is the string's own.
    simdjson::error_code error = m_parser.parse(body.data(), body.size(), false).get(m_root);
    if (error == simdjson::DEPTH_ERROR) {
        // Deeper than the parser's usual limit (1,024), but not than
        // CheckShape's: room for this text alone.
        error = m_parser.allocate(body.size(), JsonFile::kMaxDepth + 2);
        if (error == simdjson::SUCCESS) error = m_parser.parse(body.data(), body.size(), false).get(m_root);
    }
    if (error == simdjson::SUCCESS) return;
    // Refused: nlohmann::json says why (JsonFile::Parse throws), or it
    // accepts a text simdjson does not (an integer beyond 64 bits), which
    // is then read as nlohmann::json writes it back.
    const nlohmann::json document = file.Parse(std::string_view(text));
    const simdjson::padded_string written(document.dump());
    error = m_parser.parse(written).get(m_root);
    if (error != simdjson::SUCCESS) file.Fail("", simdjson::error_message(error));
}

const char* JsonDocument::TypeName(Value value) {
    switch (value.type()) {
        case simdjson::dom::element_type::NULL_VALUE: return "null";
        case simdjson::dom::element_type::BOOL: return "boolean";
        case simdjson::dom::element_type::STRING: return "string";
        case simdjson::dom::element_type::ARRAY: return "array";
        case simdjson::dom::element_type::OBJECT: return "object";
        default: return "number";
    }
}

std::optional<JsonDocument::Value> JsonDocument::Find(Object object, std::string_view key) {
    std::optional<Value> found;
    for (const simdjson::dom::key_value_pair member : object)
        if (member.key == key) found = member.value;
    return found;
}

JsonDocument::Object JsonDocument::AsObject(Value value, const JsonFile& file, const std::string& place) {
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        file.Fail(place, std::string("expected an object, found ") + TypeName(value));
    return object;
}

JsonDocument::Array JsonDocument::AsArray(Value value, const JsonFile& file, const std::string& place) {
    Array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        file.Fail(place, std::string("expected an array, found ") + TypeName(value));
    return array;
}

std::string_view JsonDocument::AsString(Value value, const JsonFile& file, const std::string& place) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        file.Fail(place, std::string("expected a string, found ") + TypeName(value));
    return text;
}

JsonDocument::Value JsonDocument::Member(Value value, const JsonFile& file, const std::string& place,
                                         const char* key) {
    const std::optional<Value> member = Find(AsObject(value, file, place), key);
    if (!member) file.Fail(place, std::string("missing field \"") + key + "\"");
    return *member;
}
