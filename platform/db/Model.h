#pragma once
// A named set of entities: the schema a Store opens its file with. Models are registered by
// name for the whole process; declaring an entity again merges the attributes it adds.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "db/Entity.h"

namespace db {

class Model {
 public:
  explicit Model(std::string name);
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The process-wide model of that name, created empty on first use. Thread-safe.
  static Model& named(const std::string& name);

  const std::string& name() const { return name_; }

  // Declares an entity. An entity already declared under that name keeps its attributes and
  // gains the new ones (and the new indexes). Invalid or clashing names are logged and left out.
  void addEntity(Entity entity);

  // The entity as declared now, or nullptr. The result is a snapshot: later declarations do not
  // change it.
  std::shared_ptr<const Entity> entity(std::string_view entityName) const;
  // Every entity, by name.
  std::vector<std::shared_ptr<const Entity>> entities() const;

  // A stable hash of the declared schema (entities, attributes with types, indexes), the same
  // whatever the order of declaration and in every run of the program.
  uint64_t version() const;

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Entity>> entities_;  // sorted by name
};

}  // namespace db
