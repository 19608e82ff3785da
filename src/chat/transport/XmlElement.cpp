/*
 * Converts between XML text and a tree of XmlElement values. For reading, libxml2 builds its own
 * tree under replaced callbacks that stop the parse at a document type declaration or too deep a
 * nesting, and convert() then copies that tree, so nothing of libxml2 outlives parse(). Writing
 * walks the values recursively and appends to one string. Lookups by name are linear and take the
 * first match in order.
 */
#include "chat/transport/XmlElement.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

namespace {

// ---- parsing ----

struct ParseGuard {
  // The most elements that may be open at once, root included: with 2, a root and its children
  // pass and a grandchild is rejected.
  int maxDepth = 0;
  bool rejected = false;
  // The library's own handler, which builds the tree; startElementBounded passes each accepted
  // element on to it.
  startElementNsSAX2Func startElement = nullptr;
};

// The callbacks receive the parser context as their user data, and parse() leaves its guard in
// that context's _private.
ParseGuard& guardOf(void* context) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  return *static_cast<ParseGuard*>(ctxt->_private);
}

// A document type declaration could declare entities; none is accepted, and the parse stops
// before its internal subset is read.
void rejectDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  guardOf(context).rejected = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Stands in front of the tree builder to limit nesting. The limit also bounds the recursion of
// convert(), which goes one call deeper for each level.
void startElementBounded(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                         int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                         const xmlChar** attributes) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  ParseGuard& guard = guardOf(context);
  // nameNr counts the open ancestors; this element is not pushed yet.
  if (ctxt->nameNr >= guard.maxDepth) {
    guard.rejected = true;
    xmlStopParser(ctxt);
    return;
  }
  guard.startElement(context, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                     attributes);
}

void ignoreError(void*, xmlErrorPtr) {}

std::string asString(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// An element in a default namespace has a namespace without a prefix, so it keeps its plain name;
// otherwise the prefix is put back as it was written.
std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
  if (ns && ns->prefix) {
    return asString(ns->prefix) + ':' + asString(name);
  }
  return asString(name);
}

bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

XmlElement convert(const xmlNode* node) {
  XmlElement element(qualifiedName(node->ns, node->name));
  // libxml2 keeps namespace declarations apart from the attributes. They are stored here as
  // ordinary attributes, which is what lets findChild() compare "xmlns" and writeTo() write them
  // out again.
  for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
    element.setAttribute(ns->prefix ? "xmlns:" + asString(ns->prefix) : std::string("xmlns"), asString(ns->href));
  }
  for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
    std::string value;
    // The value is a list of nodes and may come in several pieces, so the text pieces are joined.
    for (const xmlNode* part = attr->children; part; part = part->next) {
      if (part->type == XML_TEXT_NODE && part->content) {
        value += reinterpret_cast<const char*>(part->content);
      }
    }
    element.setAttribute(qualifiedName(attr->ns, attr->name), std::move(value));
  }
  // All direct text is gathered into one string, so its place among the children is lost: "a", a
  // child, then "c" becomes the text "ac" and one child.
  std::string text;
  for (const xmlNode* child = node->children; child; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        element.addChild(convert(child));
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (child->content) {
          text += reinterpret_cast<const char*>(child->content);
        }
        break;
      default:  // comments, processing instructions
        break;
    }
  }
  // White space between child elements is layout, not text.
  if (!element.children().empty() && isBlank(text)) {
    // An element without children keeps its blanks, so a body of a single space stays a space.
    text.clear();
  }
  element.setText(std::move(text));
  return element;
}

void initLibxml() {
  // The library's global set-up has to run once, even when several threads parse their first text
  // together.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// ---- writing ----

void escapeInto(std::string& out, std::string_view text, bool attribute) {
  // A parser turns a bare carriage return into a line feed, and line feeds and tabs inside
  // attribute values into spaces. Writing them as character references lets them survive being
  // read back. In element text, quotes, line feeds and tabs need no such care and go out
  // unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      case '\r': out += "&#13;"; break;
      case '\n':
        if (attribute) {
          out += "&#10;";
        } else {
          out += c;
        }
        break;
      case '\t':
        if (attribute) {
          out += "&#9;";
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
}

}  // namespace

XmlElement::XmlElement(std::string name, std::string_view xmlns) : name_(std::move(name)) {
  setAttribute("xmlns", std::string(xmlns));
}

// Gives an element only for a complete, well-formed document within the limits; every other input
// gives nothing, with no partial result.
std::optional<XmlElement> XmlElement::parse(std::string_view text, const XmlParseLimits& limits) {
  // The parser takes the length as an int, so the size must fit one whatever maxBytes allows.
  if (text.empty() || text.size() > limits.maxBytes || text.size() > size_t(INT32_MAX)) {
    return std::nullopt;
  }
  initLibxml();
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(
      xmlCreateMemoryParserCtxt(text.data(), int(text.size())), &xmlFreeParserCtxt);
  if (!ctxt || !ctxt->sax) {
    return std::nullopt;
  }
  // No network, no external subset, no entity substitution beyond the five predefined ones and
  // character references; quiet.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ParseGuard guard;
  guard.maxDepth = limits.maxDepth;
  // Must be read before the slot is replaced below; read afterwards, startElementBounded would
  // call itself without end.
  guard.startElement = ctxt->sax->startElementNs ? ctxt->sax->startElementNs : xmlSAX2StartElementNs;
  ctxt->_private = &guard;
  ctxt->sax->internalSubset = rejectDoctype;
  ctxt->sax->externalSubset = nullptr;
  ctxt->sax->entityDecl = nullptr;
  ctxt->sax->startElementNs = startElementBounded;
  ctxt->sax->serror = ignoreError;

  xmlParseDocument(ctxt.get());
  // Freeing the parser context does not free the document, so it gets an owner of its own here,
  // and the context's pointer is cleared.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(ctxt->myDoc, &xmlFreeDoc);
  ctxt->myDoc = nullptr;
  // A failed parse can still leave a partial tree, so having a document is not enough. The
  // namespace check turns away names whose prefix was never declared.
  if (guard.rejected || !ctxt->wellFormed || !ctxt->nsWellFormed || !doc || doc->intSubset || doc->extSubset) {
    return std::nullopt;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) {
    return std::nullopt;
  }
  return convert(root);
}

// Null means absent, which a caller can tell from a present but empty value; attribute() below
// gives the empty string for both.
const std::string* XmlElement::findAttribute(std::string_view name) const {
  for (const auto& [key, value] : attributes_) {
    if (key == name) {
      return &value;
    }
  }
  return nullptr;
}

std::string XmlElement::attribute(std::string_view name) const {
  const std::string* value = findAttribute(name);
  return value ? *value : std::string();
}

// Replacing keeps the attribute's position, and a new name goes to the end, so names stay unique
// and the written order is stable.
void XmlElement::setAttribute(std::string_view name, std::string value) {
  for (auto& [key, current] : attributes_) {
    if (key == name) {
      current = std::move(value);
      return;
    }
  }
  attributes_.emplace_back(std::string(name), std::move(value));
}

void XmlElement::removeAttribute(std::string_view name) {
  std::erase_if(attributes_, [&](const Attribute& attribute) { return attribute.first == name; });
}

XmlElement& XmlElement::addChild(XmlElement child) {
  return children_.emplace_back(std::move(child));
}

const XmlElement* XmlElement::findChild(std::string_view name) const {
  for (const XmlElement& child : children_) {
    if (child.name_ == name) {
      return &child;
    }
  }
  return nullptr;
}

// Casting const away is sound here because this overload runs only on a non-const element.
XmlElement* XmlElement::findChild(std::string_view name) {
  return const_cast<XmlElement*>(std::as_const(*this).findChild(name));
}

// Compares only the declaration on the child itself, not one inherited from a parent. A child
// without a declaration matches only when the xmlns asked for is empty.
const XmlElement* XmlElement::findChild(std::string_view name, std::string_view xmlns) const {
  for (const XmlElement& child : children_) {
    if (child.name_ == name) {
      const std::string* declared = child.findAttribute("xmlns");
      if (declared ? *declared == xmlns : xmlns.empty()) {
        return &child;
      }
    }
  }
  return nullptr;
}

// The pointers lead into this element's own children, not to copies, so they must not outlive it.
std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view name) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : children_) {
    if (child.name_ == name) {
      found.push_back(&child);
    }
  }
  return found;
}

std::string XmlElement::childText(std::string_view name) const {
  const XmlElement* child = findChild(name);
  return child ? child->text_ : std::string();
}

// Changes the first child of that name, leaving its attributes and children alone, or appends a
// new one.
void XmlElement::setChildText(std::string_view name, std::string text) {
  if (XmlElement* child = findChild(name)) {
    child->text_ = std::move(text);
    return;
  }
  addChild(XmlElement(std::string(name))).text_ = std::move(text);
}

void XmlElement::removeChildren(std::string_view name) {
  std::erase_if(children_, [&](const XmlElement& child) { return child.name_ == name; });
}

std::string XmlElement::compactString() const {
  std::string out;
  writeTo(out);
  return out;
}

// Appends to what the caller already has in the string. Text goes before all children, and an
// element with neither is written in the short, self-closing form.
void XmlElement::writeTo(std::string& out) const {
  out += '<';
  out += name_;
  // Only values and text are escaped; element and attribute names go out as they are and must
  // already be valid XML names.
  for (const auto& [key, value] : attributes_) {
    out += ' ';
    out += key;
    out += "=\"";
    escapeInto(out, value, true);
    out += '"';
  }
  if (text_.empty() && children_.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  escapeInto(out, text_, false);
  for (const XmlElement& child : children_) {
    child.writeTo(out);
  }
  out += "</";
  out += name_;
  out += '>';
}
