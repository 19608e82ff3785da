#include "serving/ReceiptSource.h"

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

}  // namespace

std::string ReceiptSource::of(std::string_view body) {
  ReceiptSourceReader reader;
  if (!base::Json::sax_parse(body, &reader) || !reader.found()) return "";
  return reader.take();
}

}  // namespace serving
