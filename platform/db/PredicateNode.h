#pragma once
// The tree behind a Predicate: a comparison of one attribute with a value, a test of one
// attribute against a list of values (the value is then an array), or two sub-trees joined with
// AND or OR. Read by the SQL writer.

#include <memory>
#include <string>

#include "base/Json.h"

namespace db {

struct PredicateNode {
  enum class Kind { Compare, OneOf, And, Or };
  enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

  Kind kind = Kind::Compare;
  std::string attribute;
  Operator op = Operator::Equal;
  base::Json value;
  bool ignoreCase = false;
  std::shared_ptr<const PredicateNode> left;
  std::shared_ptr<const PredicateNode> right;
};

}  // namespace db
