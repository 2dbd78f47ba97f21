// Reading JSON that comes from outside: typed access that reports the file,
// the place (a JSON pointer) and the problem instead of throwing library
// errors at the caller.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A problem with one source file; thrown and caught inside the readers only.
struct SourceError {
    std::string message;  // "<file>: <place>: <problem>"
};

class JsonFile {
public:
    JsonFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    // Parses `text`; any error of the JSON reading (a syntax error, a number
    // too large for a double) becomes a SourceError naming the file, the line
    // and the column.
    nlohmann::json Parse(std::string_view text) const;
    // Refuses, with a SourceError naming the place, a text that holds a NUL
    // byte or nests arrays and objects deeper than kMaxDepth: Parse (and
    // JsonDocument) read no such text.
    void CheckShape(std::string_view text) const;
    static constexpr std::size_t kMaxDepth = 4096;

    [[noreturn]] void Fail(const std::string& place, const std::string& problem) const;

    // The member `key` of the object `object` (at `place`).
    const nlohmann::json& Member(const nlohmann::json& object, const std::string& place,
                                 const char* key) const;
    const nlohmann::json* OptionalMember(const nlohmann::json& object, const char* key) const;
    std::string String(const nlohmann::json& value, const std::string& place) const;
    const nlohmann::json& Array(const nlohmann::json& value, const std::string& place) const;
    const nlohmann::json& Object(const nlohmann::json& value, const std::string& place) const;

    const std::string& Name() const { return m_fileName; }

private:
    std::string m_fileName;
};
