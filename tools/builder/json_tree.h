// A JSON document read whole and kept compactly, for the large, plain files
// of the chinese-poetry package: one array of nodes in document order, and
// strings as views into the text (or into a buffer of the tree's own when
// they held escapes).
//
// The tree's own reader takes only the common case: no byte-order mark, no
// \u escape, whole numbers of up to 18 digits, no key twice in one object,
// nesting up to 64 deep. Anything else, valid or not, is read by
// nlohmann::json, whose result is copied in; so a file gives the same values
// and the same syntax error message either way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/json_error.h"

class JsonTree {
public:
    enum Type : std::uint8_t { kNull, kBoolean, kNumber, kString, kArray, kObject };
    // A value: an index into the tree. The root is 0.
    using Node = std::uint32_t;
    static constexpr Node kNone = 0xFFFFFFFF;

    // Reads `text`, keeping it. A syntax error throws SourceError, as
    // JsonFile::Parse does.
    void Parse(std::string text, const JsonFile& file);
    // Whether the last Parse used the tree's own reader (for tests).
    bool ReadItself() const { return m_readItself; }

    Type TypeOf(Node n) const { return m_nodes[n].type; }
    // As nlohmann::json::type_name(): "null", "boolean", "number", ...
    const char* TypeName(Node n) const;
    // Elements of an array, members of an object; 0 for other values.
    std::uint32_t Size(Node n) const { return m_nodes[n].size; }
    // The first element of an array (kNone if it is empty), and the element
    // after `n` in its array (kNone after the last). `n` must be an element.
    Node FirstElement(Node array) const { return m_nodes[array].size ? array + 1 : kNone; }
    Node NextElement(Node array, Node n) const {
        return m_nodes[n].end < m_nodes[array].end ? m_nodes[n].end : kNone;
    }
    // The value of the member `key` of `object`, or kNone.
    Node Find(Node object, std::string_view key) const;
    // The text of a string value.
    std::string_view StringOf(Node n) const;

    // Typed access with JsonFile's messages ("<file>: <place>: expected a
    // string, found number"), thrown as SourceError.
    Node Object(Node n, const JsonFile& file, const std::string& place) const;
    Node Array(Node n, const JsonFile& file, const std::string& place) const;
    std::string_view String(Node n, const JsonFile& file, const std::string& place) const;
    Node Member(Node object, const JsonFile& file, const std::string& place,
                const char* key) const;

private:
    struct Item {
        Type type = kNull;
        bool inOwnBuffer = false;  // a string in m_unescaped rather than m_text
        std::uint32_t size = 0;    // elements, members, or string bytes
        std::uint32_t offset = 0;  // string start
        std::uint32_t end = 0;     // index after the value's last node
    };

    bool ReadValue(int depth);
    bool ReadString();
    void SkipSpace();
    void CopyFrom(const nlohmann::json& value);
    Node Add(Type type);

    std::string m_text;
    std::string m_unescaped;
    std::vector<Item> m_nodes;
    std::size_t m_at = 0;  // read position in m_text
    bool m_readItself = false;
};
