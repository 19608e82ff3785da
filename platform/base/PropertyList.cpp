#include "base/PropertyList.h"

#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/Digest.h"
#include "base/Folders.h"

// The XML property-list format, read and written without an XML library.
//
// Reading accepts: a UTF-8 byte-order mark; an XML declaration, processing instructions and
// comments around and inside elements; one DOCTYPE before the root (an internal subset is
// skipped, its entity declarations are not honoured); a <plist> root holding exactly one value,
// or a bare value as the root; the value elements dict, key, array, string, integer, real, true,
// false, data and date; CDATA sections and the references &lt; &gt; &amp; &quot; &apos; &#N;
// &#xH; in text. Anything else — other elements, text between elements, invalid UTF-8, unknown
// entities, containers nested deeper than kMaxDepth, trailing content — makes the document
// invalid (nullopt). Line ends in text are normalised to "\n" as XML requires.
//
// Writing produces the usual layout (XML declaration, <plist version="1.0">, tab indentation;
// no DOCTYPE, which readers do not need). Mapping choices where JSON has more than a property list:
//  - JSON null (and a discarded value) has no plist form: it is written as an empty
//    <string></string>, wherever it is (dictionary entry, array element, root). So a null reads
//    back as "" — entries and array positions are kept.
//  - Unsigned integers are written as <integer>; on reading, an integer above INT64_MAX (up to
//    UINT64_MAX) becomes an unsigned JSON number, everything else a signed one.
//  - Reals are written in their shortest round-trip form; NaN and infinities as "nan",
//    "+infinity", "-infinity" (and read back).
//  - A date is a string in JSON, so it is written back as <string>.
//  - Texts that are not valid UTF-8 are written with U+FFFD in place of the bad bytes. Control
//    characters other than tab and line feed (including CR and NUL) are written as character
//    references (&#xD; ...), which this reader takes back, so every JSON text round-trips.

namespace base::plist {

namespace {

// Deepest nesting of dict/array containers that is read (and written by writeFile).
constexpr int kMaxDepth = 512;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimXmlSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Length of the well-formed UTF-8 sequence at text[i] (no overlongs, surrogates or values above
// U+10FFFF), or 0 when it is not one.
size_t utf8SequenceLength(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Appends raw text with XML's line-end handling: CR LF and a lone CR become LF.
void appendNormalizingLineEnds(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
}

std::optional<Json> parseInteger(std::string_view text) {
  text = trimXmlSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    if (magnitude == kMax + 1) return Json(std::numeric_limits<int64_t>::min());
    return Json(-static_cast<int64_t>(magnitude));
  }
  if (magnitude <= kMax) return Json(static_cast<int64_t>(magnitude));
  return Json(magnitude);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<Json> parseReal(std::string_view text) {
  text = trimXmlSpace(text);
  std::string_view unsigned_text = text;
  bool negative = false;
  if (!unsigned_text.empty() && (unsigned_text.front() == '-' || unsigned_text.front() == '+')) {
    negative = unsigned_text.front() == '-';
    unsigned_text.remove_prefix(1);
  }
  if (equalsIgnoringAsciiCase(unsigned_text, "nan")) {
    return Json(std::numeric_limits<double>::quiet_NaN());
  }
  if (equalsIgnoringAsciiCase(unsigned_text, "inf") ||
      equalsIgnoringAsciiCase(unsigned_text, "infinity")) {
    double infinity = std::numeric_limits<double>::infinity();
    return Json(negative ? -infinity : infinity);
  }
  // from_chars takes no "+" and no second sign; the sign was taken off above.
  if (unsigned_text.empty() || unsigned_text.front() == '-' || unsigned_text.front() == '+') {
    return std::nullopt;
  }
  double value = 0;
  const char* end = unsigned_text.data() + unsigned_text.size();
  auto result = std::from_chars(unsigned_text.data(), end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return Json(negative ? -value : value);
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<Json> document() {
    if (!isValidUtf8(s_)) return std::nullopt;
    if (lookingAt("\xEF\xBB\xBF")) p_ += 3;
    // Prolog: declaration, comments, processing instructions and at most one DOCTYPE.
    bool sawDoctype = false;
    while (true) {
      if (!skipMisc()) return std::nullopt;
      if (!lookingAt("<!DOCTYPE")) break;
      if (sawDoctype || !skipDoctype()) return std::nullopt;
      sawDoctype = true;
    }
    if (atEnd() || s_[p_] != '<') return std::nullopt;
    std::string_view name;
    bool empty = false;
    if (!readStartTag(name, empty)) return std::nullopt;
    Json value;
    if (name == "plist") {
      if (empty || !skipMisc() || !lookingAtStartTag()) return std::nullopt;
      if (!readValue(value, 0) || !skipMisc() || !lookingAt("</") || !readEndTag("plist")) {
        return std::nullopt;
      }
    } else if (!readValueAfterTag(name, empty, value, 0)) {
      return std::nullopt;
    }
    // Only white space, comments and processing instructions may follow the root.
    if (!skipMisc() || !atEnd()) return std::nullopt;
    return value;
  }

 private:
  bool atEnd() const { return p_ >= s_.size(); }
  bool lookingAt(std::string_view text) const { return s_.substr(p_).starts_with(text); }
  // At a start tag (not an end tag, comment, CDATA or processing instruction).
  bool lookingAtStartTag() const {
    return !atEnd() && s_[p_] == '<' && p_ + 1 < s_.size() && s_[p_ + 1] != '/' &&
           s_[p_ + 1] != '!' && s_[p_ + 1] != '?';
  }
  bool skipSpace() {
    size_t start = p_;
    while (!atEnd() && isXmlSpace(s_[p_])) ++p_;
    return p_ != start;
  }
  // Moves past the next occurrence of the terminator; false when there is none.
  bool skipPast(std::string_view terminator) {
    size_t found = s_.find(terminator, p_);
    if (found == std::string_view::npos) return false;
    p_ = found + terminator.size();
    return true;
  }

  // At "<!--".
  bool skipComment() {
    p_ += 4;
    return skipPast("-->");
  }

  // At "<?": a target name, then anything up to "?>".
  bool skipProcessingInstruction() {
    p_ += 2;
    std::string_view target;
    if (!readName(target)) return false;
    return skipPast("?>");
  }

  // At "<!DOCTYPE": up to the closing ">", stepping over quoted literals, comments and an
  // internal subset in brackets.
  bool skipDoctype() {
    p_ += 9;
    if (!skipSpace()) return false;
    int brackets = 0;
    while (!atEnd()) {
      char c = s_[p_];
      if (c == '"' || c == '\'') {
        size_t close = s_.find(c, p_ + 1);
        if (close == std::string_view::npos) return false;
        p_ = close + 1;
      } else if (lookingAt("<!--")) {
        if (!skipComment()) return false;
      } else if (c == '[') {
        ++brackets;
        ++p_;
      } else if (c == ']') {
        if (--brackets < 0) return false;
        ++p_;
      } else if (c == '>' && brackets == 0) {
        ++p_;
        return true;
      } else {
        ++p_;
      }
    }
    return false;
  }

  // White space, comments and processing instructions; false on a malformed one.
  bool skipMisc() {
    while (true) {
      skipSpace();
      if (lookingAt("<!--")) {
        if (!skipComment()) return false;
      } else if (lookingAt("<?")) {
        if (!skipProcessingInstruction()) return false;
      } else {
        return true;
      }
    }
  }

  static bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  static bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
  }

  bool readName(std::string_view& name) {
    size_t start = p_;
    if (atEnd() || !isNameStart(s_[p_])) return false;
    while (!atEnd() && isNameChar(s_[p_])) ++p_;
    name = s_.substr(start, p_ - start);
    return true;
  }

  // At "<": the name, attributes (checked for form, their values unused) and ">" or "/>".
  bool readStartTag(std::string_view& name, bool& empty) {
    ++p_;
    if (!readName(name)) return false;
    while (true) {
      bool spaced = skipSpace();
      if (atEnd()) return false;
      if (s_[p_] == '>') {
        ++p_;
        empty = false;
        return true;
      }
      if (lookingAt("/>")) {
        p_ += 2;
        empty = true;
        return true;
      }
      std::string_view attribute;
      if (!spaced || !readName(attribute)) return false;
      skipSpace();
      if (atEnd() || s_[p_] != '=') return false;
      ++p_;
      skipSpace();
      if (atEnd() || (s_[p_] != '"' && s_[p_] != '\'')) return false;
      size_t close = s_.find(s_[p_], p_ + 1);
      if (close == std::string_view::npos) return false;
      if (s_.substr(p_ + 1, close - p_ - 1).find('<') != std::string_view::npos) return false;
      p_ = close + 1;
    }
  }

  // At "</".
  bool readEndTag(std::string_view expected) {
    p_ += 2;
    std::string_view name;
    if (!readName(name) || name != expected) return false;
    skipSpace();
    if (atEnd() || s_[p_] != '>') return false;
    ++p_;
    return true;
  }

  // At "&": a predefined entity or a character reference.
  bool readReference(std::string& out) {
    size_t semicolon = s_.find(';', p_);
    // No reference is longer than this (leading zeros of a numeric one included).
    if (semicolon == std::string_view::npos || semicolon - p_ > 40) return false;
    std::string_view name = s_.substr(p_ + 1, semicolon - p_ - 1);
    p_ = semicolon + 1;
    if (name == "lt") return out.push_back('<'), true;
    if (name == "gt") return out.push_back('>'), true;
    if (name == "amp") return out.push_back('&'), true;
    if (name == "quot") return out.push_back('"'), true;
    if (name == "apos") return out.push_back('\''), true;
    if (name.empty() || name.front() != '#') return false;
    name.remove_prefix(1);
    uint32_t base = 10;
    if (!name.empty() && name.front() == 'x') {
      base = 16;
      name.remove_prefix(1);
    }
    if (name.empty()) return false;
    uint32_t code = 0;
    for (char c : name) {
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (base == 16 && c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (base == 16 && c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      code = code * base + digit;
      if (code > 0x10FFFF) return false;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    appendUtf8(out, code);
    return true;
  }

  // After the start tag of a text element: its character data up to the matching end tag.
  // Comments and processing instructions are skipped, CDATA sections taken literally; a child
  // element makes the document invalid.
  bool readText(std::string_view element, std::string& out) {
    while (!atEnd()) {
      char c = s_[p_];
      if (c == '<') {
        if (lookingAt("</")) return readEndTag(element);
        if (lookingAt("<!--")) {
          if (!skipComment()) return false;
        } else if (lookingAt("<![CDATA[")) {
          size_t close = s_.find("]]>", p_ + 9);
          if (close == std::string_view::npos) return false;
          appendNormalizingLineEnds(out, s_.substr(p_ + 9, close - p_ - 9));
          p_ = close + 3;
        } else if (lookingAt("<?")) {
          if (!skipProcessingInstruction()) return false;
        } else {
          return false;
        }
      } else if (c == '&') {
        if (!readReference(out)) return false;
      } else {
        size_t stop = s_.find_first_of("<&", p_);
        if (stop == std::string_view::npos) return false;
        appendNormalizingLineEnds(out, s_.substr(p_, stop - p_));
        p_ = stop;
      }
    }
    return false;
  }

  // At a start tag.
  bool readValue(Json& out, int depth) {
    std::string_view name;
    bool empty = false;
    if (!readStartTag(name, empty)) return false;
    return readValueAfterTag(name, empty, out, depth);
  }

  bool readValueAfterTag(std::string_view name, bool empty, Json& out, int depth) {
    if (name == "dict") return readDict(empty, out, depth + 1);
    if (name == "array") return readArray(empty, out, depth + 1);
    if (name == "true" || name == "false") {
      if (!empty && (!skipMisc() || !lookingAt("</") || !readEndTag(name))) return false;
      out = (name == "true");
      return true;
    }
    if (name != "string" && name != "date" && name != "integer" && name != "real" &&
        name != "data") {
      return false;
    }
    std::string text;
    if (!empty && !readText(name, text)) return false;
    if (name == "string") {
      out = std::move(text);
      return true;
    }
    if (name == "date") {
      out = std::string(trimXmlSpace(text));
      return true;
    }
    if (name == "integer" || name == "real") {
      auto number = name == "integer" ? parseInteger(text) : parseReal(text);
      if (!number) return false;
      out = std::move(*number);
      return true;
    }
    if (name == "data") {
      auto bytes = base64Decode(text);
      if (!bytes) return false;
      out = Json::binary(std::vector<uint8_t>(bytes->begin(), bytes->end()));
      return true;
    }
    return false;
  }

  bool readDict(bool empty, Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::object();
    if (empty) return true;
    while (true) {
      if (!skipMisc() || atEnd()) return false;
      if (lookingAt("</")) return readEndTag("dict");
      if (!lookingAtStartTag()) return false;
      std::string_view name;
      bool keyEmpty = false;
      if (!readStartTag(name, keyEmpty) || name != "key") return false;
      std::string key;
      if (!keyEmpty && !readText("key", key)) return false;
      if (!skipMisc() || !lookingAtStartTag()) return false;
      Json value;
      if (!readValue(value, depth)) return false;
      out[key] = std::move(value);  // a repeated key: the last one wins
    }
  }

  bool readArray(bool empty, Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::array();
    if (empty) return true;
    while (true) {
      if (!skipMisc() || atEnd()) return false;
      if (lookingAt("</")) return readEndTag("array");
      if (!lookingAtStartTag()) return false;
      Json value;
      if (!readValue(value, depth)) return false;
      out.push_back(std::move(value));
    }
  }

  std::string_view s_;
  size_t p_ = 0;
};

// Text escaped for element content (see the notes at the top of the file).
void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size();) {
    size_t length = utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not valid UTF-8
      ++i;
      continue;
    }
    char c = text[i];
    if (length > 1) {
      out.append(text.substr(i, length));
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
      out += "&#x";
      if (c >= 0x10) out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
      out.push_back(';');
    } else {
      out.push_back(c);
    }
    i += length;
  }
}

// Reals in their shortest round-trip form; NaN and infinities in the words readers know.
std::string formatReal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
  return describeNumber(value);
}

void appendElement(std::string& out, std::string_view name, std::string_view escapedText) {
  out += '<';
  out += name;
  out += '>';
  out += escapedText;
  out += "</";
  out += name;
  out += ">\n";
}

// Writes the value without recursion, so any nesting depth is safe.
void appendValue(std::string& out, const Json& root) {
  struct Step {
    const Json* value = nullptr;       // a value to write, or
    const char* closing = nullptr;     // the end tag of a container
    const std::string* key = nullptr;  // the key written before the value, in a dict
    size_t indent = 0;
  };
  std::vector<Step> steps{{&root, nullptr, nullptr, 0}};
  while (!steps.empty()) {
    Step step = steps.back();
    steps.pop_back();
    // Indentation is cosmetic; capping it keeps the output linear in size for values nested
    // deeper than any reader accepts.
    size_t tabs = std::min(step.indent, static_cast<size_t>(kMaxDepth));
    out.append(tabs, '\t');
    if (step.closing != nullptr) {
      out += "</";
      out += step.closing;
      out += ">\n";
      continue;
    }
    if (step.key != nullptr) {
      std::string escaped;
      appendEscaped(escaped, *step.key);
      appendElement(out, "key", escaped);
      out.append(tabs, '\t');
    }
    const Json& value = *step.value;
    switch (value.type()) {
      case Json::value_t::object: {
        if (value.empty()) {
          out += "<dict/>\n";
          break;
        }
        out += "<dict>\n";
        steps.push_back({nullptr, "dict", nullptr, step.indent});
        std::vector<Step> children;
        for (auto it = value.begin(); it != value.end(); ++it) {
          children.push_back({&it.value(), nullptr, &it.key(), step.indent + 1});
        }
        steps.insert(steps.end(), children.rbegin(), children.rend());
        break;
      }
      case Json::value_t::array: {
        if (value.empty()) {
          out += "<array/>\n";
          break;
        }
        out += "<array>\n";
        steps.push_back({nullptr, "array", nullptr, step.indent});
        for (auto it = value.rbegin(); it != value.rend(); ++it) {
          steps.push_back({&*it, nullptr, nullptr, step.indent + 1});
        }
        break;
      }
      case Json::value_t::string: {
        std::string escaped;
        appendEscaped(escaped, value.get_ref<const std::string&>());
        appendElement(out, "string", escaped);
        break;
      }
      case Json::value_t::number_integer:
        appendElement(out, "integer", std::to_string(value.get<int64_t>()));
        break;
      case Json::value_t::number_unsigned:
        appendElement(out, "integer", std::to_string(value.get<uint64_t>()));
        break;
      case Json::value_t::number_float:
        appendElement(out, "real", formatReal(value.get<double>()));
        break;
      case Json::value_t::boolean:
        out += value.get<bool>() ? "<true/>\n" : "<false/>\n";
        break;
      case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        appendElement(out, "data",
                      base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                    bytes.size())));
        break;
      }
      case Json::value_t::null:
      case Json::value_t::discarded:
        out += "<string></string>\n";  // no plist form: an empty text (see the top of the file)
        break;
    }
  }
}

// Nesting depth of containers (0 for a scalar), computed without recursion.
int containerDepth(const Json& root) {
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const auto& child : *value) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> readXml(std::string_view text) {
  try {
    return Reader(text).document();
  } catch (...) {
    // Out of memory on a huge document: treated as unreadable rather than thrown at the caller.
    return std::nullopt;
  }
}

std::string writeXml(const Json& value) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n";
  appendValue(out, value);
  out += "</plist>\n";
  return out;
}

std::optional<Json> readFile(const std::filesystem::path& path) {
  auto text = base::readFile(path);
  if (!text) return std::nullopt;
  return readXml(*text);
}

bool writeFile(const std::filesystem::path& path, const Json& value) {
  // Never replace a file with one that readFile would refuse.
  if (containerDepth(value) > kMaxDepth) return false;
  return writeFileAtomically(path, writeXml(value));
}

}  // namespace base::plist
