// JsonDocument against nlohmann::json as the oracle: the same values and the
// same syntax error messages, whatever the text holds.
#include <gtest/gtest.h>

#include <string>

#include "tools/builder/json_document.h"
#include "tools/builder/json_same.h"

using nlohmann::json;

namespace {

TEST(JsonDocument, SameValuesAndErrorsAsNlohmannJson) {
    const std::string cases[] = {
        R"([{"title": "春曉", "paragraphs": ["春眠不覺曉，", "處處聞啼鳥。"], "id": "x"}])",
        " \t\r\n[ ] ",
        "{}",
        R"(["a\"b\\c\/d\b\f\n\r\t", "", "𠀀"])",
        R"([0, -0, -12, 123456789012345678, true, false, null])",
        R"({"a": {"b": [[], {}]}, "c": "d"})",
        R"(["\u4E00", "\ud840\udc00", "\u0000"])",
        R"([1.5, 1e3, -2E-2, 1234567890123456789, 1e-400])",
        // Valid JSON that simdjson alone refuses: integers beyond 64 bits,
        // nesting deeper than 1,024.
        R"({"x": 123456789012345678901234567890, "y": [-123456789012345678901234567890, "z"]})",
        std::string(3000, '[') + "\"deep\"" + std::string(3000, ']'),
        // A key given twice: its last value.
        R"({"a": 1, "a": "two", "b": {"c": [], "c": {"d": null}}})",
        "\xEF\xBB\xBF[\"bom\"]",
        std::string(100, '[') + std::string(100, ']'),
        // Syntax errors: nlohmann's message.
        "",
        "\xEF\xBB\xBF",
        "[1,]",
        "[01]",
        "[-]",
        "{\"a\" 1}",
        "[\"unterminated",
        "[\"tab\there\"]",
        "[\"\xC0\x80\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\\x\"]",
        "[tru]",
        "[true] x",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        std::string(3000, '[') + std::string(2999, ']'),
        // A NUL byte, inside or after a valid text, and nesting beyond
        // JsonFile::kMaxDepth: refused with their place.
        std::string("[\"a\"]\0garbage", 13),
        std::string("[\"a\0b\"]", 7),
        std::string(5000, '[') + std::string(5000, ']'),
        // Numbers out of a double's range: refused, with their place.
        "[1, -1e400]",
        "{\"_x\": 1e999}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        JsonFile file("f.json");
        json expected;
        std::string expectedError;
        try {
            expected = file.Parse(text);
        } catch (const SourceError& e) {
            expectedError = e.message;
        }
        JsonDocument document;
        std::string error;
        try {
            document.Parse(text, file);
        } catch (const SourceError& e) {
            error = e.message;
        }
        EXPECT_EQ(error, expectedError);
        if (!error.empty()) {
            EXPECT_NE(error.find("at line "), std::string::npos) << error;
        } else {
            EXPECT_TRUE(SameJson(document.Root(), expected)) << expected.dump();
        }
    }
}

TEST(JsonDocument, TypedAccessMessages) {
    JsonFile file("f.json");
    JsonDocument document;
    document.Parse(R"([{"title": 5}])", file);
    const JsonDocument::Value entry = JsonDocument::AsArray(document.Root(), file, "").at(0).value();
    auto message = [](auto access) {
        try {
            access();
        } catch (const SourceError& e) {
            return e.message;
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { JsonDocument::AsString(JsonDocument::Member(entry, file, "/0", "title"), file, "/0/title"); }),
              "f.json: /0/title: expected a string, found number");
    EXPECT_EQ(message([&] { JsonDocument::Member(entry, file, "/0", "paragraphs"); }),
              "f.json: /0: missing field \"paragraphs\"");
    EXPECT_EQ(message([&] { JsonDocument::AsObject(document.Root(), file, ""); }),
              "f.json: /: expected an object, found array");
    EXPECT_EQ(message([&] { JsonDocument::AsArray(entry, file, "/0"); }),
              "f.json: /0: expected an array, found object");
    EXPECT_EQ(message([&] { JsonDocument::Member(document.Root(), file, "", "title"); }),
              "f.json: /: expected an object, found array");

    // A file that cannot be read.
    EXPECT_EQ(message([&] { document.Load("/nonexistent/f.json", file); }), "f.json: cannot be read");
}

}  // namespace
