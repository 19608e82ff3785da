/*
 * Wraps one prepared SQLite statement lent by a connection: values are bound by position, step()
 * moves through the rows, and the column readers look at the row the last step() left. JSON values
 * go through bindValue(), which picks the SQLite type from the JSON type; bindBorrowedText() binds
 * its text directly. Ownership moves with the object, and giveBack() is where the statement
 * returns to its connection, reset and with nothing bound. The column readers do not test
 * statement_ themselves, so call them only after step() has returned Step::Row.
 */
#include "db/Statement.h"

#include <sqlite3.h>

#include <limits>

#include "db/Connection.h"

namespace db {

Statement::Statement(Connection& owner, sqlite3_stmt* statement, CachedStatement* cached)
    : owner_(&owner), statement_(statement), cached_(cached) {}

// The source is emptied, so its destructor finds nothing to give back; otherwise one sqlite3_stmt
// would be returned to the connection twice.
Statement::Statement(Statement&& other) noexcept
    : owner_(other.owner_), statement_(other.statement_), cached_(other.cached_) {
  other.owner_ = nullptr;
  other.statement_ = nullptr;
  other.cached_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this test a self-move would give the statement back and then copy the nulls that
  // giveBack() left.
  if (this != &other) {
    // The statement held so far must go back before the members are overwritten, or its connection
    // would never get it again.
    giveBack();
    owner_ = other.owner_;
    statement_ = other.statement_;
    cached_ = other.cached_;
    other.owner_ = nullptr;
    other.statement_ = nullptr;
    other.cached_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { giveBack(); }

void Statement::giveBack() {
  // Default-made and moved-from objects hold nothing, and a second call ends here too.
  if (statement_ == nullptr) return;
  // Resetting ends the statement's read transaction, so a later read sees later commits.
  sqlite3_reset(statement_);
  // A reset keeps the bindings, so they are cleared separately: a cached statement would otherwise
  // still point at borrowed texts whose owners may be gone.
  sqlite3_clear_bindings(statement_);
  owner_->giveBack(statement_, cached_);
  statement_ = nullptr;
  owner_ = nullptr;
  cached_ = nullptr;
}

int Statement::columnCount() const {
  return statement_ ? sqlite3_column_count(statement_) : 0;
}

bool Statement::bind(const std::vector<base::Json>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite counts parameters from 1, so values[0] goes to ?1. The first failure stops the loop
    // and leaves the earlier values bound.
    if (!bindValue(static_cast<int>(i) + 1, values[i], false)) return false;
  }
  return true;
}

bool Statement::bind(int position, const base::Json& value) {
  return bindValue(position, value, false);
}

bool Statement::bindBorrowed(const std::vector<base::Json>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (!bindValue(static_cast<int>(i) + 1, values[i], true)) return false;
  }
  return true;
}

bool Statement::bindBorrowed(int position, const base::Json& value) {
  return bindValue(position, value, true);
}

bool Statement::bindBorrowedText(int position, std::string_view text) {
  if (statement_ == nullptr) return false;
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes. A view whose data()
  // is null binds NULL, not an empty text.
  return sqlite3_bind_text64(statement_, position, text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::bindValue(int position, const base::Json& value, bool borrowed) {
  if (statement_ == nullptr) return false;
  int result = SQLITE_OK;
  switch (value.type()) {
    case base::Json::value_t::null: result = sqlite3_bind_null(statement_, position); break;
    case base::Json::value_t::boolean:
      // SQLite has no boolean type: true is stored as 1, and column() later returns it as an
      // integer.
      result = sqlite3_bind_int64(statement_, position, value.get<bool>() ? 1 : 0);
      break;
    case base::Json::value_t::number_integer:
      result = sqlite3_bind_int64(statement_, position, value.get<int64_t>());
      break;
    case base::Json::value_t::number_unsigned: {
      const auto number = value.get<uint64_t>();
      // SQLite integers are signed, so 9223372036854775807 is bound exactly, while
      // 9223372036854775808 and above are bound as doubles and may lose their low digits.
      result = number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? sqlite3_bind_int64(statement_, position, static_cast<int64_t>(number))
                   : sqlite3_bind_double(statement_, position, static_cast<double>(number));
      break;
    }
    case base::Json::value_t::number_float:
      result = sqlite3_bind_double(statement_, position, value.get<double>());
      break;
    case base::Json::value_t::string: {
      // Taken by reference because a borrowed binding keeps this pointer: a copy made here would
      // be gone once the case ends.
      const auto& text = value.get_ref<const std::string&>();
      result = sqlite3_bind_text64(statement_, position, text.data(), text.size(),
                                   borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    default: {
      // Arrays, objects and the remaining kinds are stored as their JSON text. That text is local
      // to this case, so SQLite must copy it even when the caller asked for a borrowed binding.
      const std::string text = base::toJsonText(value);
      result = sqlite3_bind_text64(statement_, position, text.data(), text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
      break;
    }
  }
  return result == SQLITE_OK;
}

Statement::Step Statement::step() {
  if (statement_ == nullptr) return Step::Error;
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    default: return Step::Error;
  }
}

bool Statement::run() {
  // Rows are stepped over unread, so a statement that does return some still runs to its end.
  Step result = step();
  while (result == Step::Row) result = step();
  return result == Step::Done;
}

Statement::Stored Statement::columnType(int index) const {
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER: return Stored::Integer;
    case SQLITE_FLOAT: return Stored::Real;
    case SQLITE_NULL: return Stored::Null;
    default: return Stored::Text;
  }
}

double Statement::columnDouble(int index) const { return sqlite3_column_double(statement_, index); }

base::Json Statement::column(int index) const {
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(statement_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, index);
    case SQLITE_NULL: return nullptr;
    default: return columnText(index);
  }
}

int64_t Statement::columnInteger(int index) const {
  return sqlite3_column_int64(statement_, index);
}

std::string Statement::columnText(int index) const {
  // The text is asked for before its length, because this call may convert the value and change
  // its size. The length keeps NUL bytes inside the text. NULL gives an empty string, which the
  // caller cannot tell from a stored empty text.
  const auto* text = sqlite3_column_text(statement_, index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

Statement::Cell Statement::cell(int index) const {
  // The connection is used by one thread at a time (it is opened without SQLite's own mutex), so
  // the column's value may be read through the value itself.
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  // A new cell starts as Stored::Null, so the NULL case below has nothing to set.
  Cell cell;
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      cell.stored = Stored::Integer;
      cell.integer = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT:
      cell.stored = Stored::Real;
      cell.real = sqlite3_value_double(value);
      break;
    case SQLITE_NULL: break;
    default: {
      cell.stored = Stored::Text;
      // The bytes as the file holds them, which for text are its UTF-8 (the store's files keep
      // the default encoding): unlike sqlite3_value_text, reading them never copies the value to
      // give it a terminating NUL, which a view with its length does not need.
      const void* bytes = sqlite3_value_blob(value);
      // SQLite gives a null pointer for a value of no bytes. The cell is then still Stored::Text,
      // with an empty view, and so differs from NULL.
      if (bytes != nullptr) {
        cell.text = std::string_view(static_cast<const char*>(bytes),
                                     static_cast<size_t>(sqlite3_value_bytes(value)));
      }
      break;
    }
  }
  return cell;
}

}  // namespace db
