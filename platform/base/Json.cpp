#include "base/Json.h"

template class nlohmann::basic_json<>;

namespace base {

namespace {

// Builds the value as nlohmann's own parser does, but stops the parse at the first array or
// object that would open past kMaxJsonDepth: the parser itself does not recurse, and the value
// never gets deep enough for what does.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Json& root) : builder_(root, /*allow_exceptions=*/false) {}

  bool tooDeep() const { return tooDeep_; }

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  bool key(Json::string_t& value) { return builder_.key(value); }

  bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    builder_.parse_error(position, token, error);
    return false;
  }

 private:
  bool enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

JsonRef makeJsonRef(Json value) { return std::make_shared<Json>(std::move(value)); }

std::optional<Json> parseJson(std::string_view text, bool allowFragments, JsonParseError* error) {
  Json value;
  DepthLimitedBuilder builder(value);
  const bool parsed = Json::sax_parse(text, &builder);
  if (!parsed || (!allowFragments && !value.is_object() && !value.is_array())) {
    // A refused parse leaves a partial value behind; its destruction does not recurse.
    if (error) *error = builder.tooDeep() ? JsonParseError::TooDeep : JsonParseError::Invalid;
    return std::nullopt;
  }
  return value;
}

std::string toJsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isPlainJsonText(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

std::string toPrettyJsonText(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace base
