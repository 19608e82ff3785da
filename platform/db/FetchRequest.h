#pragma once
// What a fetch asks for: the records of one entity that match a predicate, in an order, one page.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/Predicate.h"

namespace db {

struct SortDescriptor {
  std::string attribute;
  bool ascending = true;
};

struct FetchRequest {
  FetchRequest() = default;
  // Brace-initialisable in field order: {"Msg", predicate, {{"receiveTime", false}}, offset,
  // limit}.
  FetchRequest(std::string entity, Predicate predicate = Predicate::all(),
               std::vector<SortDescriptor> sort = {}, int64_t offset = 0, int64_t limit = 0)
      : entity(std::move(entity)),
        predicate(std::move(predicate)),
        sort(std::move(sort)),
        offset(offset),
        limit(limit) {}

  std::string entity;
  Predicate predicate = Predicate::all();
  // Keys in order of priority; records equal on every key come in the order they were made.
  std::vector<SortDescriptor> sort;
  int64_t offset = 0;
  int64_t limit = 0;  // 0: no limit
  // The attributes a read in place (Context::forEach) reads; empty: all. A Row of such a read
  // gives the others as unset. Fetches of records always read every attribute.
  std::vector<std::string> properties;
};

}  // namespace db
