#include "db/Schema.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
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

// The store's own indexes of the table (their names start with "_", which no entity's may):
// name and the statement that made them.
bool storeIndexes(Connection& connection, const std::string& table,
                  std::map<std::string, std::string>& indexes, std::string* error) {
  Statement statement = connection.prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE "
      "AND substr(name, 1, 1) = '_'",
      error);
  if (!statement || !statement.bind(1, table)) return false;
  Statement::Step step = statement.step();
  for (; step == Statement::Step::Row; step = statement.step()) {
    indexes.emplace(statement.columnText(0), statement.columnText(1));
  }
  if (step == Statement::Step::Error) {
    if (error) *error = connection.lastError();
    return false;
  }
  return true;
}

// What the planner is told of an index: of a table of a million rows, a value of the first
// attribute picks 100 of them and every further attribute a tenth of those. The statistics are
// written with the schema rather than measured: the planner then ranks the indexes of a look-up
// by how many of their attributes it narrows by, the same in a new file as in a full one, and no
// attribute that holds one value in most rows (a message type) draws a look-up to its index.
std::string declaredStatistics(const Index& index) {
  std::string stat = "1000000";
  int64_t rowsPerKey = 100;
  for (size_t i = 0; i < index.attributes.size(); ++i) {
    stat += ' ' + std::to_string(rowsPerKey);
    rowsPerKey = std::max<int64_t>(1, rowsPerKey / 10);
  }
  return stat;
}

// Writes the index's statistics unless the file holds them already; `changed` when it wrote.
bool writeStatistics(Connection& connection, const std::string& table, const std::string& index,
                     const std::string& stat, bool& changed, std::string* error) {
  {
    Statement current =
        connection.prepare("SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND idx = ?", error);
    if (!current || !current.bind({table, index})) return false;
    const Statement::Step step = current.step();
    if (step == Statement::Step::Row && current.columnText(0) == stat &&
        current.step() == Statement::Step::Done) {
      return true;
    }
  }
  Statement remove =
      connection.prepare("DELETE FROM sqlite_stat1 WHERE tbl = ? AND idx = ?", error);
  Statement insert =
      connection.prepare("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)", error);
  if (!remove || !insert || !remove.bind({table, index}) || !remove.run() ||
      !insert.bind({table, index, stat}) || !insert.run()) {
    if (error && remove && insert) *error = connection.lastError();
    return false;
  }
  changed = true;
  return true;
}

// Brings the entity's table to the declaration: the entity given back is the one the store
// works with, which also keeps up the folded columns the file has for attributes this model
// does not compare ignoring case (a newer model's), so that they stay true.
bool bringUpToDate(Connection& connection, Entity& entity, bool& statisticsChanged,
                   std::string* error) {
  std::set<std::string> columns;
  if (!existingColumns(connection, entity.name, columns, error)) return false;
  const bool existed = !columns.empty();
  for (Attribute& attribute : entity.attributes) {
    if (attribute.type == Type::Text && columns.contains(asciiLower(foldedColumn(attribute.name))))
      attribute.caseBlind = true;
  }

  std::map<std::string, std::string> wanted;
  for (const Index& index : entity.indexes) {
    wanted.emplace(SqlWriter::indexName(entity, index), SqlWriter::createIndex(entity, index));
  }
  std::map<std::string, std::string> present;
  if (existed) {
    // Indexes that no look-up declares (or declares otherwise) go first, before rows change.
    if (!storeIndexes(connection, entity.name, present, error)) return false;
    for (auto it = present.begin(); it != present.end();) {
      const auto found = wanted.find(it->first);
      if (found != wanted.end() && found->second == it->second) {
        ++it;
        continue;
      }
      if (!connection.execute("DROP INDEX " + SqlWriter::quote(it->first), error)) return false;
      it = present.erase(it);
    }
  }

  if (!existed) {
    if (!connection.execute(SqlWriter::createTable(entity), error)) return false;
  } else {
    std::vector<std::string> toFold;
    for (size_t i = 0; i < entity.attributes.size(); ++i) {
      const Attribute& attribute = entity.attributes[i];
      const bool hadColumn = columns.contains(asciiLower(attribute.name));
      if (!hadColumn && !connection.execute(SqlWriter::addColumn(entity, i), error)) return false;
      if (attribute.caseBlind && !columns.contains(asciiLower(foldedColumn(attribute.name)))) {
        if (!connection.execute(SqlWriter::addFoldedColumn(entity, i), error)) return false;
        if (hadColumn) toFold.push_back(attribute.name);
      }
    }
    if (!toFold.empty()) {
      std::string assignments;
      for (const std::string& name : toFold) {
        if (!assignments.empty()) assignments += ", ";
        assignments += fmt::format("{} = zfold({})", SqlWriter::quote(foldedColumn(name)),
                                   SqlWriter::quote(name));
      }
      if (!connection.execute(
              fmt::format("UPDATE {} SET {}", SqlWriter::quote(entity.name), assignments), error))
        return false;
    }
  }

  for (const auto& [name, sql] : wanted) {
    if (!present.contains(name) && !connection.execute(sql, error)) return false;
  }
  for (const Index& index : entity.indexes) {
    if (!writeStatistics(connection, entity.name, SqlWriter::indexName(entity, index),
                         declaredStatistics(index), statisticsChanged, error))
      return false;
  }
  return true;
}

bool hasStatisticsTable(Connection& connection, std::string* error) {
  Statement statement = connection.prepare(
      "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'", error);
  return statement && statement.step() == Statement::Step::Row;
}

}  // namespace

bool Schema::migrate(Connection& connection, const std::string& modelName, uint64_t version,
                     std::vector<std::shared_ptr<const Entity>>& entities, std::string* error) {
  if (!journalInWal(connection, error)) return false;
  // The folding function serves the migration only: files of earlier versions index zfold(...),
  // and new folded columns are filled with it.
  if (!connection.defineFolding(true, error)) return false;
  bool statisticsChanged = false;
  const bool migrated = [&] {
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
    // ANALYZE of the schema table alone is how SQLite makes its statistics table.
    if (!hasStatisticsTable(connection, error) &&
        !connection.execute("ANALYZE sqlite_schema", error)) {
      return fail();
    }
    std::vector<std::shared_ptr<const Entity>> working;
    for (const auto& declared : entities) {
      Entity entity = *declared;
      if (!bringUpToDate(connection, entity, statisticsChanged, error)) {
        if (error) *error = fmt::format("cannot bring {} up to date: {}", entity.name, *error);
        return fail();
      }
      working.push_back(std::make_shared<const Entity>(std::move(entity)));
    }
    if (!setMetaValue(connection, "model", modelName, error) ||
        !setMetaValue(connection, "version", std::to_string(version), error)) {
      return fail();
    }
    if (!connection.commit(error)) return false;
    entities = std::move(working);
    return true;
  }();
  connection.defineFolding(false, nullptr);
  // The planner reads the statistics with the schema; this connection read them before.
  if (migrated && statisticsChanged) connection.execute("ANALYZE sqlite_schema", nullptr);
  return migrated;
}

}  // namespace db
