#include "db/Schema.h"

#include <fmt/format.h>

#include <optional>
#include <set>

#include "db/Connection.h"
#include "db/Entity.h"
#include "db/SqlWriter.h"

namespace db {

namespace {

constexpr std::string_view kMetaTable = "_meta";

std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool journalInWal(Connection& connection, std::string* error) {
  Statement statement = connection.prepare("PRAGMA journal_mode=WAL", error);
  if (!statement) return false;
  if (statement.step() != Statement::Step::Row) {
    if (error) *error = connection.lastError();
    return false;
  }
  const std::string mode = asciiLower(statement.columnText(0));
  if (mode != "wal") {
    if (error) *error = fmt::format("the journal mode stays \"{}\"", mode);
    return false;
  }
  return true;
}

std::optional<std::string> metaValue(Connection& connection, const std::string& key,
                                     std::string* error) {
  Statement statement = connection.prepare(
      fmt::format("SELECT value FROM {} WHERE key = ?", SqlWriter::quote(kMetaTable)), error);
  if (!statement || !statement.bind(1, key)) return std::nullopt;
  if (statement.step() != Statement::Step::Row) return std::nullopt;
  return statement.columnText(0);
}

bool setMetaValue(Connection& connection, const std::string& key, const std::string& value,
                  std::string* error) {
  Statement statement =
      connection.prepare(fmt::format("INSERT OR REPLACE INTO {} (key, value) VALUES (?, ?)",
                                     SqlWriter::quote(kMetaTable)),
                         error);
  if (!statement || !statement.bind({key, value}) || !statement.run()) {
    if (error && statement) *error = connection.lastError();
    return false;
  }
  return true;
}

// Lower-cased names of the table's columns; empty when there is no such table.
bool existingColumns(Connection& connection, const std::string& table,
                     std::set<std::string>& columns, std::string* error) {
  Statement statement = connection.prepare("SELECT name FROM pragma_table_info(?)", error);
  if (!statement || !statement.bind(1, table)) return false;
  Statement::Step step = statement.step();
  for (; step == Statement::Step::Row; step = statement.step()) {
    columns.insert(asciiLower(statement.columnText(0)));
  }
  if (step == Statement::Step::Error) {
    if (error) *error = connection.lastError();
    return false;
  }
  return true;
}

bool bringUpToDate(Connection& connection, const Entity& entity, std::string* error) {
  std::set<std::string> columns;
  if (!existingColumns(connection, entity.name, columns, error)) return false;
  if (columns.empty()) {
    if (!connection.execute(SqlWriter::createTable(entity), error)) return false;
  } else {
    for (size_t i = 0; i < entity.attributes.size(); ++i) {
      if (columns.contains(asciiLower(entity.attributes[i].name))) continue;
      if (!connection.execute(SqlWriter::addColumn(entity, i), error)) return false;
    }
  }
  for (const std::string& statement : SqlWriter::createIndexes(entity)) {
    if (!connection.execute(statement, error)) return false;
  }
  return true;
}

}  // namespace

bool Schema::migrate(Connection& connection, const std::string& modelName, uint64_t version,
                     const std::vector<std::shared_ptr<const Entity>>& entities,
                     std::string* error) {
  if (!journalInWal(connection, error)) return false;
  if (!connection.begin(error)) return false;
  const auto fail = [&] {
    connection.rollback();
    return false;
  };
  if (!connection.execute(
          fmt::format("CREATE TABLE IF NOT EXISTS {} (key TEXT PRIMARY KEY, value TEXT)",
                      SqlWriter::quote(kMetaTable)),
          error)) {
    return fail();
  }
  if (auto stored = metaValue(connection, "model", error); stored && *stored != modelName) {
    if (error)
      *error = fmt::format("the file holds the model \"{}\", not \"{}\"", *stored, modelName);
    return fail();
  }
  for (const auto& entity : entities) {
    if (!bringUpToDate(connection, *entity, error)) {
      if (error) *error = fmt::format("cannot bring {} up to date: {}", entity->name, *error);
      return fail();
    }
  }
  if (!setMetaValue(connection, "model", modelName, error) ||
      !setMetaValue(connection, "version", std::to_string(version), error)) {
    return fail();
  }
  return connection.commit(error);
}

}  // namespace db
