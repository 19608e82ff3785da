#pragma once
// An XML element as a value: name, attributes in insertion order, child elements and text.
// Parses text from the network with bounded size and depth and writes the compact form.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Bounds for text from outside. A document beyond them is rejected.
struct XmlParseLimits {
  size_t maxBytes = 1024 * 1024;
  int maxDepth = 64;
};

class XmlElement {
 public:
  using Attribute = std::pair<std::string, std::string>;

  XmlElement() = default;
  explicit XmlElement(std::string name) : name_(std::move(name)) {}
  // An element that declares `xmlns` as its default namespace (its first attribute).
  XmlElement(std::string name, std::string_view xmlns);

  // One element from its text. Nothing for text that is not well-formed, that has a document
  // type declaration (so no entity can be declared or expanded), that refers to an undeclared
  // entity, or that exceeds `limits`. Comments and processing instructions are skipped.
  // Namespace declarations become "xmlns" / "xmlns:p" attributes ahead of the others; prefixed
  // names keep their prefix.
  static std::optional<XmlElement> parse(std::string_view text, const XmlParseLimits& limits = {});

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The default namespace the element itself declares; empty when none.
  std::string xmlns() const { return attribute("xmlns"); }

  const std::vector<Attribute>& attributes() const { return attributes_; }
  bool hasAttribute(std::string_view name) const { return findAttribute(name) != nullptr; }
  // Nullptr when absent.
  const std::string* findAttribute(std::string_view name) const;
  // The value, or the empty text when absent.
  std::string attribute(std::string_view name) const;
  // Replaces the value in place, keeping the attribute's position; a new one goes last.
  void setAttribute(std::string_view name, std::string value);
  void removeAttribute(std::string_view name);
  // Makes room for that many attributes in all, for an element built with a known set of them.
  void reserveAttributes(size_t count) { attributes_.reserve(count); }

  // The text directly inside the element (its text nodes joined).
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  const std::vector<XmlElement>& children() const { return children_; }
  std::vector<XmlElement>& children() { return children_; }
  // Appends and returns the stored child.
  XmlElement& addChild(XmlElement child);
  // The first child of that name (and, when given, that declared default namespace).
  const XmlElement* findChild(std::string_view name) const;
  XmlElement* findChild(std::string_view name);
  const XmlElement* findChild(std::string_view name, std::string_view xmlns) const;
  std::vector<const XmlElement*> childrenNamed(std::string_view name) const;
  // The first such child's text; the empty text when there is no such child.
  std::string childText(std::string_view name) const;
  // Sets the text of the first such child, appending the child when missing.
  void setChildText(std::string_view name, std::string text);
  // Removes every child of that name.
  void removeChildren(std::string_view name);

  // Compact form, no white space added: <name a="1">text<child/></name>, attributes in order,
  // text before the children. Text and values are escaped (&, <, >, ", and line breaks, tabs
  // and carriage returns in values).
  std::string compactString() const;

  bool operator==(const XmlElement&) const = default;

 private:
  void writeTo(std::string& out) const;

  std::string name_;
  std::vector<Attribute> attributes_;
  std::vector<XmlElement> children_;
  std::string text_;
};
