#include "base/Json.h"

namespace base {

JsonRef makeJsonRef(Json value) { return std::make_shared<Json>(std::move(value)); }

std::optional<Json> parseJson(std::string_view text, bool allowFragments) {
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  if (!allowFragments && !value.is_object() && !value.is_array()) return std::nullopt;
  return value;
}

std::string toJsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string toPrettyJsonText(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace base
