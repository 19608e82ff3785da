#pragma once
// JSON values: the vocabulary of server data, payloads and stored dictionaries.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {

using Json = nlohmann::json;

// A dictionary shared by several holders: every holder sees a change made through any of them.
using JsonRef = std::shared_ptr<Json>;

JsonRef makeJsonRef(Json value = Json::object());

// Reads JSON text. Top-level fragments (a lone string, number, true, false, null) are accepted
// when allowFragments is set. Invalid text gives nullopt, never an exception.
std::optional<Json> parseJson(std::string_view text, bool allowFragments = true);

// Writes compact JSON text. Invalid UTF-8 in strings is replaced, never thrown.
std::string toJsonText(const Json& value);
std::string toPrettyJsonText(const Json& value);

}  // namespace base
