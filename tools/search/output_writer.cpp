#include "tools/search/output_writer.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "search/code_converter.h"

namespace {

// The UTF-8 of `text` in a buffer used again from call to call: the names
// and snippets converted are short, and there are many of them.
std::string_view Utf8Of(std::u16string_view text) {
    static thread_local std::vector<std::uint8_t> bytes;
    bytes.clear();
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// True when `utf8`, as the lenient conversion wrote it, is well-formed:
// only a surrogate without its partner (written as its own three bytes,
// ED A0..BF xx) makes it not.
bool WellFormed(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i)
        if (static_cast<unsigned char>(utf8[i]) == 0xED && static_cast<unsigned char>(utf8[i + 1]) >= 0xA0)
            return false;
    return true;
}

// What JSON writes for byte `c` of a well-formed UTF-8 string: empty for the
// byte itself. As nlohmann::json's dump without ensure_ascii: the quote,
// the backslash and the control characters, nothing else.
std::string_view JsonEscapeOf(unsigned char c, char (&scratch)[7]) {
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    if (c >= 0x20) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    scratch[0] = '\\';
    scratch[1] = 'u';
    scratch[2] = '0';
    scratch[3] = '0';
    scratch[4] = kHex[c >> 4];
    scratch[5] = kHex[c & 0xF];
    return {scratch, 6};
}

// Calls put(piece) for the pieces of `text` as a JSON string, quotes
// included.
template <class Put>
void ForJsonPieces(std::u16string_view text, Put put) {
    const std::string_view utf8 = Utf8Of(text);
    if (!WellFormed(utf8)) {
        // The replacement of bad bytes is JsonString's to decide.
        put(JsonString(std::string(utf8)));
        return;
    }
    put("\"");
    std::size_t run = 0;  // start of the bytes not yet put
    char scratch[7];
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view escape = JsonEscapeOf(static_cast<unsigned char>(utf8[i]), scratch);
        if (escape.empty()) continue;
        put(utf8.substr(run, i - run));
        put(escape);
        run = i + 1;
    }
    put(utf8.substr(run));
    put("\"");
}

}  // namespace

std::string ToUtf8(std::u16string_view text) { return std::string(Utf8Of(text)); }

std::string JsonString(const std::string& utf8) {
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendJsonString(std::string& out, std::u16string_view text) {
    ForJsonPieces(text, [&out](std::string_view piece) { out += piece; });
}

void PieceWriter::PutUtf8(std::u16string_view text) { Put(Utf8Of(text)); }

void PieceWriter::PutJsonString(std::u16string_view text) {
    ForJsonPieces(text, [this](std::string_view piece) { Put(piece); });
}
