#pragma once
// One prepared SQLite statement borrowed from its connection's cache: values are bound by
// position, rows are stepped through, and the statement goes back reset when this is destroyed.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Json.h"

struct sqlite3_stmt;

namespace db {

class Connection;

// A prepared statement kept by its connection under its text, and whether a Statement has it.
struct CachedStatement {
  sqlite3_stmt* statement = nullptr;
  bool lent = false;
};
// A connection's prepared statements by their text.
using StatementCache = std::unordered_map<std::string, CachedStatement>;

class Statement {
 public:
  enum class Step { Row, Done, Error };

  Statement() = default;
  // `cached`: the entry of the cache it is lent from, which it is given back to when this is
  // destroyed; null: a statement of its own, finalized then.
  Statement(Connection& owner, sqlite3_stmt* statement, CachedStatement* cached);
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  explicit operator bool() const { return statement_ != nullptr; }

  // Binds values to ?1, ?2, ... in order. Every value of a statement goes through here.
  bool bind(const std::vector<base::Json>& values);
  bool bind(int position, const base::Json& value);
  // The same without copying texts into the statement: every value bound must stay alive and
  // unchanged until this Statement ends (it goes back to its cache unbound). For the store's own
  // reads and writes, whose values outlive the statement they are bound to.
  bool bindBorrowed(const std::vector<base::Json>& values);
  bool bindBorrowed(int position, const base::Json& value);
  // A text, borrowed as above.
  bool bindBorrowedText(int position, std::string_view text);

  Step step();
  // Steps a statement that returns no rows; false on an error.
  bool run();

  // The number of columns of the statement's result rows.
  int columnCount() const;

  enum class Stored { Null, Integer, Real, Text };
  // How the column's value is stored (blobs count as text).
  Stored columnType(int index) const;
  // The column as stored: null, integer, double or text (blobs as their bytes).
  base::Json column(int index) const;
  int64_t columnInteger(int index) const;
  double columnDouble(int index) const;
  std::string columnText(int index) const;

  // A column as the step left it, its kind and value found with one look-up of the column: a row
  // read in place reads each of its fields once, and the column calls each look the column up
  // again. `text` (text and blobs) lasts until the statement steps again.
  struct Cell {
    Stored stored = Stored::Null;
    int64_t integer = 0;
    double real = 0;
    std::string_view text;
  };
  Cell cell(int index) const;

 private:
  void giveBack();
  bool bindValue(int position, const base::Json& value, bool borrowed);

  Connection* owner_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  CachedStatement* cached_ = nullptr;
};

}  // namespace db
