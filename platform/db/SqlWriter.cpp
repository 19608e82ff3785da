#include "db/SqlWriter.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "db/Entity.h"
#include "db/PredicateNode.h"
#include "db/Statement.h"
#include "base/Text.h"
#include "db/Values.h"

namespace db {

// The text of a statement being written, or nothing when only its values are wanted: the text of
// a select's shape is written once and kept (Store::selectStatement), later selects of that
// shape only gather their values, by the same steps.
struct SqlText {
  std::string* out = nullptr;

  SqlText& operator+=(std::string_view text) {
    if (out) *out += text;
    return *this;
  }
  SqlText& operator+=(char c) {
    if (out) *out += c;
    return *this;
  }
};

namespace {

// The key column; a rowid alias, so rowids stay stable through VACUUM, and never reused.
constexpr std::string_view kKeyColumn = "_pk";

std::string_view operatorText(PredicateNode::Operator op) {
  switch (op) {
    case PredicateNode::Operator::Equal: return "=";
    case PredicateNode::Operator::NotEqual: return "IS NOT";
    case PredicateNode::Operator::Less: return "<";
    case PredicateNode::Operator::LessOrEqual: return "<=";
    case PredicateNode::Operator::Greater: return ">";
    case PredicateNode::Operator::GreaterOrEqual: return ">=";
  }
  return "=";
}

// The identifier, quoted as SqlWriter::quote() quotes it, at the end of `out`: statements are
// written for every read and write, and a string made per name would cost more than the rest.
void appendQuotedName(std::string& out, std::string_view prefix, std::string_view identifier) {
  out += '"';
  out += prefix;
  if (identifier.find('"') == std::string_view::npos) {
    out += identifier;
  } else {
    for (char c : identifier) {
      if (c == '"') out += '"';
      out += c;
    }
  }
  out += '"';
}

void appendQuoted(std::string& out, std::string_view identifier) {
  appendQuotedName(out, {}, identifier);
}

// The folded column of a case-blind attribute (foldedColumn()), quoted, at the end of `out`.
void appendQuotedFolded(std::string& out, std::string_view attributeName) {
  appendQuotedName(out, "_folded_", attributeName);
}

void appendQuoted(SqlText& out, std::string_view identifier) {
  if (out.out) appendQuoted(*out.out, identifier);
}

void appendQuotedFolded(SqlText& out, std::string_view attributeName) {
  if (out.out) appendQuotedFolded(*out.out, attributeName);
}

// ", <attribute>, ..." of the attributes at `columns` (null: all of them), at the end of `out`.
// `table`: the name the columns are qualified with, if any.
void appendColumns(std::string& out, const Entity& entity, const std::vector<size_t>* columns,
                   std::string_view table = {}) {
  const auto append = [&](const std::string& name) {
    out += ", ";
    out += table;
    appendQuoted(out, name);
  };
  if (columns == nullptr) {
    for (const Attribute& attribute : entity.attributes) append(attribute.name);
  } else {
    for (const size_t position : *columns) append(entity.attributes.at(position).name);
  }
}

// The comparisons of an AND of equalities (a lone one counts), or false for any other shape.
bool equalities(const PredicateNode& node, std::vector<const PredicateNode*>& out) {
  if (node.kind == PredicateNode::Kind::And)
    return equalities(*node.left, out) && equalities(*node.right, out);
  if (node.kind != PredicateNode::Kind::Compare || node.op != PredicateNode::Operator::Equal ||
      node.value.is_null())
    return false;
  out.push_back(&node);
  return true;
}

// The branches of an OR, flattened.
void branches(const std::shared_ptr<const PredicateNode>& node,
              std::vector<std::shared_ptr<const PredicateNode>>& out) {
  if (node->kind == PredicateNode::Kind::Or) {
    branches(node->left, out);
    branches(node->right, out);
  } else {
    out.push_back(node);
  }
}

// Whether a declared index narrows by exactly the branch's attributes and then holds its rows in
// the order of the sort key (ties in the order they were made, as the rowid orders them).
bool servedInOrder(const Entity& entity, const PredicateNode& branch, const SortDescriptor& key) {
  std::vector<const PredicateNode*> compared;
  if (!equalities(branch, compared)) return false;
  for (const Index& index : entity.indexes) {
    if (index.attributes.size() != compared.size() + 1 || index.attributes.back() != key.attribute ||
        index.lastDescending == key.ascending)
      continue;
    const auto narrowing = [&](const std::string& attribute) {
      return std::any_of(compared.begin(), compared.end(),
                         [&](const PredicateNode* node) { return node->attribute == attribute; });
    };
    if (std::all_of(index.attributes.begin(), index.attributes.end() - 1, narrowing)) return true;
  }
  return false;
}

}  // namespace

std::string SqlWriter::quote(std::string_view identifier) {
  std::string quoted;
  quoted.reserve(identifier.size() + 2);
  appendQuoted(quoted, identifier);
  return quoted;
}

bool SqlWriter::oneOf(const Entity& entity, const PredicateNode& node, SqlText& sql,
                      std::vector<base::Json>& values, std::string* error) {
  const Attribute* attribute = entity.attribute(node.attribute);
  if (attribute == nullptr) {
    if (error) *error = fmt::format("{} has no attribute \"{}\"", entity.name, node.attribute);
    return false;
  }
  const bool folded = node.ignoreCase && attribute->type == Type::Text;
  if (folded && !attribute->caseBlind) {
    if (error) {
      *error = fmt::format("{}.{} is not declared case-blind: it cannot be compared ignoring case",
                           entity.name, attribute->name);
    }
    return false;
  }
  // The list goes in as one JSON array whose elements SQLite reads back (json_each), so that the
  // statement is the same whatever the number of values.
  std::vector<base::Json> exact;
  std::vector<base::Json> foldedValues;
  exact.reserve(node.value.size());
  if (attribute->caseBlind) foldedValues.reserve(node.value.size());
  for (const base::Json& each : node.value) {
    if (each.is_null()) continue;
    base::Json value = values::coerce(attribute->type, each);
    if (value.is_null()) continue;
    if (attribute->caseBlind) foldedValues.push_back(values::folded(value));
    exact.push_back(std::move(value));
  }
  // A single value is an equality, which needs neither the list's JSON text nor its table: a
  // look-up of one id is the common case (a message stored alone).
  const bool single = exact.size() == 1;
  const auto in = [&](bool foldedColumn, std::vector<base::Json>& list) {
    if (foldedColumn) {
      appendQuotedFolded(sql, attribute->name);
    } else {
      appendQuoted(sql, attribute->name);
    }
    if (single) {
      sql += " = ?";
      values.push_back(std::move(list.front()));
      return;
    }
    sql += " IN (SELECT value FROM json_each(?))";
    values.push_back(
        base::Json(std::move(list)).dump(-1, ' ', false, base::Json::error_handler_t::replace));
  };
  if (folded) {
    in(true, foldedValues);
  } else if (attribute->caseBlind) {
    // As for an exact equality: the folded column narrows through its index first.
    sql += '(';
    in(true, foldedValues);
    sql += " AND ";
    in(false, exact);
    sql += ')';
  } else {
    in(false, exact);
  }
  return true;
}

bool SqlWriter::condition(const Entity& entity, const PredicateNode& node, SqlText& sql,
                          std::vector<base::Json>& values, std::string* error) {
  if (node.kind == PredicateNode::Kind::OneOf) return oneOf(entity, node, sql, values, error);
  if (node.kind != PredicateNode::Kind::Compare) {
    sql += '(';
    if (!condition(entity, *node.left, sql, values, error)) return false;
    sql += node.kind == PredicateNode::Kind::And ? " AND " : " OR ";
    if (!condition(entity, *node.right, sql, values, error)) return false;
    sql += ')';
    return true;
  }
  const Attribute* attribute = entity.attribute(node.attribute);
  if (attribute == nullptr) {
    if (error) *error = fmt::format("{} has no attribute \"{}\"", entity.name, node.attribute);
    return false;
  }
  if (node.value.is_null()) {
    switch (node.op) {
      case PredicateNode::Operator::Equal:
        appendQuoted(sql, attribute->name);
        sql += " IS NULL";
        break;
      case PredicateNode::Operator::NotEqual:
        appendQuoted(sql, attribute->name);
        sql += " IS NOT NULL";
        break;
      default: sql += "0"; break;  // an ordering against nothing holds for no record
    }
    return true;
  }
  base::Json value = values::coerce(attribute->type, node.value);
  if (node.ignoreCase && attribute->type == Type::Text) {
    if (!attribute->caseBlind) {
      if (error) {
        *error = fmt::format("{}.{} is not declared case-blind: it cannot be compared ignoring case",
                             entity.name, attribute->name);
      }
      return false;
    }
    appendQuotedFolded(sql, attribute->name);
    sql += ' ';
    sql += operatorText(node.op);
    sql += " ?";
    values.push_back(values::folded(value));
    return true;
  }
  if (attribute->caseBlind && node.op == PredicateNode::Operator::Equal) {
    // Equal text has equal folded text: comparing that first lets the folded column's index
    // narrow an exact comparison too.
    sql += '(';
    appendQuotedFolded(sql, attribute->name);
    sql += " = ? AND ";
    appendQuoted(sql, attribute->name);
    sql += " = ?)";
    values.push_back(values::folded(value));
    values.push_back(std::move(value));
    return true;
  }
  appendQuoted(sql, attribute->name);
  sql += ' ';
  sql += operatorText(node.op);
  sql += " ?";
  values.push_back(std::move(value));
  return true;
}

bool SqlWriter::where(const Entity& entity, const Predicate& predicate, SqlText& sql,
                      std::vector<base::Json>& values, std::string* error) {
  if (predicate.node_ == nullptr) return true;
  sql += " WHERE ";
  return condition(entity, *predicate.node_, sql, values, error);
}

bool SqlWriter::mergedPage(const Entity& entity, const FetchRequest& request, SqlText& sql,
                           std::vector<base::Json>& values, std::string* error,
                           const std::vector<size_t>* columns) {
  if (request.limit <= 0 || request.sort.size() != 1 || request.predicate.node_ == nullptr ||
      request.predicate.node_->kind != PredicateNode::Kind::Or)
    return false;
  const SortDescriptor& key = request.sort.front();
  const Attribute* sorted = entity.attribute(key.attribute);
  if (sorted == nullptr) return false;
  std::vector<std::shared_ptr<const PredicateNode>> parts;
  branches(request.predicate.node_, parts);
  for (const auto& part : parts) {
    if (!servedInOrder(entity, *part, key)) return false;
  }
  const bool writing = sql.out != nullptr;
  std::string table;
  std::string column;
  const std::string_view direction = key.ascending ? " ASC" : " DESC";
  if (writing) {
    table = quote(entity.name);
    column = quote(sorted->name);
  }
  const int64_t offset = std::max<int64_t>(request.offset, 0);
  std::string written;
  SqlText text{writing ? &written : nullptr};
  // The page's ids come out of the merge in the page's order, and the rows are read by id in
  // that order (the ids' side of the join comes first): the rows need no sort of their own.
  if (writing) {
    written = "SELECT _row.rowid";
    appendColumns(written, entity, columns, "_row.");
  }
  text += " FROM (";
  std::vector<base::Json> bound;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Each range is read from its index alone, in the index's order, which is the order of the
    // compound's ORDER BY: the ranges are merged as they are read, without a sort of either, and
    // read only as far as the page's end. UNION keeps a row that two of them hold once. (A range
    // wrapped in a subquery of its own would lose its order to the merge, which then sorts it.)
    if (i > 0) text += " UNION ";
    text += "SELECT rowid AS _id, ";
    text += column;
    text += " AS _key FROM ";
    text += table;
    text += " WHERE ";
    if (!condition(entity, *parts[i], text, bound, error)) return false;
  }
  text += " ORDER BY _key";
  text += direction;
  text += ", _id ASC LIMIT ? OFFSET ?) CROSS JOIN ";
  text += table;
  text += " AS _row ON _row.rowid = _id";
  bound.push_back(request.limit);
  bound.push_back(offset);
  if (writing) *sql.out = std::move(written);
  values.insert(values.end(), std::make_move_iterator(bound.begin()),
                std::make_move_iterator(bound.end()));
  return true;
}

bool SqlWriter::select(const Entity& entity, const FetchRequest& request, std::string& sql,
                       std::vector<base::Json>& values, std::string* error,
                       const std::vector<size_t>* columns) {
  SqlText text{&sql};
  return select(entity, request, text, values, error, columns);
}

bool SqlWriter::selectValues(const Entity& entity, const FetchRequest& request,
                             std::vector<base::Json>& values, std::string* error,
                             const std::vector<size_t>* columns) {
  SqlText none;
  return select(entity, request, none, values, error, columns);
}

bool SqlWriter::select(const Entity& entity, const FetchRequest& request, SqlText& sql,
                       std::vector<base::Json>& values, std::string* error,
                       const std::vector<size_t>* columns) {
  if (mergedPage(entity, request, sql, values, error, columns)) return true;
  if (sql.out) {
    sql.out->clear();
    sql.out->reserve(512);
    *sql.out += "SELECT rowid";
    appendColumns(*sql.out, entity, columns);
  }
  sql += " FROM ";
  appendQuoted(sql, entity.name);
  if (!where(entity, request.predicate, sql, values, error)) return false;
  sql += " ORDER BY ";
  for (const SortDescriptor& key : request.sort) {
    const Attribute* attribute = entity.attribute(key.attribute);
    if (attribute == nullptr) {
      if (error)
        *error = fmt::format("{} has no attribute \"{}\" to sort by", entity.name, key.attribute);
      return false;
    }
    appendQuoted(sql, attribute->name);
    sql += key.ascending ? " ASC, " : " DESC, ";
  }
  sql += "rowid ASC";
  if (request.limit > 0 || request.offset > 0) {
    sql += " LIMIT ? OFFSET ?";
    values.push_back(request.limit > 0 ? request.limit : -1);
    values.push_back(std::max<int64_t>(request.offset, 0));
  }
  return true;
}

namespace {

// What the text of a condition depends on (see SqlWriter::selectShape).
void appendShape(std::string& key, const Entity& entity, const PredicateNode& node) {
  switch (node.kind) {
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or:
      key += node.kind == PredicateNode::Kind::And ? "&(" : "|(";
      appendShape(key, entity, *node.left);
      key += ',';
      appendShape(key, entity, *node.right);
      key += ')';
      return;
    case PredicateNode::Kind::Compare:
      key += 'c';
      key += static_cast<char>('0' + static_cast<int>(node.op));
      key += node.ignoreCase ? 'i' : 'e';
      key += node.value.is_null() ? 'n' : 'v';
      break;
    case PredicateNode::Kind::OneOf: {
      // One value is written as an equality, any other number as a list.
      key += 'o';
      key += node.ignoreCase ? 'i' : 'e';
      const Attribute* attribute = entity.attribute(node.attribute);
      size_t count = 0;
      for (const base::Json& each : node.value) {
        if (count > 1) break;
        if (!each.is_null() && (attribute == nullptr || values::keepsAsValue(attribute->type, each)))
          ++count;
      }
      key += count == 1 ? '1' : '*';
      break;
    }
  }
  key += node.attribute;
  key += '\x1F';
}

}  // namespace

std::string SqlWriter::selectShape(const Entity& entity, const FetchRequest& request,
                                   const std::vector<size_t>* columns) {
  std::string key;
  key.reserve(128);
  const Entity* const address = &entity;
  key.append(reinterpret_cast<const char*>(&address), sizeof address);
  if (request.predicate.node_) appendShape(key, entity, *request.predicate.node_);
  key += '\x1E';
  for (const SortDescriptor& sort : request.sort) {
    key += sort.ascending ? '+' : '-';
    key += sort.attribute;
    key += '\x1F';
  }
  key += '\x1E';
  key += request.limit > 0 ? 'l' : '-';
  key += request.offset > 0 ? 'o' : '-';
  if (columns) {
    key += 'p';
    for (const size_t position : *columns) {
      key += static_cast<char>(position & 0xFF);
      key += static_cast<char>((position >> 8) & 0xFF);
    }
  }
  return key;
}

std::string SqlWriter::selectById(const Entity& entity, const std::vector<size_t>& positions) {
  std::string sql = "SELECT rowid";
  appendColumns(sql, entity, &positions);
  sql += " FROM ";
  appendQuoted(sql, entity.name);
  sql += " WHERE rowid = ?";
  return sql;
}

bool SqlWriter::count(const Entity& entity, const Predicate& predicate, std::string& sql,
                      std::vector<base::Json>& values, std::string* error) {
  sql = "SELECT COUNT(*) FROM " + quote(entity.name);
  SqlText text{&sql};
  return where(entity, predicate, text, values, error);
}

std::string SqlWriter::insert(const Entity& entity) {
  std::string columns;
  std::string marks;
  const auto add = [&](const std::string& column) {
    if (!columns.empty()) {
      columns += ", ";
      marks += ", ";
    }
    columns += quote(column);
    marks += '?';
  };
  for (const Attribute& attribute : entity.attributes) {
    add(attribute.name);
    if (attribute.caseBlind) add(foldedColumn(attribute.name));
  }
  if (columns.empty()) return "INSERT INTO " + quote(entity.name) + " DEFAULT VALUES";
  return fmt::format("INSERT INTO {} ({}) VALUES ({})", quote(entity.name), columns, marks);
}

std::string SqlWriter::update(const Entity& entity, const std::vector<size_t>& positions) {
  std::string assignments;
  for (size_t position : positions) {
    const Attribute& attribute = entity.attributes[position];
    if (!assignments.empty()) assignments += ", ";
    assignments += quote(attribute.name) + " = ?";
    if (attribute.caseBlind) assignments += ", " + quote(foldedColumn(attribute.name)) + " = ?";
  }
  return fmt::format("UPDATE {} SET {} WHERE rowid = ?", quote(entity.name), assignments);
}

int SqlWriter::bindRow(Statement& statement, const Entity& entity,
                       const std::vector<base::Json>& attributeValues,
                       const std::vector<size_t>& positions, std::vector<std::string>& folded) {
  // Room for every folded text first: a text bound must not move.
  folded.clear();
  folded.reserve(positions.size());
  int next = 1;
  for (size_t position : positions) {
    const base::Json& value = attributeValues[position];
    if (!statement.bindBorrowed(next++, value)) return 0;
    if (entity.attributes[position].caseBlind) {
      // Unset stays unset; a text is folded as it is, anything else by its text.
      if (value.is_null()) {
        if (!statement.bindBorrowed(next++, value)) return 0;
        continue;
      }
      folded.push_back(value.is_string() ? base::foldCase(value.get_ref<const std::string&>())
                                         : base::foldCase(values::text(value)));
      if (!statement.bindBorrowedText(next++, folded.back())) return 0;
    }
  }
  return next;
}

std::string SqlWriter::deleteRow(const Entity& entity) {
  return "DELETE FROM " + quote(entity.name) + " WHERE rowid = ?";
}

std::string SqlWriter::createTable(const Entity& entity) {
  std::string columns = quote(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
  for (const Attribute& attribute : entity.attributes) {
    columns += fmt::format(", {} {}", quote(attribute.name), columnType(attribute.type));
    if (attribute.caseBlind) columns += fmt::format(", {} TEXT", quote(foldedColumn(attribute.name)));
  }
  return fmt::format("CREATE TABLE IF NOT EXISTS {} ({})", quote(entity.name), columns);
}

std::string SqlWriter::addColumn(const Entity& entity, size_t position) {
  const Attribute& attribute = entity.attributes[position];
  return fmt::format("ALTER TABLE {} ADD COLUMN {} {}", quote(entity.name), quote(attribute.name),
                     columnType(attribute.type));
}

std::string SqlWriter::addFoldedColumn(const Entity& entity, size_t position) {
  return fmt::format("ALTER TABLE {} ADD COLUMN {} TEXT", quote(entity.name),
                     quote(foldedColumn(entity.attributes[position].name)));
}

std::string SqlWriter::indexName(const Entity& entity, const Index& index) {
  return "_index." + entity.name + "." + index.name;
}

std::string SqlWriter::createIndex(const Entity& entity, const Index& index) {
  std::vector<std::string> columns;
  for (const std::string& name : index.attributes) {
    const Attribute* attribute = entity.attribute(name);
    columns.push_back(quote(attribute && attribute->caseBlind ? foldedColumn(name) : name));
  }
  std::string sql = fmt::format("CREATE INDEX {} ON {} ({}{})", quote(indexName(entity, index)),
                                quote(entity.name), fmt::join(columns, ", "),
                                index.lastDescending && !columns.empty() ? " DESC" : "");
  // A folded text is unset exactly when its value is, so the folded column tells the rows apart.
  if (index.onlyWhereSet && !columns.empty()) sql += fmt::format(" WHERE {} IS NOT NULL", columns[0]);
  return sql;
}

}  // namespace db
