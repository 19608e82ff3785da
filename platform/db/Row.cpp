/*
 * Reads one result row by attribute, letting the context's unwritten changes win over the file. A
 * name is turned into a position once, then each read first asks whether the context's record has
 * a pending value there, and otherwise goes to the statement's current column. Nothing is cached,
 * so the row depends on the statement still standing on it.
 */
#include "db/Row.h"

#include <fmt/format.h>

#include "base/Log.h"
#include "db/Entity.h"
#include "db/Record.h"
#include "db/Statement.h"
#include "db/Values.h"

namespace db {

std::optional<size_t> Row::position(std::string_view name) const {
  const auto found = entity_.indexOf(name);
  if (!found) base::log::error(fmt::format("db: {} has no attribute \"{}\"", entity_.name, name));
  return found;
}

// Positions are not range-checked, here or in the reads below: pass one that position() gave.
bool Row::changed(size_t position) const {
  return record_ != nullptr && record_->pending_[position];
}

base::Json Row::value(std::string_view name) const {
  const auto found = position(name);
  return found ? valueAt(*found) : base::Json(nullptr);
}

std::string Row::text(std::string_view name) const {
  const auto found = position(name);
  return found ? textAt(*found) : std::string();
}

base::Json Row::valueAt(size_t position) const {
  if (changed(position)) return record_->values_[position];
  const int read = column(position);
  // Column 0 marks an attribute the read left out; real columns start at 1, so position 2 without
  // a column list is column 3.
  if (read == 0) return nullptr;
  return values::fromColumn(entity_.attributes[position].type, statement_.column(read));
}

std::string Row::textAt(size_t position) const {
  std::string scratch;
  const std::string_view text = textViewAt(position, scratch);
  // A text made in scratch is returned as that string, not copied again. Otherwise the view points
  // into the column or a literal and needs a string of its own.
  if (!text.empty() && text.data() == scratch.data()) return scratch;
  return std::string(text);
}

std::string_view Row::textViewAt(size_t position, std::string& scratch) const {
  if (changed(position)) {
    // The view ends with the next use of the same scratch, so a caller keeping two texts needs two
    // strings.
    scratch = values::text(record_->values_[position]);
    return scratch;
  }
  // The text of the value as the attribute keeps it, read without making the value first.
  const int column = this->column(position);
  if (column == 0) return {};
  const Type type = entity_.attributes[position].type;
  const Statement::Cell cell = statement_.cell(column);
  // Chosen by how the cell is stored, as SQLite types values and not columns. An integer cell 57
  // gives "57" for an Integer attribute but goes through numberText for a Date, as a double would.
  switch (cell.stored) {
    case Statement::Stored::Null: return {};
    case Statement::Stored::Text: return cell.text;
    case Statement::Stored::Integer:
      if (type == Type::Boolean) return cell.integer != 0 ? "1" : "0";
      if (type == Type::Double || type == Type::Date) {
        scratch = values::numberText(static_cast<double>(cell.integer));
      } else {
        scratch = std::to_string(cell.integer);
      }
      return scratch;
    case Statement::Stored::Real:
      if (type == Type::Boolean) return cell.real != 0 ? "1" : "0";
      scratch = values::numberText(cell.real);
      return scratch;
  }
  return {};
}

std::optional<double> Row::numberAt(size_t position) const {
  if (changed(position)) {
    const base::Json& value = record_->values_[position];
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
  }
  const int column = this->column(position);
  if (column == 0 || entity_.attributes[position].type == Type::Boolean) return std::nullopt;
  const Statement::Cell cell = statement_.cell(column);
  // Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992. Use
  // valueAt where an exact id matters.
  if (cell.stored == Statement::Stored::Integer) return static_cast<double>(cell.integer);
  if (cell.stored == Statement::Stored::Real) return cell.real;
  return std::nullopt;
}

}  // namespace db
