#pragma once
// The declaration of one kind of record: its name (the table), its typed attributes (the
// columns) and the indexes its look-ups need. Built in one expression and handed to a Model.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

enum class Type { Text, Integer, Double, Boolean, Date };

struct Attribute {
  std::string name;
  Type type = Type::Text;
  // Text that comparisons ignoring case address. The row keeps the folded text (base::foldCase)
  // in a column of its own, written with the value, so such a comparison is a plain comparison
  // of that column with a value folded once, and an index can serve it. Comparisons ignoring case
  // of any other text attribute are refused.
  bool caseBlind = false;
};

// An index for a look-up: the attributes it narrows by, in order, then, where the look-up sorts,
// the attribute it sorts by. A case-blind attribute is indexed by its folded text (which also
// narrows an exact comparison of it); any other by its value, which serves sorting as well.
struct Index {
  Index() = default;
  // An index of one attribute, named after it; implicit, so that {"userId", "nameIndex"}
  // declares two such indexes.
  Index(const char* attribute) : name(attribute), attributes{attribute} {}
  Index(std::string name, std::vector<std::string> attributes)
      : name(std::move(name)), attributes(std::move(attributes)) {}
  // `lastDescending`: the last attribute is kept in descending order, for a list read that way
  // (newest first): the index then gives its rows in the list's order, ties in the order they
  // were made, and nothing is sorted.
  Index(std::string name, std::vector<std::string> attributes, bool lastDescending)
      : name(std::move(name)), attributes(std::move(attributes)), lastDescending(lastDescending) {}
  // `onlyWhereSet`: a row whose first attribute is unset is left out of the index. A look-up by
  // that attribute's value never finds such a row, so the index serves the same look-ups, and a
  // row written without the attribute (a received message names no receiver) costs it nothing.
  Index(std::string name, std::vector<std::string> attributes, bool lastDescending,
        bool onlyWhereSet)
      : name(std::move(name)),
        attributes(std::move(attributes)),
        lastDescending(lastDescending),
        onlyWhereSet(onlyWhereSet) {}

  std::string name;  // unique within its entity
  std::vector<std::string> attributes;
  bool lastDescending = false;
  bool onlyWhereSet = false;

  bool operator==(const Index&) const = default;
};

struct Entity {
  std::string name;
  std::vector<Attribute> attributes;
  std::vector<Index> indexes;

  // The attribute of that exact name, or nullptr.
  const Attribute* attribute(std::string_view attributeName) const;
  std::optional<size_t> indexOf(std::string_view attributeName) const;
  const Index* index(std::string_view indexName) const;
};

// "TEXT", "INTEGER", ...: the column type that gives a column of this type its SQLite affinity.
std::string_view columnType(Type type);

// The column that keeps the folded text of a case-blind attribute.
std::string foldedColumn(std::string_view attributeName);

}  // namespace db
