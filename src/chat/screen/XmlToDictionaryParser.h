#pragma once
// Reads an XML text into a dictionary: the root element under its name, holding its
// attributes and its children's texts under their names (a child that has children of its
// own is read the same way). Bounded like every XML text from the network.

#include <string_view>

#include "base/Json.h"

class XmlToDictionaryParser {
 public:
  // {root name: {attribute: value, ..., child name: text or dictionary, ...}}; an empty
  // dictionary for text that does not parse. Where a name repeats, the first stays.
  static base::Json dictionaryForXMLString(std::string_view text);
};
