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

size_t Context::KeyHash::operator()(const Key& key) const {
  return std::hash<const void*>()(key.entity) ^ (std::hash<int64_t>()(key.id) * 31);
}

Context::Context(Store& store) : store_(store) {}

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

bool Context::withConnection(std::string_view what, const std::function<void(Connection&)>& use) {
  const auto closed = [&] {
    report(what, "the store is closed");
    if (depth_ > 0 && saveError_.empty()) saveError_ = "the store is closed";
    return false;
  };
  auto connection = store_.connection();
  if (!connection) return closed();
  std::lock_guard lock(connection->mutex());
  if (!connection->isOpen()) return closed();
  if (depth_ > 0) {
    std::string error;
    if (!flush(*connection, &error)) {
      report(what, error);
      if (saveError_.empty()) saveError_ = error;
      return false;
    }
  }
  use(*connection);
  return true;
}

std::vector<RecordPtr> Context::findAll(const FetchRequest& request) {
  auto entity = store_.entity(request.entity);
  if (!entity) {
    report("fetch", fmt::format("no entity \"{}\"", request.entity));
    return {};
  }
  std::string sql;
  std::vector<base::Json> values;
  std::string error;
  if (!SqlWriter::select(*entity, request, sql, values, &error)) {
    report("fetch", error);
    return {};
  }
  std::vector<RecordPtr> records;
  withConnection("fetch", [&](Connection& connection) {
    Statement statement = connection.prepare(sql, &error);
    if (!statement || !statement.bindBorrowed(values)) {
      report("fetch", statement ? connection.lastError() : error);
      return;
    }
    Statement::Step step = statement.step();
    for (; step == Statement::Step::Row; step = statement.step()) {
      if (auto record = materialize(entity, statement)) records.push_back(std::move(record));
    }
    if (step == Statement::Step::Error) {
      report("fetch", connection.lastError());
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
  std::vector<size_t> read;
  std::vector<int> columns;
  if (!request.properties.empty()) {
    columns.assign(entity->attributes.size(), 0);
    for (const std::string& name : request.properties) {
      const auto position = entity->indexOf(name);
      if (!position) {
        report("fetch", fmt::format("{} has no attribute \"{}\" to read", entity->name, name));
        return;
      }
      if (columns[*position] != 0) continue;
      read.push_back(*position);
      columns[*position] = static_cast<int>(read.size());
    }
  }
  const bool all = request.properties.empty();
  std::string sql;
  std::vector<base::Json> values;
  std::string error;
  if (!SqlWriter::select(*entity, request, sql, values, &error, all ? nullptr : &read)) {
    report("fetch", error);
    return;
  }
  withConnection("fetch", [&](Connection& connection) {
    Statement statement = connection.prepare(sql, &error);
    if (!statement || !statement.bindBorrowed(values)) {
      report("fetch", statement ? connection.lastError() : error);
      return;
    }
    Statement::Step step = statement.step();
    for (; step == Statement::Step::Row; step = statement.step()) {
      const int64_t id = statement.columnInteger(0);
      RecordPtr record;
      if (auto found = identity_.find(Key{entity.get(), id}); found != identity_.end()) {
        record = found->second.lock();
      }
      if (record && record->deleted_) continue;
      each(Row(*entity, statement, id, record.get(), all ? nullptr : &columns));
    }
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

RecordPtr Context::materialize(const std::shared_ptr<const Entity>& entity, const Statement& row) {
  const Key key{entity.get(), row.columnInteger(0)};
  RecordPtr record;
  if (auto found = identity_.find(key); found != identity_.end()) record = found->second.lock();
  if (record) {
    // A change not written yet is newer than the row; everything else is refreshed from it.
    if (record->deleted_) return nullptr;
    for (size_t i = 0; i < entity->attributes.size(); ++i) {
      if (!record->pending_[i]) {
        record->values_[i] =
            values::fromColumn(entity->attributes[i].type, row.column(static_cast<int>(i) + 1));
      }
    }
    return record;
  }
  record.reset(new Record(entity, this));
  record->objectId_ = key.id;
  for (size_t i = 0; i < entity->attributes.size(); ++i) {
    record->values_[i] =
        values::fromColumn(entity->attributes[i].type, row.column(static_cast<int>(i) + 1));
  }
  remember(key, record);
  return record;
}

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
    return RecordPtr(new Record(std::move(placeholder), nullptr));
  }
  RecordPtr record(new Record(std::move(entity), this));
  record->inserted_ = true;
  record->changed_ = true;
  noteChange(*record);
  return record;
}

void Context::deleteRecord(const RecordPtr& record) {
  if (!record || record->deleted_) return;
  if (record->context_ != this) {
    report("delete", fmt::format("a {} record of another context", record->entity_->name));
    return;
  }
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

int64_t Context::deleteAll(std::string_view entity, const Predicate& predicate) {
  FetchRequest request;
  request.entity = std::string(entity);
  request.predicate = predicate;
  const auto records = findAll(request);
  for (const auto& record : records) deleteRecord(record);
  return static_cast<int64_t>(records.size());
}

void Context::noteChange(Record& record) {
  if (record.queued_) return;
  record.queued_ = true;
  pending_.push_back(record.shared_from_this());
}

bool Context::flush(Connection& connection, std::string* error) {
  std::vector<RecordPtr> work;
  work.swap(pending_);
  std::vector<size_t> positions;
  std::vector<base::Json> folded;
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
      identity_.erase(Key{&entity, record.objectId_});
    } else if (record.objectId_ == 0) {
      record.objectId_ = connection.lastInsertId();
      remember(Key{&entity, record.objectId_}, work[n]);
    }
    std::fill(record.pending_.begin(), record.pending_.end(), false);
    if (!record.written_) {
      record.written_ = true;
      written_.push_back(work[n]);
    }
  }
  return true;
}

bool Context::save(const std::function<void(Context&)>& block, std::string* error,
                   bool synced) {
  std::string failure;
  auto connection = store_.connection();
  if (!connection) {
    failure = "the store is closed";
  } else {
    std::lock_guard lock(connection->mutex());
    connection->begin(&failure, synced);
  }
  if (!failure.empty()) {
    report("save", failure);
    if (error) *error = failure;
    return false;
  }

  ++depth_;
  const uint64_t writesBefore = writes_;
  try {
    if (block) block(*this);
  } catch (const std::exception& e) {
    failure = fmt::format("the save block threw: {}", e.what());
  } catch (...) {
    failure = "the save block threw";
  }
  --depth_;
  if (failure.empty() && !saveError_.empty()) failure = saveError_;

  std::vector<std::string> committed;
  {
    std::lock_guard lock(connection->mutex());
    if (failure.empty() && !connection->isOpen()) failure = "the store was closed during the save";
    if (failure.empty()) flush(*connection, &failure);
    if (failure.empty()) {
      // The outermost commit makes the changes of every save it enclosed visible.
      if (connection->commit(&failure) && connection->depth() == 0)
        committed = connection->takeChanged();
    } else {
      connection->rollback(failure);
    }
  }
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
  if (depth_ == 0) markSaved();
  if (error) error->clear();
  return writes_ > writesBefore;
}

void Context::detach(Record& record) {
  if (record.context_ != this) return;
  if (record.objectId_ != 0) identity_.erase(Key{record.entity_.get(), record.objectId_});
  if (record.inserted_) record.objectId_ = 0;
  record.context_ = nullptr;
  record.queued_ = false;
  record.written_ = false;
  std::fill(record.pending_.begin(), record.pending_.end(), false);
}

void Context::dropChanges() {
  for (auto* list : {&pending_, &written_}) {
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
