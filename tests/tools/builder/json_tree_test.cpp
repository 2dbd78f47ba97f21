// JsonTree against nlohmann::json as the oracle: the same values and the
// same syntax error messages, whichever reader took the text.
#include <gtest/gtest.h>

#include <string>

#include "tools/builder/json_tree.h"
#include "tools/builder/json_same.h"

using nlohmann::json;

namespace {

// Each text is read twice, by JsonFile (nlohmann::json) and by JsonTree, and the two must agree:
// the same error message, or the same values on success. The case also fixes which reader the tree
// used.
TEST(JsonTree, SameValuesAndErrorsAsNlohmannJson) {
    struct Case {
        std::string text;
        // Compared with tree.ReadItself() after parsing; every syntax error case expects false.
        bool readItself;  // whether the tree's own reader takes it
    };
    const Case cases[] = {
        {R"([{"title": "春曉", "paragraphs": ["春眠不覺曉，", "處處聞啼鳥。"], "id": "x"}])", true},
        {" \t\r\n[ ] ", true},
        {"{}", true},
        {R"(["a\"b\\c\/d\b\f\n\r\t", "", "𠀀"])", true},
        {R"([0, -0, -12, 123456789012345678, true, false, null])", true},
        {R"({"a": {"b": [[], {}]}, "c": "d"})", true},
        {R"(["\u4E00", "\ud840\udc00"])", false},
        {R"([1.5, 1e3, -2E-2, 1234567890123456789])", false},
        {R"({"a": 1, "a": 2})", false},
        {"\xEF\xBB\xBF[\"bom\"]", false},
        {std::string(100, '[') + std::string(100, ']'), false},
        // Syntax errors: nlohmann's message either way.
        {"", false},
        {"[1,]", false},
        {"[01]", false},
        {"[-]", false},
        {"{\"a\" 1}", false},
        {"[\"unterminated", false},
        {"[\"tab\there\"]", false},
        {"[\"\xC0\x80\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"\\x\"]", false},
        {"[tru]", false},
        {"[true] x", false},
        {"[\"\\ud800\"]", false},
        // Numbers out of a double's range: refused, with their place.
        {"[1, -1e400]", false},
        {"{\"_x\": 1e999}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonFile file("f.json");
        json expected;
        std::string expectedError;
        try {
            // The oracle; expectedError stays empty when nlohmann accepts the text.
            expected = file.Parse(c.text);
        } catch (const SourceError& e) {
            expectedError = e.message;
        }
        JsonTree tree;
        std::string error;
        try {
            tree.Parse(c.text, file);
        } catch (const SourceError& e) {
            error = e.message;
        }
        EXPECT_EQ(error, expectedError);
        // Any refusal must name its place in the text.
        if (!error.empty()) {
            EXPECT_NE(error.find("at line "), std::string::npos) << error;
        }
        // Values are compared only when the oracle accepted the text; the error check above has
        // then already required the tree to accept it too.
        if (expectedError.empty()) {
            // Node 0 is the root, as tree.Object(0, ...) below reports it under the path "/".
            EXPECT_TRUE(SameJson(tree, 0, expected)) << expected.dump();
        }
        // Checked for refused texts as well, so an error must come from the expected reader.
        EXPECT_EQ(tree.ReadItself(), c.readItself);
    }
}

TEST(JsonTree, TypedAccessMessages) {
    JsonFile file("f.json");
    JsonTree tree;
    // A root array holding one object whose "title" is a number, so each access below meets the
    // wrong type or a missing field.
    tree.Parse(R"([{"title": 5}])", file);
    const JsonTree::Node entry = tree.FirstElement(0);
    // Returns the thrown SourceError's message, or "no error", so an access that does not throw
    // fails the comparison visibly.
    auto message = [](auto access) {
        try {
            access();
        } catch (const SourceError& e) {
            return e.message;
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { tree.String(tree.Member(entry, file, "/0", "title"), file, "/0/title"); }),
              "f.json: /0/title: expected a string, found number");
    EXPECT_EQ(message([&] { tree.Member(entry, file, "/0", "paragraphs"); }),
              "f.json: /0: missing field \"paragraphs\"");
    // An empty path is shown as "/" in the message.
    EXPECT_EQ(message([&] { tree.Object(0, file, ""); }), "f.json: /: expected an object, found array");
    EXPECT_EQ(message([&] { tree.Array(entry, file, "/0"); }),
              "f.json: /0: expected an array, found object");
}

}  // namespace
