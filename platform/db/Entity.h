#pragma once
// The declaration of one kind of record: its name (the table), its typed attributes (the
// columns) and the attributes to index. Built in one expression and handed to a Model.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class Type { Text, Integer, Double, Boolean, Date };

struct Attribute {
  std::string name;
  Type type = Type::Text;
};

struct Entity {
  std::string name;
  std::vector<Attribute> attributes;
  // Attributes to index. Text attributes also get an index of their folded value, so that
  // comparisons ignoring case find rows without a scan.
  std::vector<std::string> indexed;

  // The attribute of that exact name, or nullptr.
  const Attribute* attribute(std::string_view attributeName) const;
  std::optional<size_t> indexOf(std::string_view attributeName) const;
  bool isIndexed(std::string_view attributeName) const;
};

// "TEXT", "INTEGER", ...: the column type that gives a column of this type its SQLite affinity.
std::string_view columnType(Type type);

}  // namespace db
