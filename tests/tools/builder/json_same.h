// Comparing a JsonDocument value with nlohmann::json's reading of the same
// text: shared by the JsonDocument tests and the builder's JSON fuzz target.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/builder/json_document.h"

// Whether `value` is `expected`: the same types, strings and elements, and
// the same members (looked up by each key as the importer looks them up).
inline bool SameJson(JsonDocument::Value value, const nlohmann::json& expected) {
    const char* type = JsonDocument::TypeName(value);
    switch (expected.type()) {
        case nlohmann::json::value_t::string: {
            std::string_view text;
            return value.get_string().get(text) == simdjson::SUCCESS &&
                   text == expected.get_ref<const std::string&>();
        }
        case nlohmann::json::value_t::array: {
            JsonDocument::Array array;
            if (value.get_array().get(array) != simdjson::SUCCESS) return false;
            auto e = expected.begin();
            for (const JsonDocument::Value element : array) {
                if (e == expected.end() || !SameJson(element, *e)) return false;
                ++e;
            }
            return e == expected.end();
        }
        case nlohmann::json::value_t::object: {
            JsonDocument::Object object;
            if (value.get_object().get(object) != simdjson::SUCCESS) return false;
            for (const auto& [key, member] : expected.items()) {
                const auto found = JsonDocument::Find(object, key);
                if (!found || !SameJson(*found, member)) return false;
            }
            // No member that nlohmann::json does not have.
            for (const simdjson::dom::key_value_pair member : object)
                if (!expected.contains(member.key)) return false;
            return true;
        }
        default: return std::string_view(type) == expected.type_name();
    }
}
