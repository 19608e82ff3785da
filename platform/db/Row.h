#pragma once
// One row of a fetch read in place (Context::forEach): the values that a record of the row would
// hold in the context that reads it, by attribute name, without a record being made. Valid only
// during the call it is handed to.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace db {

class Record;
class Statement;
struct Entity;

class Row {
 public:
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  int64_t objectId() const { return objectId_; }
  // As Record::value and Record::text give them.
  base::Json value(std::string_view name) const;
  std::string text(std::string_view name) const;

  // The attribute's position in the entity, the same for every row of a read; an undeclared
  // name is logged. A read of many rows that hands on the same fields looks them up once and
  // reads each row by position.
  std::optional<size_t> position(std::string_view name) const;
  base::Json valueAt(size_t position) const;
  std::string textAt(size_t position) const;
  // textAt's text without a string of its own where the file holds it as text: a view of the
  // row's column, valid until the read moves on; a text made from a number is made in `scratch`
  // and the view is of that.
  std::string_view textViewAt(size_t position, std::string& scratch) const;
  // The value as a number, when valueAt gives a number (a Boolean attribute gives a bool).
  std::optional<double> numberAt(size_t position) const;

 private:
  friend class Context;
  // `columns`: each attribute's column in the statement, 0 for one not read; null: attribute i
  // is column i + 1.
  Row(const Entity& entity, const Statement& statement, int64_t objectId, const Record* record,
      const std::vector<int>* columns)
      : entity_(entity),
        statement_(statement),
        objectId_(objectId),
        record_(record),
        columns_(columns) {}

  // Whether the context's record of the row holds a change of the attribute not written yet.
  bool changed(size_t position) const;
  // The attribute's column, or 0 when the read did not ask for it.
  int column(size_t position) const {
    return columns_ == nullptr ? static_cast<int>(position) + 1 : (*columns_)[position];
  }

  const Entity& entity_;
  const Statement& statement_;
  int64_t objectId_ = 0;
  const Record* record_ = nullptr;  // the context's record of this row, when it has one
  const std::vector<int>* columns_ = nullptr;
};

}  // namespace db
