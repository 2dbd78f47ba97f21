#include "tools/search/output_writer.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "search/code_converter.h"

std::string ToUtf8(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    CCodeConverter::Utf16ToUtf8(text, bytes, CCodeConverter::kLenient);
    return std::string(bytes.begin(), bytes.end());
}

std::string JsonString(const std::string& utf8) {
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
