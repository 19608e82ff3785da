#pragma once
// Writes the SQL texts of the store: every name in them comes from a declared entity and is
// quoted as an identifier; every value becomes a "?" whose value is returned for binding.

#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "db/FetchRequest.h"

namespace db {

struct Entity;
struct Index;
struct PredicateNode;
struct SqlText;
class Statement;

class SqlWriter {
 public:
  // "name" with inner quotes doubled.
  static std::string quote(std::string_view identifier);

  // "SELECT rowid, <attributes> FROM <table>" with the request's WHERE, ORDER BY and paging.
  // `columns`: the positions of the attributes read, in their column order; null: all of them.
  static bool select(const Entity& entity, const FetchRequest& request, std::string& sql,
                     std::vector<base::Json>& values, std::string* error,
                     const std::vector<size_t>* columns = nullptr);
  // The values select() gives for the request, without writing its text: for a request of a
  // shape whose text is known (selectShape).
  static bool selectValues(const Entity& entity, const FetchRequest& request,
                           std::vector<base::Json>& values, std::string* error,
                           const std::vector<size_t>* columns = nullptr);
  // Everything the text select() writes depends on besides the entity's declaration: the
  // predicate's tree (kinds, attributes, operators, whether a value is null, a list of one value
  // or of any other number), the sort keys, whether there is a limit and an offset, and the
  // columns read. Requests of one shape get the same text; only their values differ.
  static std::string selectShape(const Entity& entity, const FetchRequest& request,
                                 const std::vector<size_t>* columns = nullptr);
  // "SELECT rowid, <the attributes at `positions`> FROM <table> WHERE rowid = ?".
  static std::string selectById(const Entity& entity, const std::vector<size_t>& positions);
  static bool count(const Entity& entity, const Predicate& predicate, std::string& sql,
                    std::vector<base::Json>& values, std::string* error);

  // INSERT of every attribute, each case-blind one followed by its folded text: the values in
  // the order of bindRow().
  static std::string insert(const Entity& entity);
  // UPDATE of the attributes at the given positions (a case-blind one followed by its folded
  // text, as bindRow() binds them); the rowid is the last value.
  static std::string update(const Entity& entity, const std::vector<size_t>& positions);
  static std::string deleteRow(const Entity& entity);
  // Binds the values that insert() and update() take for the attributes at those positions, from
  // ?1 on; returns the position after the last one bound, or 0 when binding failed. The values are
  // borrowed (Statement::bindBorrowed): `attributeValues` must outlive the statement's use, and so
  // must `folded`, which is given the folded texts bound.
  static int bindRow(Statement& statement, const Entity& entity,
                     const std::vector<base::Json>& attributeValues,
                     const std::vector<size_t>& positions, std::vector<std::string>& folded);

  static std::string createTable(const Entity& entity);
  static std::string addColumn(const Entity& entity, size_t position);
  static std::string addFoldedColumn(const Entity& entity, size_t position);
  // The index's name in the file, and the statement that makes it, as the file keeps it.
  static std::string indexName(const Entity& entity, const Index& index);
  static std::string createIndex(const Entity& entity, const Index& index);

 private:
  // `sql` writes nothing when only the values are wanted.
  static bool select(const Entity& entity, const FetchRequest& request, SqlText& sql,
                     std::vector<base::Json>& values, std::string* error,
                     const std::vector<size_t>* columns);
  static bool where(const Entity& entity, const Predicate& predicate, SqlText& sql,
                    std::vector<base::Json>& values, std::string* error);
  static bool condition(const Entity& entity, const PredicateNode& node, SqlText& sql,
                        std::vector<base::Json>& values, std::string* error);
  static bool oneOf(const Entity& entity, const PredicateNode& node, SqlText& sql,
                    std::vector<base::Json>& values, std::string* error);
  // The page of an OR of look-ups that declared indexes serve in the sort's order, as a merge of
  // those index ranges each cut at the page's end: only the page's own rows are read from the
  // table, by id in the merge's order, so they are not sorted again. False (nothing written) when
  // the request is not of that shape.
  static bool mergedPage(const Entity& entity, const FetchRequest& request, SqlText& sql,
                         std::vector<base::Json>& values, std::string* error,
                         const std::vector<size_t>* columns);
};

}  // namespace db
