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
  if (read == 0) return nullptr;
  return values::fromColumn(entity_.attributes[position].type, statement_.column(read));
}

std::string Row::textAt(size_t position) const {
  if (changed(position)) return values::text(record_->values_[position]);
  // The text of the value as the attribute keeps it, read without making the value first.
  const Type type = entity_.attributes[position].type;
  const int column = this->column(position);
  if (column == 0) return {};
  switch (statement_.columnType(column)) {
    case Statement::Stored::Null: return {};
    case Statement::Stored::Text: return statement_.columnText(column);
    case Statement::Stored::Integer:
      if (type == Type::Boolean) return statement_.columnInteger(column) != 0 ? "1" : "0";
      if (type == Type::Double || type == Type::Date) {
        return values::numberText(static_cast<double>(statement_.columnInteger(column)));
      }
      return std::to_string(statement_.columnInteger(column));
    case Statement::Stored::Real:
      if (type == Type::Boolean) return statement_.columnDouble(column) != 0 ? "1" : "0";
      return values::numberText(statement_.columnDouble(column));
  }
  return {};
}

}  // namespace db
