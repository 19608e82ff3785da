#pragma once
// The place of a row (or item) in a sectioned list: a section and a row within it. Index paths
// order by section, then row.

#include <compare>
#include <cstdint>
#include <string>

namespace ui {

struct IndexPath {
  int64_t section = 0;
  int64_t row = 0;

  static IndexPath forRow(int64_t row, int64_t section) { return IndexPath{section, row}; }
  static IndexPath forItem(int64_t item, int64_t section) { return IndexPath{section, item}; }

  // Collections call the row an item.
  int64_t item() const { return row; }

  auto operator<=>(const IndexPath&) const = default;
  bool operator==(const IndexPath&) const = default;

  // "[section, row]", for logs and test messages.
  std::string description() const;
};

}  // namespace ui
