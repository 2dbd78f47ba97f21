/*
 * Parses a JSON text into one flat vector of Items in document order, where each node's `end` is
 * the index just past its last descendant, so a sibling is reached by jumping to `end` instead of
 * walking children. Parse first tries the tree's own recursive reader (ReadValue, ReadString,
 * SkipSpace) over m_text. If that reader declines anything, its partial nodes and buffer are
 * dropped, and the document parsed by nlohmann::json is copied in by CopyFrom, which builds the
 * same layout. Escape-free strings are views into m_text, and every other string lives in
 * m_unescaped. Find and the typed accessors read the finished tree and report mismatches through
 * JsonFile::Fail.
 */
#include "tools/builder/json_tree.h"

#include "platform/unicode.h"

namespace {

// Nesting deeper than this makes ReadValue decline, which also bounds its recursion; the root is
// depth 0, so a value at depth 65 sends the text to the fallback.
constexpr int kMaxDepth = 64;
// Objects with more members are left to nlohmann::json (the check for a key
// given twice compares each key with those before it).
constexpr std::uint32_t kMaxMembers = 32;
// Counted without the sign; an 18-digit integer is below 2^63, and 19 digits or more decline.
constexpr int kMaxDigits = 18;

}  // namespace

void JsonTree::Parse(std::string text, const JsonFile& file) {
    // Offsets and sizes are 32-bit.
    if (text.size() > 0xFFFFFFF0u) file.Fail("", "larger than 4 GiB");
    m_text = std::move(text);
    m_unescaped.clear();
    m_nodes.clear();
    m_at = 0;
    // A UTF-8 byte-order mark at the start sends the whole text straight to nlohmann::json.
    m_readItself = !(m_text.size() >= 3 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0);
    if (m_readItself) {
        SkipSpace();
        // False here means only that the own reader declines, not that the text is invalid; the
        // SkipSpace calls around it allow leading and trailing white space.
        m_readItself = ReadValue(0);
        SkipSpace();
        // Bytes left after the root value (as in "1 2") also decline, so the syntax error comes
        // from nlohmann::json.
        m_readItself = m_readItself && m_at == m_text.size();
    }
    if (m_readItself) return;
    const nlohmann::json document = file.Parse(m_text);  // throws on a syntax error
    // The abandoned attempt's nodes and escaped strings must go, or the copied root would not be
    // node 0.
    m_unescaped.clear();
    m_nodes.clear();
    CopyFrom(document);
}

// Returns the new node's index. `end` starts at index + 1, which is final for a scalar, and a
// container overwrites it after its last child. Indices stay valid, but a reference into m_nodes
// may not survive a later Add.
JsonTree::Node JsonTree::Add(Type type) {
    const auto n = static_cast<Node>(m_nodes.size());
    Item item;
    item.type = type;
    item.end = n + 1;
    m_nodes.push_back(item);
    return n;
}

void JsonTree::SkipSpace() {
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
        ++m_at;
    }
}

bool JsonTree::ReadString() {
    const auto* t = reinterpret_cast<const unsigned char*>(m_text.data());
    const std::size_t n = m_text.size();
    std::size_t i = m_at + 1;
    std::size_t segment = i;  // start of the text not yet copied (after an escape)
    std::size_t unescapedStart = 0;
    bool escaped = false;
    for (;;) {
        if (i >= n) return false;
        const unsigned char b = t[i];
        if (b == '"') break;
        if (b < 0x20) return false;
        if (b < 0x80 && b != '\\') {
            ++i;
        } else if (b == '\\') {
            if (i + 1 >= n) return false;
            char c;
            switch (t[i + 1]) {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case '/': c = '/'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                default: return false;  // \u and anything invalid
            }
            // The first escape fixes where this string starts in m_unescaped, and later pieces
            // append after it. For example, "a\nb" copies "a", then a newline, then "b" at the
            // closing quote, giving size 3.
            if (!escaped) unescapedStart = m_unescaped.size();
            escaped = true;
            m_unescaped.append(m_text, segment, i - segment);
            m_unescaped += c;
            i += 2;
            segment = i;
        } else {
            std::uint32_t codePoint = 0;  // well formed as nlohmann::json checks it (RFC 3629)
            const std::size_t length = unicode::DecodeUtf8(std::string_view(m_text).substr(i), &codePoint);
            if (length == 0) return false;
            i += length;
        }
    }
    // The node is added only once the whole string has been scanned, so a declined string leaves
    // no node.
    Item& item = m_nodes[Add(kString)];
    if (escaped) {
        m_unescaped.append(m_text, segment, i - segment);
        item.inOwnBuffer = true;
        item.offset = static_cast<std::uint32_t>(unescapedStart);
        item.size = static_cast<std::uint32_t>(m_unescaped.size() - unescapedStart);
    } else {
        // Without escapes, the value is the bytes between the quotes, read in place.
        item.offset = static_cast<std::uint32_t>(m_at + 1);
        item.size = static_cast<std::uint32_t>(i - (m_at + 1));
    }
    m_at = i + 1;
    return true;
}

// Reads one value at m_at and appends its nodes in document order. False declines the whole text.
// `depth` counts the containers enclosing the value.
bool JsonTree::ReadValue(int depth) {
    const std::size_t n = m_text.size();
    if (depth > kMaxDepth || m_at >= n) return false;
    const char c = m_text[m_at];
    if (c == '"') return ReadString();
    if (c == '[' || c == '{') {
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        // The container's node precedes its children, and each object member is two entries in a
        // row: the key's string node, then the value's nodes.
        const Node node = Add(object ? kObject : kArray);
        ++m_at;
        SkipSpace();
        std::uint32_t count = 0;
        if (m_at < n && m_text[m_at] == close) {
            ++m_at;
        } else {
            for (;;) {
                if (object) {
                    // The member cap keeps the duplicate check below small, since it compares each
                    // key with all those before it.
                    if (count >= kMaxMembers || m_at >= n || m_text[m_at] != '"' || !ReadString())
                        return false;
                    const auto key = static_cast<Node>(m_nodes.size() - 1);
                    // The value of key k starts at k + 1, and that value's end is the next key.
                    // For example, in {"a":[1,2],"b":3} the object is 0, "a" is 1, the array is 2
                    // with end 5, and "b" is 5.
                    for (Node k = node + 1; k < key; k = m_nodes[k + 1].end)
                        if (StringOf(k) == StringOf(key)) return false;
                    SkipSpace();
                    if (m_at >= n || m_text[m_at] != ':') return false;
                    ++m_at;
                    SkipSpace();
                }
                if (!ReadValue(depth + 1)) return false;
                ++count;
                SkipSpace();
                if (m_at >= n) return false;
                if (m_text[m_at] == close) {
                    ++m_at;
                    break;
                }
                // After a comma the loop demands another key or value, so a trailing comma
                // declines.
                if (m_text[m_at] != ',') return false;
                ++m_at;
                SkipSpace();
            }
        }
        // `size` counts elements or members, not nodes. `end` is set only after every descendant
        // has been added; FirstElement, NextElement and Find rely on it.
        m_nodes[node].size = count;
        m_nodes[node].end = static_cast<std::uint32_t>(m_nodes.size());
        return true;
    }
    // Matched as a prefix only. In "trueish", a boolean is added and the caller's separator or end
    // check then declines at "i".
    for (const auto& [word, type] : {std::pair<std::string_view, Type>{"true", kBoolean},
                                     {"false", kBoolean},
                                     {"null", kNull}}) {
        if (std::string_view(m_text).substr(m_at, word.size()) == word) {
            Add(type);
            m_at += word.size();
            return true;
        }
    }
    // -?(0|[1-9][0-9]*), nothing after it that would make it a fraction.
    std::size_t i = m_at;
    // For example, in "-012" only the 0 is taken, and '1' is no fraction, so this returns true
    // with m_at on '1'. The caller then declines because '1' is neither a separator nor a closing
    // bracket.
    if (m_text[i] == '-') ++i;
    if (i >= n || m_text[i] < '0' || m_text[i] > '9') return false;
    if (m_text[i] == '0') {
        ++i;
    } else {
        const std::size_t first = i;
        while (i < n && m_text[i] >= '0' && m_text[i] <= '9') ++i;
        if (i - first > kMaxDigits) return false;
    }
    // Fractions and exponents are left to the fallback; the number's value is never stored, only
    // its type.
    if (i < n && (m_text[i] == '.' || m_text[i] == 'e' || m_text[i] == 'E')) return false;
    Add(kNumber);
    m_at = i;
    return true;
}

// Builds the same layout as the own reader, using an explicit stack instead of recursion. A
// container node comes first, then for each member its key string and its value, and `end` is set
// when the container's iterator runs out. Every string, keys included, goes into m_unescaped.
void JsonTree::CopyFrom(const nlohmann::json& document) {
    // Iterative, as deep as the document goes.
    struct Frame {
        const nlohmann::json* value;
        nlohmann::json::const_iterator next;
        Node node;
    };
    std::vector<Frame> stack;
    auto addString = [&](const std::string& text) {
        Item& item = m_nodes[Add(kString)];
        item.inOwnBuffer = true;
        item.offset = static_cast<std::uint32_t>(m_unescaped.size());
        item.size = static_cast<std::uint32_t>(text.size());
        m_unescaped += text;
    };
    auto add = [&](const nlohmann::json& value) {
        switch (value.type()) {
            case nlohmann::json::value_t::boolean: Add(kBoolean); break;
            case nlohmann::json::value_t::number_integer:
            case nlohmann::json::value_t::number_unsigned:
            case nlohmann::json::value_t::number_float: Add(kNumber); break;
            case nlohmann::json::value_t::string:
                addString(value.get_ref<const std::string&>());
                break;
            case nlohmann::json::value_t::array:
            case nlohmann::json::value_t::object: {
                const Node node = Add(value.is_object() ? kObject : kArray);
                // The element or member count comes from the library at once; `end` waits until
                // the frame is exhausted.
                m_nodes[node].size = static_cast<std::uint32_t>(value.size());
                stack.push_back({&value, value.begin(), node});
                break;
            }
            // Every other type nlohmann::json reports becomes kNull.
            default: Add(kNull);
        }
    };
    add(document);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.value->end()) {
            m_nodes[frame.node].end = static_cast<std::uint32_t>(m_nodes.size());
            stack.pop_back();
            continue;
        }
        const auto child = frame.next++;
        // The key is added before its value, in the same order the own reader uses, so Find works
        // on either tree.
        if (frame.value->is_object()) addString(child.key());
        // Because add can push onto `stack` and reallocate it, the loop takes stack.back() afresh
        // each turn rather than keeping `frame`.
        add(*child);  // may move `frame`
    }
}

const char* JsonTree::TypeName(Node n) const {
    switch (m_nodes[n].type) {
        case kNull: return "null";
        case kBoolean: return "boolean";
        case kNumber: return "number";
        case kString: return "string";
        case kArray: return "array";
        case kObject: return "object";
    }
    // Reached only for a type value outside the enum.
    return "null";
}

std::string_view JsonTree::StringOf(Node n) const {
    const Item& item = m_nodes[n];
    // `n` must be a string node; each node records which buffer holds its bytes.
    return std::string_view(item.inOwnBuffer ? m_unescaped : m_text).substr(item.offset, item.size);
}

// Scans the keys in order, stepping over each value by its end, and returns the node after the
// matching key, which is its value. `object` is not checked here; Member does that.
JsonTree::Node JsonTree::Find(Node object, std::string_view key) const {
    const Node end = m_nodes[object].end;
    for (Node k = object + 1; k < end; k = m_nodes[k + 1].end)
        if (StringOf(k) == key) return k + 1;
    return kNone;
}

JsonTree::Node JsonTree::Object(Node n, const JsonFile& file, const std::string& place) const {
    // Returns `n` unchanged so calls can be nested; the type names match nlohmann::json's.
    if (TypeOf(n) != kObject) file.Fail(place, std::string("expected an object, found ") + TypeName(n));
    return n;
}

JsonTree::Node JsonTree::Array(Node n, const JsonFile& file, const std::string& place) const {
    if (TypeOf(n) != kArray) file.Fail(place, std::string("expected an array, found ") + TypeName(n));
    return n;
}

std::string_view JsonTree::String(Node n, const JsonFile& file, const std::string& place) const {
    if (TypeOf(n) != kString) file.Fail(place, std::string("expected a string, found ") + TypeName(n));
    return StringOf(n);
}

JsonTree::Node JsonTree::Member(Node object, const JsonFile& file, const std::string& place,
                                const char* key) const {
    // The type is checked first, so Find never walks a value that is not an object.
    Object(object, file, place);
    const Node value = Find(object, key);
    if (value == kNone) file.Fail(place, std::string("missing field \"") + key + "\"");
    return value;
}
