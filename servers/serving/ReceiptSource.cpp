#include "serving/ReceiptSource.h"

#include <optional>

#include "base/Json.h"

namespace serving {

namespace {

// Follows the parse, keeping only the top-level "src_id" value.
class ReceiptSourceReader {
 public:
  bool found() const { return isObject_ && hasText_; }
  std::string take() { return std::move(text_); }

  bool null() { return other(); }
  bool boolean(bool) { return other(); }
  bool number_integer(base::Json::number_integer_t) { return other(); }
  bool number_unsigned(base::Json::number_unsigned_t) { return other(); }
  bool number_float(base::Json::number_float_t, const base::Json::string_t&) { return other(); }
  bool binary(base::Json::binary_t&) { return other(); }
  bool string(base::Json::string_t& value) {
    if (named()) {
      text_ = std::move(value);
      hasText_ = true;
    }
    return true;
  }
  bool key(base::Json::string_t& value) {
    if (depth_ == 1) naming_ = value == "src_id";
    return true;
  }
  bool start_object(std::size_t) {
    if (depth_ == 0) isObject_ = true;
    return enter();
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) { return enter(); }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  // Whether the value that starts now is the top-level "src_id" one.
  bool named() {
    const bool is = depth_ == 1 && naming_;
    naming_ = false;
    return is;
  }
  bool other() {
    if (named()) hasText_ = false;
    return true;
  }
  bool enter() {
    other();
    return ++depth_ <= base::kMaxJsonDepth;
  }

  int depth_ = 0;
  bool naming_ = false;
  bool isObject_ = false;
  bool hasText_ = false;
  std::string text_;
};

// A body as the program writes every receipt's: one object of plain texts (printable ASCII, no
// escapes), read by hand. It is valid JSON and means what it spells, so its "src_id" is the one
// the parse would find; anything else (other values, escapes, other bytes, a fault) is left to the
// parse: nothing then.
std::optional<std::string_view> plainSource(std::string_view body) {
  size_t at = 0;
  const auto skipSpace = [&] {
    while (at < body.size() &&
           (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r'))
      ++at;
  };
  const auto is = [&](char c) { return at < body.size() && body[at] == c; };
  const auto text = [&](std::string_view& out) {
    if (!is('"')) return false;
    const size_t start = ++at;
    for (; at < body.size(); ++at) {
      const auto c = static_cast<unsigned char>(body[at]);
      if (c == '"') {
        out = body.substr(start, at++ - start);
        return true;
      }
      if (c < 0x20 || c > 0x7E || c == '\\') return false;
    }
    return false;
  };
  skipSpace();
  if (!is('{')) return std::nullopt;
  ++at;
  skipSpace();
  std::string_view source;
  if (is('}')) {
    ++at;
  } else {
    for (;;) {
      std::string_view key;
      std::string_view value;
      if (!text(key)) return std::nullopt;
      skipSpace();
      if (!is(':')) return std::nullopt;
      ++at;
      skipSpace();
      if (!text(value)) return std::nullopt;
      if (key == "src_id") source = value;
      skipSpace();
      if (is('}')) {
        ++at;
        break;
      }
      if (!is(',')) return std::nullopt;
      ++at;
      skipSpace();
    }
  }
  skipSpace();
  if (at != body.size()) return std::nullopt;
  return source;
}

}  // namespace

std::string ReceiptSource::of(std::string_view body) {
  if (const auto plain = plainSource(body)) return std::string(*plain);
  ReceiptSourceReader reader;
  if (!base::Json::sax_parse(body, &reader) || !reader.found()) return "";
  return reader.take();
}

}  // namespace serving
