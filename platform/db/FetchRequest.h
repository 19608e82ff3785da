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
  // The attributes a read reads; empty: all. A Row of a read in place (Context::forEach) gives
  // the others as unset. A record (Context::findAll) also reads every attribute an index holds,
  // and reads the others from the file the first time one of them is asked for: until then its
  // context must stay, and its store be free to use (not inside a forEach). Setting one of those
  // writes it whatever the file holds.
  std::vector<std::string> properties;
};

}  // namespace db
