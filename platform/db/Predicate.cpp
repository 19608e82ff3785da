/*
 * Builds the condition trees that a Predicate carries. The named functions make a single leaf, and
 * && and || put two existing trees under a new node. Nodes are const once handed out, so
 * predicates share sub-trees instead of copying them, and combining two leaves both operands
 * usable. The match-everything predicate has no node at all, which the operators must handle
 * before joining. Attribute names and value types are not checked here.
 */
#include "db/Predicate.h"

#include "db/PredicateNode.h"

namespace db {

namespace {

// The node is filled while still mutable and becomes const on return; left and right stay null in
// a leaf.
std::shared_ptr<const PredicateNode> comparison(std::string attribute, PredicateNode::Operator op,
                                                base::Json value, bool ignoreCase) {
  auto node = std::make_shared<PredicateNode>();
  node->kind = PredicateNode::Kind::Compare;
  node->attribute = std::move(attribute);
  node->op = op;
  node->value = std::move(value);
  node->ignoreCase = ignoreCase;
  return node;
}

std::shared_ptr<const PredicateNode> joined(PredicateNode::Kind kind,
                                            std::shared_ptr<const PredicateNode> left,
                                            std::shared_ptr<const PredicateNode> right) {
  auto node = std::make_shared<PredicateNode>();
  node->kind = kind;
  node->left = std::move(left);
  node->right = std::move(right);
  return node;
}

}  // namespace

// The default constructor leaves node_ null, which is what isAll() tests.
Predicate Predicate::all() { return Predicate(); }

Predicate Predicate::equals(std::string attribute, base::Json value, bool ignoreCase) {
  return Predicate(comparison(std::move(attribute), PredicateNode::Operator::Equal,
                              std::move(value), ignoreCase));
}

Predicate Predicate::notEquals(std::string attribute, base::Json value, bool ignoreCase) {
  return Predicate(comparison(std::move(attribute), PredicateNode::Operator::NotEqual,
                              std::move(value), ignoreCase));
}

Predicate Predicate::oneOf(std::string attribute, std::vector<base::Json> values,
                           bool ignoreCase) {
  auto node = std::make_shared<PredicateNode>();
  node->kind = PredicateNode::Kind::OneOf;
  node->attribute = std::move(attribute);
  // Starting from an array keeps an empty list an empty array instead of a null value; {"a", "b"}
  // becomes ["a", "b"].
  node->value = base::Json::array();
  for (auto& value : values) node->value.push_back(std::move(value));
  node->ignoreCase = ignoreCase;
  return Predicate(std::move(node));
}

// The four orderings take no ignoreCase and store false.
Predicate Predicate::less(std::string attribute, base::Json value) {
  return Predicate(
      comparison(std::move(attribute), PredicateNode::Operator::Less, std::move(value), false));
}

Predicate Predicate::lessOrEqual(std::string attribute, base::Json value) {
  return Predicate(comparison(std::move(attribute), PredicateNode::Operator::LessOrEqual,
                              std::move(value), false));
}

Predicate Predicate::greater(std::string attribute, base::Json value) {
  return Predicate(
      comparison(std::move(attribute), PredicateNode::Operator::Greater, std::move(value), false));
}

Predicate Predicate::greaterOrEqual(std::string attribute, base::Json value) {
  return Predicate(comparison(std::move(attribute), PredicateNode::Operator::GreaterOrEqual,
                              std::move(value), false));
}

// Every record narrowed by a condition is that condition, so the other side is returned with no
// new node. Being overloaded, && and || evaluate both operands, without the short circuit of the
// built-in ones.
Predicate operator&&(const Predicate& left, const Predicate& right) {
  if (left.isAll()) return right;
  if (right.isAll()) return left;
  return Predicate(joined(PredicateNode::Kind::And, left.node_, right.node_));
}

// Here a match-everything side swallows the other. A loop that gathers alternatives with || must
// therefore start from its first condition: started from all(), it would stay at every record.
Predicate operator||(const Predicate& left, const Predicate& right) {
  if (left.isAll() || right.isAll()) return Predicate::all();
  return Predicate(joined(PredicateNode::Kind::Or, left.node_, right.node_));
}

}  // namespace db
