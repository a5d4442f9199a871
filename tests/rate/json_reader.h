// tests/rate/json_reader.h: just enough JSON to read the rater's output back.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinta::rate::jsontest {

struct JsonValue {
    enum class Kind { Number, String, Array, Object, Null, Bool } kind = Kind::Number;
    std::string text;  // a number as written, a string decoded, true or false
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in the order written
};

// The value text holds, or empty when it is not well-formed JSON (\u
// escapes only for the Basic Multilingual Plane).
[[nodiscard]] std::optional<JsonValue> readJson(std::string_view text);

}  // namespace tinta::rate::jsontest
