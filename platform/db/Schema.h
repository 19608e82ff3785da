#pragma once
// Brings a store file to a model: WAL journal, the model's name and version in the meta table,
// missing tables created, missing columns added (folded columns filled from the rows), the
// declared indexes made and the store's indexes that none declares dropped, and the planner's
// statistics of the indexes written. No table, column or row is ever dropped, so a file of an
// older model keeps its rows, and a file with more than the model declares keeps the rest.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {

class Connection;
struct Entity;

class Schema {
 public:
  // `entities` come back as the store is to use them with this file: an attribute the file
  // keeps a folded column of (a newer model's) stays case-blind, so that writes keep it true.
  static bool migrate(Connection& connection, const std::string& modelName, uint64_t version,
                      std::vector<std::shared_ptr<const Entity>>& entities, std::string* error);
};

}  // namespace db
