#include "db/Entity.h"

#include <algorithm>

namespace db {

const Attribute* Entity::attribute(std::string_view attributeName) const {
  const auto index = indexOf(attributeName);
  return index ? &attributes[*index] : nullptr;
}

std::optional<size_t> Entity::indexOf(std::string_view attributeName) const {
  // Lengths first: a row read in place looks up every field it hands on by name, and most
  // names differ in length from the one asked for.
  for (size_t i = 0; i < attributes.size(); ++i) {
    const std::string& name = attributes[i].name;
    if (name.size() == attributeName.size() &&
        std::char_traits<char>::compare(name.data(), attributeName.data(), name.size()) == 0) {
      return i;
    }
  }
  return std::nullopt;
}

const Index* Entity::index(std::string_view indexName) const {
  auto found = std::find_if(indexes.begin(), indexes.end(),
                            [&](const Index& index) { return index.name == indexName; });
  return found == indexes.end() ? nullptr : &*found;
}

std::string_view columnType(Type type) {
  switch (type) {
    case Type::Text: return "TEXT";
    case Type::Integer:
    case Type::Boolean: return "INTEGER";
    case Type::Double:
    case Type::Date: return "REAL";
  }
  return "TEXT";
}

std::string foldedColumn(std::string_view attributeName) {
  return "_folded_" + std::string(attributeName);
}

}  // namespace db
