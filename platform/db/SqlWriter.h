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
struct PredicateNode;

class SqlWriter {
 public:
  // "name" with inner quotes doubled.
  static std::string quote(std::string_view identifier);

  // "SELECT rowid, <attributes> FROM <table>" with the request's WHERE, ORDER BY and paging.
  static bool select(const Entity& entity, const FetchRequest& request, std::string& sql,
                     std::vector<base::Json>& values, std::string* error);
  static bool count(const Entity& entity, const Predicate& predicate, std::string& sql,
                    std::vector<base::Json>& values, std::string* error);

  static std::string insert(const Entity& entity);
  // UPDATE of the attributes at the given positions; the rowid is the last value.
  static std::string update(const Entity& entity, const std::vector<size_t>& positions);
  static std::string deleteRow(const Entity& entity);

  static std::string createTable(const Entity& entity);
  static std::string addColumn(const Entity& entity, size_t position);
  // CREATE INDEX statements of the entity's indexed attributes (text ones twice: as stored and
  // folded).
  static std::vector<std::string> createIndexes(const Entity& entity);

 private:
  static bool where(const Entity& entity, const Predicate& predicate, std::string& sql,
                    std::vector<base::Json>& values, std::string* error);
  static bool condition(const Entity& entity, const PredicateNode& node, std::string& sql,
                        std::vector<base::Json>& values, std::string* error);
};

}  // namespace db
