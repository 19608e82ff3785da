#pragma once
// Brings a store file to a model: WAL journal, the model's name and version in the meta table,
// missing tables created and missing columns added. Nothing is ever dropped, so a file of an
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
  static bool migrate(Connection& connection, const std::string& modelName, uint64_t version,
                      const std::vector<std::shared_ptr<const Entity>>& entities,
                      std::string* error);
};

}  // namespace db
