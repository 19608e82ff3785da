#pragma once
// Which records a fetch, count or delete addresses: comparisons of one attribute with a value,
// joined with && and ||. Values are always bound to the statement, never written into SQL.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

namespace db {

struct PredicateNode;

class Predicate {
 public:
  // Every record.
  static Predicate all();
  // attribute == value. With ignoreCase, text compares by its folded form (base::foldCase on
  // both sides); numbers, dates and bools have no case and compare as numbers. A null value
  // matches records where the attribute is unset.
  static Predicate equals(std::string attribute, base::Json value, bool ignoreCase = false);
  // The negation of equals: it also matches records where the attribute is unset.
  static Predicate notEquals(std::string attribute, base::Json value, bool ignoreCase = false);
  // attribute equals one of the values, compared as equals compares them (null values match
  // nothing here; no values: no record). One statement for any number of values, so that a look-up
  // of many keys is one query.
  static Predicate oneOf(std::string attribute, std::vector<base::Json> values,
                         bool ignoreCase = false);
  // Orderings. On a number or date attribute a text value compares as the number it spells
  // ("57"); an unset attribute never matches.
  static Predicate less(std::string attribute, base::Json value);
  static Predicate lessOrEqual(std::string attribute, base::Json value);
  static Predicate greater(std::string attribute, base::Json value);
  static Predicate greaterOrEqual(std::string attribute, base::Json value);

  bool isAll() const { return node_ == nullptr; }

  // Both sides are kept as groups: (a || b) && c means what it says.
  friend Predicate operator&&(const Predicate& left, const Predicate& right);
  friend Predicate operator||(const Predicate& left, const Predicate& right);

 private:
  friend class SqlWriter;
  Predicate() = default;
  explicit Predicate(std::shared_ptr<const PredicateNode> node) : node_(std::move(node)) {}

  std::shared_ptr<const PredicateNode> node_;  // nullptr: every record
};

}  // namespace db
