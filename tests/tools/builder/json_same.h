// Comparing a JsonTree value with nlohmann::json's reading of the same
// text: shared by the JsonTree tests and the builder's JSON fuzz target.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/builder/json_tree.h"

// Whether the tree's value `n` is `value`: the same types, strings and
// elements, and the same members (the tree looked up by each key).
inline bool SameJson(const JsonTree& tree, JsonTree::Node n, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return tree.TypeOf(n) == JsonTree::kNull;
        case nlohmann::json::value_t::boolean: return tree.TypeOf(n) == JsonTree::kBoolean;
        case nlohmann::json::value_t::string:
            return tree.TypeOf(n) == JsonTree::kString &&
                   tree.StringOf(n) == value.get_ref<const std::string&>();
        case nlohmann::json::value_t::array: {
            if (tree.TypeOf(n) != JsonTree::kArray || tree.Size(n) != value.size()) return false;
            JsonTree::Node e = tree.FirstElement(n);
            for (const nlohmann::json& element : value) {
                if (e == JsonTree::kNone || !SameJson(tree, e, element)) return false;
                e = tree.NextElement(n, e);
            }
            return e == JsonTree::kNone;
        }
        case nlohmann::json::value_t::object: {
            if (tree.TypeOf(n) != JsonTree::kObject || tree.Size(n) != value.size()) return false;
            for (const auto& [key, member] : value.items()) {
                const JsonTree::Node m = tree.Find(n, key);
                if (m == JsonTree::kNone || !SameJson(tree, m, member)) return false;
            }
            return true;
        }
        default: return tree.TypeOf(n) == JsonTree::kNumber;
    }
}
