#include "db/Entity.h"

#include <algorithm>

namespace db {

const Attribute* Entity::attribute(std::string_view attributeName) const {
  const auto index = indexOf(attributeName);
  return index ? &attributes[*index] : nullptr;
}

std::optional<size_t> Entity::indexOf(std::string_view attributeName) const {
  for (size_t i = 0; i < attributes.size(); ++i) {
    if (attributes[i].name == attributeName) return i;
  }
  return std::nullopt;
}

bool Entity::isIndexed(std::string_view attributeName) const {
  return std::find(indexed.begin(), indexed.end(), attributeName) != indexed.end();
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

}  // namespace db
