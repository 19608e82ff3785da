#pragma once
// JSON values: the vocabulary of server data, payloads and stored dictionaries.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Json.cpp instantiates the JSON value type once for the whole program; other files use that
// instead of compiling their own copy of every member they call.
extern template class nlohmann::basic_json<>;

namespace base {

using Json = nlohmann::json;

// A dictionary shared by several holders: every holder sees a change made through any of them.
using JsonRef = std::shared_ptr<Json>;

JsonRef makeJsonRef(Json value = Json::object());

// The deepest nesting of arrays and objects that is read. Copying, comparing and writing a value
// recurse once per level, so a deeper text from outside is refused rather than parsed.
inline constexpr int kMaxJsonDepth = 256;

enum class JsonParseError {
  Invalid,  // not JSON (or a lone value where fragments are not allowed)
  TooDeep,  // arrays and objects nested deeper than kMaxJsonDepth
};

// Reads JSON text. Top-level fragments (a lone string, number, true, false, null) are accepted
// when allowFragments is set. Invalid text, and text nested deeper than kMaxJsonDepth, give
// nullopt, never an exception; `error`, when given, then says why.
std::optional<Json> parseJson(std::string_view text, bool allowFragments = true,
                              JsonParseError* error = nullptr);

// Writes compact JSON text. Invalid UTF-8 in strings is replaced, never thrown.
std::string toJsonText(const Json& value);
std::string toPrettyJsonText(const Json& value);

// Whether the text, written as a JSON string, is the text itself between quotes: printable ASCII
// without a quote or a backslash (ids, kinds, plain words). Such a text can be read from, or
// spliced into, JSON written by hand without an escape.
bool isPlainJsonText(std::string_view text);

}  // namespace base
