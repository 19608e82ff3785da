#include "base/PropertyList.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <plist/plist.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Digest.h"
#include "base/Folders.h"
#include "base/NumberText.h"

// The XML form is read and written by libxml2, the binary form read by libplist (through its XML
// form, so that both come to JSON by one mapping).
//
// Reading takes any well-formed document whose root is a <plist> holding exactly one value, or a
// bare value: the value elements dict, key, array, string, integer, real, true, false, data and
// date, with comments and processing instructions anywhere and white space between elements.
// Anything else — other elements, text between elements, undeclared entities, containers nested
// deeper than kMaxDepth — makes the list invalid (nullopt). A document that declares entities is
// refused outright: no list needs them, and expanding them is how small files grow huge. Nothing
// is fetched from outside (no external DTD, no network).
//
// Writing produces the usual layout (XML declaration, <plist version="1.0">, tab indentation; no
// DOCTYPE, which readers do not need). Mapping choices where JSON has more than a property list:
//  - JSON null (and a discarded value) has no plist form: it is written as an empty
//    <string></string>, wherever it is (dictionary entry, array element, root). So a null reads
//    back as "" — entries and array positions are kept.
//  - Unsigned integers are written as <integer>; on reading, an integer above INT64_MAX (up to
//    UINT64_MAX) becomes an unsigned JSON number, everything else a signed one.
//  - Reals are written in their shortest round-trip form; NaN and infinities as "nan",
//    "+infinity", "-infinity" (and read back).
//  - A date is a string in JSON, so it is written back as <string>.
//  - XML cannot carry every text: bytes that are not valid UTF-8, and characters XML does not
//    allow (control characters other than tab, line feed and carriage return; U+FFFE, U+FFFF),
//    are written as U+FFFD. A carriage return is written as a character reference and reads back.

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
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::optional<Json> parseReal(std::string_view text) {
  text = trimXmlSpace(text);
  std::string_view unsignedText = text;
  bool negative = false;
  if (!unsignedText.empty() && (unsignedText.front() == '-' || unsignedText.front() == '+')) {
    negative = unsignedText.front() == '-';
    unsignedText.remove_prefix(1);
  }
  if (equalsIgnoringAsciiCase(unsignedText, "nan")) {
    return Json(std::numeric_limits<double>::quiet_NaN());
  }
  if (equalsIgnoringAsciiCase(unsignedText, "inf") ||
      equalsIgnoringAsciiCase(unsignedText, "infinity")) {
    double infinity = std::numeric_limits<double>::infinity();
    return Json(negative ? -infinity : infinity);
  }
  // from_chars takes no "+" and no second sign; the sign was taken off above.
  if (unsignedText.empty() || unsignedText.front() == '-' || unsignedText.front() == '+') {
    return std::nullopt;
  }
  double value = 0;
  const char* end = unsignedText.data() + unsignedText.size();
  auto result = std::from_chars(unsignedText.data(), end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return Json(negative ? -value : value);
}

// ---- Reading ----

std::string_view nameOf(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

bool isBlank(const xmlNode* node) {
  for (const xmlChar* c = node->content; c != nullptr && *c != 0; ++c) {
    if (!isXmlSpace(static_cast<char>(*c))) return false;
  }
  return true;
}

// The text of a scalar element: its text and CDATA children joined, comments and processing
// instructions left out. Any other child (an element, an unexpanded entity) makes it invalid.
std::optional<std::string> textOf(const xmlNode* element) {
  std::string text;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (child->content != nullptr) text += reinterpret_cast<const char*>(child->content);
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        return std::nullopt;
    }
  }
  return text;
}

// The element children of a container, in order. Between them only white space, comments and
// processing instructions may stand.
std::optional<std::vector<const xmlNode*>> elementsOf(const xmlNode* container) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* child = container->children; child != nullptr; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        elements.push_back(child);
        break;
      case XML_TEXT_NODE:
        if (!isBlank(child)) return std::nullopt;
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        return std::nullopt;
    }
  }
  return elements;
}

// Containers recurse once per level, bounded by kMaxDepth.
std::optional<Json> readValue(const xmlNode* element, int depth) {
  const std::string_view name = nameOf(element);
  if (name == "dict" || name == "array") {
    if (depth >= kMaxDepth) return std::nullopt;
    auto children = elementsOf(element);
    if (!children) return std::nullopt;
    if (name == "array") {
      Json array = Json::array();
      for (const xmlNode* child : *children) {
        auto value = readValue(child, depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return array;
    }
    Json dict = Json::object();
    for (size_t i = 0; i < children->size(); i += 2) {
      const xmlNode* key = (*children)[i];
      if (nameOf(key) != "key" || i + 1 == children->size()) return std::nullopt;
      auto keyText = textOf(key);
      auto value = nameOf((*children)[i + 1]) == "key" ? std::nullopt
                                                       : readValue((*children)[i + 1], depth + 1);
      if (!keyText || !value) return std::nullopt;
      dict[*keyText] = std::move(*value);  // a repeated key: the last one counts
    }
    return dict;
  }
  if (name == "true" || name == "false") {
    auto children = elementsOf(element);
    if (!children || !children->empty()) return std::nullopt;
    return Json(name == "true");
  }
  auto text = textOf(element);
  if (!text) return std::nullopt;
  if (name == "string" || name == "date") return Json(std::move(*text));
  if (name == "integer") return parseInteger(*text);
  if (name == "real") return parseReal(*text);
  if (name == "data") {
    // Base64 in a list may be spread over lines and indented.
    std::string packed;
    for (char c : *text) {
      if (!isXmlSpace(c)) packed.push_back(c);
    }
    auto bytes = base64Decode(packed);
    if (!bytes) return std::nullopt;
    return Json::binary(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  }
  return std::nullopt;
}

// Element depth while parsing: the parse stops as soon as it passes what any list may hold (the
// containers and the <plist> root), rather than building a huge tree to refuse afterwards.
struct ParseGuard {
  int depth = 0;
  bool refused = false;
};

// Ends the parse; what was built so far is not read.
void refuse(void* context) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseGuard*>(parser->_private)->refused = true;
  xmlStopParser(parser);
}

void startElementWithinDepth(void* context, const xmlChar* localName, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaultedCount, const xmlChar** attributes) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  auto* guard = static_cast<ParseGuard*>(parser->_private);
  if (++guard->depth > kMaxDepth + 1) {
    refuse(context);
    return;
  }
  xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces,
                        attributeCount, defaultedCount, attributes);
}

void endElementWithinDepth(void* context, const xmlChar* localName, const xmlChar* prefix,
                           const xmlChar* uri) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  --static_cast<ParseGuard*>(parser->_private)->depth;
  xmlSAX2EndElementNs(context, localName, prefix, uri);
}

// Stops the parse at the first entity declaration.
void refuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*,
                             xmlChar*) {
  refuse(context);
}

void refuseUnparsedEntity(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                          const xmlChar*) {
  refuse(context);
}

struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

std::optional<Json> readDocument(std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) return std::nullopt;
  ParseGuard guard;
  context->_private = &guard;
  context->sax->startElementNs = startElementWithinDepth;
  context->sax->endElementNs = endElementWithinDepth;
  context->sax->entityDecl = refuseEntityDeclaration;
  context->sax->unparsedEntityDecl = refuseUnparsedEntity;
  // Deep lists are allowed past libxml2's default element depth; the guard bounds them.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
  if (!doc || !context->wellFormed || guard.refused) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr) return std::nullopt;
  if (nameOf(root) != "plist") return readValue(root, 0);
  auto children = elementsOf(root);
  if (!children || children->size() != 1) return std::nullopt;
  return readValue(children->front(), 0);
}

// ---- Writing ----

// The text with what XML cannot carry replaced by U+FFFD (see the top of the file).
std::string xmlText(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  std::string out;
  out.reserve(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    const bool allowed = c >= 0 && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') &&
                         c != 0xFFFE && c != 0xFFFF;
    if (allowed) {
      out.append(text.data() + start, static_cast<size_t>(i - start));
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

// Reals in their shortest round-trip form; NaN and infinities in the words readers know.
std::string formatReal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
  return describeNumber(value);
}

const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

class Writer {
 public:
  Writer() : buffer_(xmlBufferCreate()), writer_(xmlNewTextWriterMemory(buffer_, 0)) {}
  ~Writer() {
    if (writer_ != nullptr) xmlFreeTextWriter(writer_);
    xmlBufferFree(buffer_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::string document(const Json& value) {
    xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr);
    xmlTextWriterStartElement(writer_, xml("plist"));
    xmlTextWriterWriteAttribute(writer_, xml("version"), xml("1.0"));
    xmlTextWriterWriteRaw(writer_, xml("\n"));
    writeValue(value);
    xmlTextWriterEndElement(writer_);
    xmlTextWriterEndDocument(writer_);
    xmlFreeTextWriter(writer_);  // flushes into the buffer
    writer_ = nullptr;
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<size_t>(xmlBufferLength(buffer_)));
  }

 private:
  struct Step {
    const Json* value = nullptr;       // a value to write, or
    bool closes = false;               // the end of the container opened at this indent
    const std::string* key = nullptr;  // the key written before the value, in a dict
    size_t indent = 0;
  };

  void indent(size_t level) {
    // Indentation is cosmetic; capping it keeps the output linear in size for values nested
    // deeper than any reader accepts.
    const std::string tabs(std::min(level, static_cast<size_t>(kMaxDepth)), '\t');
    if (!tabs.empty()) xmlTextWriterWriteRaw(writer_, xml(tabs.c_str()));
  }

  void newLine() { xmlTextWriterWriteRaw(writer_, xml("\n")); }

  void element(const char* name, const std::string& text) {
    xmlTextWriterStartElement(writer_, xml(name));
    xmlTextWriterWriteString(writer_, xml(text.c_str()));
    xmlTextWriterFullEndElement(writer_);
    newLine();
  }

  void empty(const char* name) {
    xmlTextWriterStartElement(writer_, xml(name));
    xmlTextWriterEndElement(writer_);
    newLine();
  }

  // Writes the value without recursion, so any nesting depth is safe.
  void writeValue(const Json& root) {
    std::vector<Step> steps{{&root, false, nullptr, 0}};
    while (!steps.empty()) {
      const Step step = steps.back();
      steps.pop_back();
      indent(step.indent);
      if (step.closes) {
        xmlTextWriterEndElement(writer_);
        newLine();
        continue;
      }
      if (step.key != nullptr) {
        element("key", xmlText(*step.key));
        indent(step.indent);
      }
      const Json& value = *step.value;
      switch (value.type()) {
        case Json::value_t::object: {
          if (value.empty()) {
            empty("dict");
            break;
          }
          xmlTextWriterStartElement(writer_, xml("dict"));
          newLine();
          steps.push_back({nullptr, true, nullptr, step.indent});
          std::vector<Step> children;
          for (auto it = value.begin(); it != value.end(); ++it) {
            children.push_back({&it.value(), false, &it.key(), step.indent + 1});
          }
          steps.insert(steps.end(), children.rbegin(), children.rend());
          break;
        }
        case Json::value_t::array: {
          if (value.empty()) {
            empty("array");
            break;
          }
          xmlTextWriterStartElement(writer_, xml("array"));
          newLine();
          steps.push_back({nullptr, true, nullptr, step.indent});
          for (auto it = value.rbegin(); it != value.rend(); ++it) {
            steps.push_back({&*it, false, nullptr, step.indent + 1});
          }
          break;
        }
        case Json::value_t::string:
          element("string", xmlText(value.get_ref<const std::string&>()));
          break;
        case Json::value_t::number_integer:
          element("integer", std::to_string(value.get<int64_t>()));
          break;
        case Json::value_t::number_unsigned:
          element("integer", std::to_string(value.get<uint64_t>()));
          break;
        case Json::value_t::number_float:
          element("real", formatReal(value.get<double>()));
          break;
        case Json::value_t::boolean:
          empty(value.get<bool>() ? "true" : "false");
          break;
        case Json::value_t::binary: {
          const auto& bytes = value.get_binary();
          element("data", base64Encode(std::string_view(
                              reinterpret_cast<const char*>(bytes.data()), bytes.size())));
          break;
        }
        case Json::value_t::null:
        case Json::value_t::discarded:
          element("string", "");  // no plist form: an empty text (see the top of the file)
          break;
      }
    }
  }

  xmlBufferPtr buffer_;
  xmlTextWriterPtr writer_;
};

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

constexpr std::string_view kBinarySignature = "bplist00";

}  // namespace

std::optional<Json> readXml(std::string_view text) {
  try {
    return readDocument(text);
  } catch (...) {
    // Out of memory on a huge document: treated as unreadable rather than thrown at the caller.
    return std::nullopt;
  }
}

std::string writeXml(const Json& value) { return Writer().document(value); }

std::optional<Json> readBinary(std::string_view bytes) {
  if (bytes.substr(0, kBinarySignature.size()) != kBinarySignature ||
      bytes.size() > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (root == nullptr) return std::nullopt;
  char* xmlForm = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xmlForm, &length);
  plist_free(root);
  if (xmlForm == nullptr) return std::nullopt;
  std::optional<Json> value = readXml(std::string_view(xmlForm, length));
  plist_to_xml_free(xmlForm);
  return value;
}

std::optional<Json> readFile(const std::filesystem::path& path) {
  auto bytes = base::readFile(path);
  if (!bytes) return std::nullopt;
  if (std::string_view(*bytes).substr(0, kBinarySignature.size()) == kBinarySignature) {
    return readBinary(*bytes);
  }
  return readXml(*bytes);
}

bool writeFile(const std::filesystem::path& path, const Json& value) {
  // Never replace a file with one that readFile would refuse.
  if (containerDepth(value) > kMaxDepth) return false;
  return writeFileAtomically(path, writeXml(value));
}

}  // namespace base::plist
