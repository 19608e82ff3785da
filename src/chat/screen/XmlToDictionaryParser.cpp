/*
 * Turns parsed XML into nested JSON objects by walking the element tree recursively, taking
 * attributes before children at each level.
 */
#include "chat/screen/XmlToDictionaryParser.h"

#include "chat/transport/XmlElement.h"

namespace {

base::Json dictionaryOf(const XmlElement& element) {
  base::Json dictionary = base::Json::object();
  for (const auto& [name, value] : element.attributes()) {
    if (!dictionary.contains(name)) dictionary[name] = value;
  }
  for (const XmlElement& child : element.children()) {
    // Attributes are already stored, so a child named like one is dropped: attribute id 1 wins
    // over a child id holding 2.
    if (dictionary.contains(child.name())) continue;
    dictionary[child.name()] = child.children().empty() ? base::Json(child.text())
                                                        : dictionaryOf(child);
  }
  return dictionary;
}

}  // namespace

base::Json XmlToDictionaryParser::dictionaryForXMLString(std::string_view text) {
  const auto element = XmlElement::parse(text);
  if (!element) return base::Json::object();
  return base::Json{{element->name(), dictionaryOf(*element)}};
}
