/*
 * Turns fetch requests into records or rows, and changed records into SQL statements. A read gets
 * its SQL text and values, locks the connection through withConnection(), and looks each row up in
 * identity_, so that a row whose record is still alive refreshes that record rather than making a
 * second one. Changes queue in pending_; flush() writes them into the open transaction and moves
 * them to written_, where they stay until the outermost save() commits (markSaved()) or fails
 * (dropChanges()). Inside a save block withConnection() flushes first, which is how a read sees
 * the block's own changes. The first failure in a block is kept in saveError_ and fails the save
 * even when the block ignores it.
 */
#include "db/Context.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/Log.h"
#include "db/Connection.h"
#include "db/Entity.h"
#include "db/Row.h"
#include "db/SqlWriter.h"
#include "db/Statement.h"
#include "db/Store.h"
#include "db/Values.h"

namespace db {

namespace {

void report(std::string_view what, std::string_view error) {
  base::log::error(fmt::format("db: {}: {}", what, error));
}

}  // namespace

// Agrees with Key's equality: the entity counts by its address, not its name, so keys match only
// when they come from the same Entity object.
size_t Context::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>()(key.entity) ^ (std::hash<int64_t>()(key.id) * 31);
}

Context::Context(Store& store) : store_(store) {}

// Records may outlive the context, so their back pointer is cleared here. identity_ alone is not
// enough: a new record has no id and is not in it until its insert, but pending_ holds it.
Context::~Context() {
  for (auto& [key, weak] : identity_) {
    if (auto record = weak.lock(); record && record->context_ == this) record->context_ = nullptr;
  }
  for (auto* list : {&pending_, &written_}) {
    for (auto& record : *list) {
      if (record->context_ == this) record->context_ = nullptr;
    }
  }
}

// Returns false in every case, so that callers can return its result directly. Outside a save
// block the failure is only logged; inside one it also becomes the save's error, unless an earlier
// failure is already there.
bool Context::connectionClosed(std::string_view what) {
  report(what, "the store is closed");
  if (depth_ > 0 && saveError_.empty()) saveError_ = "the store is closed";
  return false;
}

// Expects the connection's mutex to be held by the caller. A failed flush is kept in saveError_,
// because the read that triggered it can only report an empty result to the block.
bool Context::readyToUse(std::string_view what, Connection& connection) {
  if (!connection.isOpen()) return connectionClosed(what);
  if (depth_ > 0) {
    std::string error;
    if (!flush(connection, &error)) {
      report(what, error);
      if (saveError_.empty()) saveError_ = error;
      return false;
    }
  }
  return true;
}

// A template rather than a std::function: every read passes a lambda that would not fit in one
// without an allocation.
template <class Use>
bool Context::withConnection(std::string_view what, Use&& use) {
  // The shared pointer keeps the Connection object alive during the use, even if the store lets go
  // of it. Its handle can still be closed by another thread until the mutex is held, so
  // readyToUse() checks isOpen() after the lock.
  const std::shared_ptr<Connection> connection = store_.connection();
  if (!connection) return connectionClosed(what);
  std::lock_guard lock(connection->mutex());
  if (!readyToUse(what, *connection)) return false;
  // Runs with the mutex held, and std::mutex is not recursive: `use` must not call anything that
  // comes back to withConnection() on this connection.
  use(*connection);
  return true;
}

bool Context::selectFor(const Entity& entity, const FetchRequest& request,
                        std::shared_ptr<const std::string>& sql, std::vector<base::Json>& values,
                        std::string* error, const std::vector<size_t>* columns) {
  // Room for the values of the common look-ups at once.
  values.reserve(8);
  // The shape is the key under which the store keeps the text. When it is known, only the values
  // are collected; otherwise select() produces text and values together, and the text is kept for
  // the next request of that shape.
  std::string shape = SqlWriter::selectShape(entity, request, columns);
  if ((sql = store_.knownSelect(shape)))
    return SqlWriter::selectValues(entity, request, values, error, columns);
  std::string text;
  if (!SqlWriter::select(entity, request, text, values, error, columns)) return false;
  sql = store_.keepSelect(std::move(shape), std::move(text));
  return true;
}

// For five attributes and properties naming positions 3 and then 1, `read` becomes {1, 3} and
// `columns` {0, 1, 0, 2, 0}. Column numbers start at 1 because column 0 of the row is its id.
bool Context::columnsFor(const Entity& entity, const std::vector<std::string>& properties,
                         bool withIndexed, std::vector<size_t>& read, std::vector<int>& columns) {
  columns.assign(entity.attributes.size(), 0);
  read.reserve(entity.attributes.size());
  const auto add = [&](std::string_view name) {
    const auto position = entity.indexOf(name);
    if (!position) {
      report("fetch", fmt::format("{} has no attribute \"{}\" to read", entity.name, name));
      return false;
    }
    // During collection a 1 only marks the attribute as taken, so a name given twice is read once.
    // The real column numbers replace the marks after the sort.
    if (columns[*position] == 0) {
      read.push_back(*position);
      columns[*position] = 1;
    }
    return true;
  };
  for (const std::string& name : properties) {
    if (!add(name)) return false;
  }
  // A record's attribute that was not read is written whatever it holds: an indexed one is read,
  // so that setting it to the value it has leaves its index alone.
  if (withIndexed) {
    for (const size_t position : store_.indexedPositions(entity)) {
      if (columns[position] == 0) {
        read.push_back(position);
        columns[position] = 1;
      }
    }
  }
  std::sort(read.begin(), read.end());
  for (size_t i = 0; i < read.size(); ++i) columns[read[i]] = static_cast<int>(i) + 1;
  return true;
}

std::vector<RecordPtr> Context::findAll(const FetchRequest& request) {
  auto entity = store_.entity(request.entity);
  if (!entity) {
    report("fetch", fmt::format("no entity \"{}\"", request.entity));
    return {};
  }
  const bool all = request.properties.empty();
  std::vector<size_t> read;
  std::vector<int> columns;
  // The indexed attributes are added here because the result is records, which may be changed and
  // written later; forEach() passes false, as its rows are only looked at.
  if (!all && !columnsFor(*entity, request.properties, true, read, columns)) return {};
  std::shared_ptr<const std::string> sql;
  std::vector<base::Json> values;
  std::string error;
  if (!selectFor(*entity, request, sql, values, &error, all ? nullptr : &read)) {
    report("fetch", error);
    return {};
  }
  std::vector<RecordPtr> records;
  withConnection("fetch", [&](Connection& connection) {
    Statement statement = connection.prepare(*sql, &error);
    if (!statement || !statement.bindBorrowed(values)) {
      report("fetch", statement ? connection.lastError() : error);
      return;
    }
    Statement::Step step = statement.step();
    for (; step == Statement::Step::Row; step = statement.step()) {
      // Null for a row whose record this context has deleted but not yet written as deleted; such
      // a row is left out.
      if (auto record = materialize(entity, statement, all ? nullptr : &columns))
        records.push_back(std::move(record));
    }
    if (step == Statement::Step::Error) {
      report("fetch", connection.lastError());
      // An error part way gives an empty list rather than the rows read so far. The caller can't
      // tell it from a fetch without matches except by the log.
      records.clear();
    }
  });
  return records;
}

void Context::forEach(const FetchRequest& request, const std::function<void(const Row&)>& each) {
  auto entity = store_.entity(request.entity);
  if (!entity) {
    report("fetch", fmt::format("no entity \"{}\"", request.entity));
    return;
  }
  // The attributes asked for, in their column order, and each attribute's column (0: not read).
  const bool all = request.properties.empty();
  std::vector<size_t> read;
  std::vector<int> columns;
  if (!all && !columnsFor(*entity, request.properties, false, read, columns)) return;
  std::shared_ptr<const std::string> sql;
  std::vector<base::Json> values;
  std::string error;
  if (!selectFor(*entity, request, sql, values, &error, all ? nullptr : &read)) {
    report("fetch", error);
    return;
  }
  withConnection("fetch", [&](Connection& connection) {
    Statement statement = connection.prepare(*sql, &error);
    if (!statement || !statement.bindBorrowed(values)) {
      report("fetch", statement ? connection.lastError() : error);
      return;
    }
    Statement::Step step = statement.step();
    for (; step == Statement::Step::Row; step = statement.step()) {
      const int64_t id = statement.columnInteger(0);
      RecordPtr record;
      if (auto found = identity_.find(Key{entity.get(), id}); found != identity_.end()) {
        // The shared pointer holds the record while `each` runs, since the Row gets only a raw
        // pointer. It is null when no record of the row is alive, and the Row then has just the
        // statement to read from.
        record = found->second.lock();
      }
      if (record && record->deleted_) continue;
      each(Row(*entity, statement, id, record.get(), all ? nullptr : &columns));
    }
    // Rows already handed to `each` are not taken back when a later step fails.
    if (step == Statement::Step::Error) report("fetch", connection.lastError());
  });
}

RecordPtr Context::findFirst(std::string_view entity, const Predicate& predicate,
                             const std::vector<SortDescriptor>& sort) {
  FetchRequest request;
  request.entity = std::string(entity);
  request.predicate = predicate;
  request.sort = sort;
  request.limit = 1;
  auto records = findAll(request);
  return records.empty() ? nullptr : records.front();
}

// Counts in SQL without making records. A failure is logged and gives 0, the same as no match.
int64_t Context::count(std::string_view entityName, const Predicate& predicate) {
  auto entity = store_.entity(entityName);
  if (!entity) {
    report("count", fmt::format("no entity \"{}\"", entityName));
    return 0;
  }
  std::string sql;
  std::vector<base::Json> values;
  std::string error;
  if (!SqlWriter::count(*entity, predicate, sql, values, &error)) {
    report("count", error);
    return 0;
  }
  int64_t result = 0;
  withConnection("count", [&](Connection& connection) {
    Statement statement = connection.prepare(sql, &error);
    if (statement && statement.bindBorrowed(values) && statement.step() == Statement::Step::Row) {
      result = statement.columnInteger(0);
    } else {
      report("count", statement ? connection.lastError() : error);
    }
  });
  return result;
}

// Needs the statement to stand on a row whose column 0 is the id. An empty unread_ means that
// every attribute has been read, so the flags are only allocated once a read leaves something out.
RecordPtr Context::materialize(const std::shared_ptr<const Entity>& entity, const Statement& row,
                               const std::vector<int>* columns) {
  const Key key{entity.get(), row.columnInteger(0)};
  const size_t count = entity->attributes.size();
  const auto columnOf = [columns](size_t i) {
    return columns == nullptr ? static_cast<int>(i) + 1 : (*columns)[i];
  };
  RecordPtr record;
  if (auto found = identity_.find(key); found != identity_.end()) record = found->second.lock();
  if (record) {
    // A change not written yet is newer than the row; everything else is refreshed from it, and
    // what this read left out is read again when asked for.
    if (record->deleted_) return nullptr;
    for (size_t i = 0; i < count; ++i) {
      // Overwriting a pending attribute would lose the value set by the caller, and the next flush
      // would write the old one back.
      if (record->pending_[i]) continue;
      if (const int column = columnOf(i); column != 0) {
        record->values_[i] = values::fromColumn(entity->attributes[i].type, row.column(column));
        if (!record->unread_.empty()) record->unread_[i] = false;
      } else {
        if (record->unread_.empty()) record->unread_.assign(count, false);
        record->unread_[i] = true;
      }
    }
    return record;
  }
  record = Record::make(entity, this);
  record->objectId_ = key.id;
  if (columns != nullptr) record->unread_.assign(count, false);
  for (size_t i = 0; i < count; ++i) {
    if (const int column = columnOf(i); column != 0) {
      record->values_[i] = values::fromColumn(entity->attributes[i].type, row.column(column));
    } else {
      record->unread_[i] = true;
    }
  }
  remember(key, record);
  return record;
}

// Fills in what a partial read left out, with one select by id. With `read` {2, 5}, attribute 2
// comes from column 1 and attribute 5 from column 2.
void Context::readRest(Record& record) {
  if (record.unread_.empty()) return;
  const Entity& entity = *record.entity_;
  std::vector<size_t> read;
  for (size_t i = 0; i < record.unread_.size(); ++i) {
    if (record.unread_[i]) read.push_back(i);
  }
  // Whatever happens, the rest counts as read: unset when its row cannot be read.
  for (const size_t position : read) record.values_[position] = nullptr;
  // Cleared before the connection is used, so the record no longer asks for a read while this one
  // is under way. Without a row (never inserted, or already deleted) the attributes stay unset.
  record.unread_.clear();
  if (record.objectId_ == 0 || record.rowDeleted_) return;
  const std::string sql = SqlWriter::selectById(entity, read);
  withConnection("read", [&](Connection& connection) {
    std::string error;
    Statement statement = connection.prepare(sql, &error);
    if (!statement || !statement.bind(1, record.objectId_)) {
      report("read", statement ? connection.lastError() : error);
      return;
    }
    const Statement::Step step = statement.step();
    if (step == Statement::Step::Error) report("read", connection.lastError());
    if (step != Statement::Step::Row) return;
    for (size_t i = 0; i < read.size(); ++i) {
      record.values_[read[i]] = values::fromColumn(entity.attributes[read[i]].type,
                                                   statement.column(static_cast<int>(i) + 1));
    }
  });
}

// identity_ holds weak pointers, so entries of released records pile up until a sweep. The next
// sweep waits for twice the survivors, and at least 256: with 200 left it comes at 400 entries,
// with 100 left at 256. That keeps its cost small per added record.
void Context::remember(const Key& key, const RecordPtr& record) {
  identity_[key] = record;
  if (identity_.size() < sweepAt_) return;
  std::erase_if(identity_, [](const auto& entry) { return entry.second.expired(); });
  sweepAt_ = std::max<size_t>(256, identity_.size() * 2);
}

RecordPtr Context::create(std::string_view entityName) {
  auto entity = store_.entity(entityName);
  if (!entity) {
    report("create", fmt::format("no entity \"{}\"; the record will not be saved", entityName));
    auto placeholder = std::make_shared<const Entity>(Entity{std::string(entityName), {}, {}});
    // The null context keeps the placeholder out of pending_, and deleteRecord() refuses it as a
    // record of another context.
    return Record::make(std::move(placeholder), nullptr);
  }
  RecordPtr record = Record::make(std::move(entity), this);
  record->inserted_ = true;
  record->changed_ = true;
  // Queued at once, so a record on which no attribute is ever set still gets its row.
  noteChange(*record);
  return record;
}

void Context::deleteRecord(const RecordPtr& record) {
  if (!record || record->deleted_) return;
  if (record->context_ != this) {
    report("delete", fmt::format("a {} record of another context", record->entity_->name));
    return;
  }
  // Set at once, while the row itself goes at the next flush. Until then findAll() and forEach()
  // use this flag to leave the row out.
  record->deleted_ = true;
  if (record->objectId_ == 0) {
    // Never written: it simply stops being a change.
    std::erase(pending_, record);
    record->queued_ = false;
    record->inserted_ = false;
    record->changed_ = false;
    return;
  }
  record->changed_ = true;
  noteChange(*record);
}

// Fetches the matches and marks each one, so the rows are deleted one by one by id in flush(). The
// number is that of the records marked; a row this context had already deleted is not counted
// again.
int64_t Context::deleteAll(std::string_view entity, const Predicate& predicate) {
  FetchRequest request;
  request.entity = std::string(entity);
  request.predicate = predicate;
  const auto records = findAll(request);
  for (const auto& record : records) deleteRecord(record);
  return static_cast<int64_t>(records.size());
}

// queued_ keeps a record in pending_ once however often it changes. The queue holds a strong
// reference, so a change is written even if the caller drops the record.
void Context::noteChange(Record& record) {
  if (record.queued_) return;
  record.queued_ = true;
  // A save changes a few records as a rule: room for them at once rather than by doubling.
  if (pending_.capacity() == 0) pending_.reserve(8);
  pending_.push_back(record.shared_from_this());
}

// Writes the queued changes in the order in which the records were first queued. The caller holds
// the mutex and has a transaction open; nothing is committed here.
bool Context::flush(Connection& connection, std::string* error) {
  std::vector<RecordPtr> work;
  work.swap(pending_);
  std::vector<size_t> positions;
  std::vector<std::string> folded;
  if (!work.empty()) positions.reserve(work.front()->pending_.size());
  for (size_t n = 0; n < work.size(); ++n) {
    Record& record = *work[n];
    const Entity& entity = *record.entity_;
    record.queued_ = false;
    bool ok = false;
    if (record.deleted_) {
      if (record.objectId_ == 0 || record.rowDeleted_) continue;
      Statement statement = connection.prepare(SqlWriter::deleteRow(entity), error);
      ok = statement && statement.bind(1, record.objectId_) && statement.run();
      if (statement && !ok && error) *error = connection.lastError();
    } else {
      positions.clear();
      for (size_t i = 0; i < record.pending_.size(); ++i) {
        // An insert takes every attribute, an update only those set since the last write: with
        // pending flags {no, yes, no, yes} it writes positions 1 and 3.
        if (record.objectId_ == 0 || record.pending_[i]) positions.push_back(i);
      }
      if (record.objectId_ != 0 && positions.empty()) {
        // Every value set equals the stored one: nothing to write, but the record was changed.
        ++writes_;
        continue;
      }
      const std::string& sql =
          store_.writeStatement(entity, record.objectId_ == 0 ? nullptr : &positions);
      Statement statement = connection.prepare(sql, error);
      if (statement) {
        // bindRow() gives the number of the next free parameter, or none above 0 when it fails. An
        // update binds the id there, after the values.
        const int next = SqlWriter::bindRow(statement, entity, record.values_, positions, folded);
        ok = next > 0 && (record.objectId_ == 0 || statement.bind(next, record.objectId_)) &&
             statement.run();
        if (!ok && error) *error = connection.lastError();
      }
    }
    if (!ok) {
      // Keep the rest queued, so that dropping the changes reaches them too.
      for (size_t rest = n; rest < work.size(); ++rest) noteChange(*work[rest]);
      return false;
    }
    ++writes_;
    connection.noteChanged(entity.name);
    if (record.deleted_) {
      record.rowDeleted_ = true;
      // Forgetting the key matters because SQLite can give a deleted row's id to a new row, which
      // must not resolve to this record.
      identity_.erase(Key{&entity, record.objectId_});
    } else if (record.objectId_ == 0) {
      // Has to be read before another insert runs on the connection. From here on the record
      // counts as an existing row, so a further change in the same save becomes an update.
      record.objectId_ = connection.lastInsertId();
      remember(Key{&entity, record.objectId_}, work[n]);
    }
    std::fill(record.pending_.begin(), record.pending_.end(), false);
    // A record can be flushed several times in one save, but enters written_ once.
    if (!record.written_) {
      record.written_ = true;
      if (written_.capacity() == 0) written_.reserve(8);
      written_.push_back(work[n]);
    }
  }
  return true;
}

bool Context::withSaveConnection(const ConnectionUse& use) {
  if (depth_ == 0) {
    report("write", "outside a save");
    return false;
  }
  bool ok = false;
  const bool ran = withConnection("write", [&](Connection& connection) {
    std::string error;
    ok = use(connection, error);
    if (ok) {
      ++writes_;
      return;
    }
    // `use` may return false without a reason; SQLite's last message then stands in, read while
    // the connection is still locked.
    if (error.empty()) error = connection.lastError();
    report("write", error);
    if (saveError_.empty()) saveError_ = error;
  });
  // `ran` is false when the store is closed or the flush before `use` failed; `use` was then not
  // called.
  return ran && ok;
}

bool Context::save(const std::function<void(Context&)>& block, std::string* error,
                   bool synced) {
  std::string failure;
  auto connection = store_.connection();
  if (!connection) {
    failure = "the store is closed";
  } else {
    std::lock_guard lock(connection->mutex());
    // The mutex is held for the begin only. Reads in the block lock it themselves and would
    // deadlock if it were still held.
    connection->begin(&failure, synced);
  }
  if (!failure.empty()) {
    report("save", failure);
    if (error) *error = failure;
    return false;
  }

  ++depth_;
  const uint64_t writesBefore = writes_;
  // Exceptions stop here, so that the transaction begun above is still ended and depth_ goes down
  // again. They reach the caller as the save's error, not as a throw.
  try {
    if (block) block(*this);
  } catch (const std::exception& e) {
    failure = fmt::format("the save block threw: {}", e.what());
  } catch (...) {
    failure = "the save block threw";
  }
  --depth_;
  // saveError_ is shared by all nesting levels: a nested save also fails when the enclosing block
  // had a failure before it began.
  if (failure.empty() && !saveError_.empty()) failure = saveError_;

  std::vector<std::string> committed;
  {
    std::lock_guard lock(connection->mutex());
    if (failure.empty() && !connection->isOpen()) failure = "the store was closed during the save";
    // Writes what the block changed after its last read, and also changes queued before the save
    // began.
    if (failure.empty()) flush(*connection, &failure);
    if (failure.empty()) {
      // The outermost commit makes the changes of every save it enclosed visible.
      if (connection->commit(&failure) && connection->depth() == 0)
        committed = connection->takeChanged();
    } else {
      connection->rollback(failure);
    }
  }
  // Called once the mutex is released, so that code reached from here can lock the connection
  // again.
  if (!committed.empty()) store_.noteCommitted(committed);

  if (!failure.empty()) {
    if (depth_ > 0) {
      // The enclosing save shares the transaction; it fails with this one.
      if (saveError_.empty())
        saveError_ = fmt::format("a save inside this one failed: {}", failure);
    } else {
      dropChanges();
      saveError_.clear();
    }
    report("save", failure);
    if (error) *error = failure;
    return false;
  }
  // An inner save leaves written_ as it is, since its rows can still be rolled back with the outer
  // transaction.
  if (depth_ == 0) markSaved();
  if (error) error->clear();
  return writes_ > writesBefore;
}

void Context::detach(Record& record) {
  if (record.context_ != this) return;
  // Comes before the id is reset, as the key needs it. Later reads of the row then make a new
  // record instead of finding this one.
  if (record.objectId_ != 0) identity_.erase(Key{record.entity_.get(), record.objectId_});
  // The insert was rolled back with the transaction, so the id names no row of this record any
  // more.
  if (record.inserted_) record.objectId_ = 0;
  record.context_ = nullptr;
  record.queued_ = false;
  record.written_ = false;
  std::fill(record.pending_.begin(), record.pending_.end(), false);
}

void Context::dropChanges() {
  for (auto* list : {&pending_, &written_}) {
    // A record that was written and then changed again is in both lists; the second detach() finds
    // its context gone and returns.
    for (auto& record : *list) detach(*record);
    list->clear();
  }
}

void Context::markSaved() {
  for (auto& record : written_) {
    record->written_ = false;
    record->changed_ = false;
    record->inserted_ = false;
  }
  written_.clear();
}

}  // namespace db
