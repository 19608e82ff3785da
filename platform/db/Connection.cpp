#include "db/Connection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "base/Text.h"

namespace db {

namespace {

// Every save begins and ends with these: prepared once per connection, not parsed each time.
const std::string kBegin = "BEGIN IMMEDIATE";
const std::string kCommit = "COMMIT";

// PRAGMA synchronous levels: NORMAL syncs the journal only at checkpoints, FULL at every commit.
constexpr int kSynchronousNormal = 1;
constexpr int kSynchronousFull = 2;

// Writers wait this long for another connection's write lock before giving up.
constexpr int kBusyTimeoutMilliseconds = 10000;
// Statements are cached by their text; the texts come from a fixed set of query shapes, this
// only bounds a cache that something unexpected keeps growing.
constexpr size_t kMaxCachedStatements = 256;

// The observer of prepared statements: checked without the lock, called under it.
std::atomic<bool> gObserved{false};
std::mutex gObserverMutex;
Connection::PrepareObserver& observer() {
  static Connection::PrepareObserver* held = new Connection::PrepareObserver();
  return *held;
}

// zfold(x): x folded by the one case-folding rule of the code base; NULL stays NULL. Files of
// earlier versions have indexes on zfold(column); migrations use it to fill folded columns.
void foldFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = sqlite3_value_text(arguments[0]);
  const int size = sqlite3_value_bytes(arguments[0]);
  try {
    const std::string folded = base::foldCase(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
    sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

}  // namespace

std::shared_ptr<Connection> Connection::open(const std::filesystem::path& path,
                                             std::string* error) {
  std::shared_ptr<Connection> connection(new Connection);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(path.c_str(), &connection->db_, flags, nullptr);
  if (opened != SQLITE_OK) {
    if (error) {
      *error =
          fmt::format("cannot open {}: {}", path.string(),
                      connection->db_ ? sqlite3_errmsg(connection->db_) : sqlite3_errstr(opened));
    }
    connection->close();
    return nullptr;
  }
  sqlite3_extended_result_codes(connection->db_, 1);
  sqlite3_busy_timeout(connection->db_, kBusyTimeoutMilliseconds);
  if (!connection->execute("PRAGMA foreign_keys=OFF;", error) ||
      !connection->setSynchronous(kSynchronousNormal, error)) {
    connection->close();
    return nullptr;
  }
  return connection;
}

bool Connection::defineFolding(bool defined, std::string* error) {
  if (db_ == nullptr) {
    if (error) *error = "the store is closed";
    return false;
  }
  const int result =
      defined ? sqlite3_create_function_v2(db_, "zfold", 1,
                                           SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                           nullptr, foldFunction, nullptr, nullptr, nullptr)
              : sqlite3_create_function_v2(db_, "zfold", 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
  if (result != SQLITE_OK) {
    if (error) *error = lastError();
    return false;
  }
  return true;
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (db_ == nullptr) return;
  finalizeAll();
  sqlite3_wal_hook(db_, nullptr, nullptr);
  takeCopy_ = nullptr;
  checkpointDue_ = false;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  depth_ = 0;
  synchronous_ = -1;
  doomed_ = false;
  doomReason_.clear();
}

void Connection::finalizeAll() {
  // Statements lent out are finalized when they come back (the handle is gone by then).
  for (auto& [sql, cached] : cache_) {
    if (!cached.lent) sqlite3_finalize(cached.statement);
  }
  cache_.clear();
}

void Connection::finalizeIdle() {
  std::erase_if(cache_, [](auto& entry) {
    if (entry.second.lent) return false;
    sqlite3_finalize(entry.second.statement);
    return true;
  });
}

Statement Connection::prepare(const std::string& sql, std::string* error) {
  if (db_ == nullptr) {
    if (error) *error = "the store is closed";
    return {};
  }
  // Lent out of the cache, so that a nested use of the same text prepares one of its own.
  auto cached = cache_.find(sql);
  if (cached != cache_.end() && !cached->second.lent) {
    cached->second.lent = true;
    return Statement(*this, cached->second.statement, &cached->second);
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK) {
    if (error) *error = lastError();
    sqlite3_finalize(statement);
    return {};
  }
  if (gObserved.load(std::memory_order_acquire)) {
    std::lock_guard lock(gObserverMutex);
    if (observer()) observer()(sql);
  }
  // A second one of a text that is lent out stays the Statement's own.
  if (cached != cache_.end()) return Statement(*this, statement, nullptr);
  if (cache_.size() >= kMaxCachedStatements) finalizeIdle();
  CachedStatement& entry = cache_[sql];
  entry.statement = statement;
  entry.lent = true;
  return Statement(*this, statement, &entry);
}

Connection::PrepareObserver Connection::observePrepares(PrepareObserver observer) {
  std::lock_guard lock(gObserverMutex);
  PrepareObserver replaced = std::exchange(db::observer(), std::move(observer));
  gObserved.store(static_cast<bool>(db::observer()), std::memory_order_release);
  return replaced;
}

void Connection::giveBack(sqlite3_stmt* statement, CachedStatement* cached) {
  if (cached == nullptr || db_ == nullptr) {
    sqlite3_finalize(statement);
    return;
  }
  cached->lent = false;
}

bool Connection::execute(const std::string& sql, std::string* error) {
  if (db_ == nullptr) {
    if (error) *error = "the store is closed";
    return false;
  }
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = message ? message : lastError();
    sqlite3_free(message);
    return false;
  }
  return true;
}

int64_t Connection::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int64_t Connection::changes() const { return db_ ? sqlite3_changes64(db_) : 0; }

std::string Connection::lastError() const {
  return db_ ? sqlite3_errmsg(db_) : "the store is closed";
}

bool Connection::runPrepared(const std::string& sql, std::string* error) {
  Statement statement = prepare(sql, error);
  if (!statement) return false;
  if (!statement.run()) {
    if (error) *error = lastError();
    return false;
  }
  return true;
}

bool Connection::setSynchronous(int level, std::string* error) {
  if (synchronous_ == level) return true;
  synchronous_ = -1;
  if (!execute(fmt::format("PRAGMA synchronous={}", level), error)) return false;
  synchronous_ = level;
  return true;
}

bool Connection::begin(std::string* error, bool synced) {
  if (db_ == nullptr) {
    if (error) *error = "the store is closed";
    return false;
  }
  // A transaction that is not synced may commit at a higher level than it needs (it only costs
  // time), never at a lower one.
  if (synced || depth_ == 0) {
    std::string failure;
    if (!setSynchronous(synced ? kSynchronousFull : kSynchronousNormal, &failure) && synced) {
      if (error) *error = "cannot sync the commit: " + failure;
      return false;
    }
  }
  if (depth_ == 0) {
    if (!runPrepared(kBegin, error)) return false;
    doomed_ = false;
    changed_.clear();
  }
  ++depth_;
  return true;
}

bool Connection::commit(std::string* error) {
  if (depth_ > 0) --depth_;
  if (db_ == nullptr) {
    if (error) *error = "the store was closed during the save";
    return false;
  }
  if (depth_ > 0) {
    if (doomed_ && error) *error = "an enclosing save has already failed: " + doomReason_;
    return !doomed_;
  }
  if (doomed_) {
    if (error) *error = "a save inside this one failed: " + doomReason_;
    rollback();
    return false;
  }
  if (!runPrepared(kCommit, error)) {
    if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK", nullptr);
    return false;
  }
  return true;
}

void Connection::rollback(const std::string& reason) {
  if (depth_ > 1) {
    --depth_;
    if (!doomed_) doomReason_ = reason;
    doomed_ = true;
    return;
  }
  depth_ = 0;
  doomed_ = false;
  doomReason_.clear();
  changed_.clear();
  if (db_ != nullptr && !sqlite3_get_autocommit(db_)) execute("ROLLBACK", nullptr);
}

void Connection::noteChanged(const std::string& entity) {
  if (std::find(changed_.begin(), changed_.end(), entity) == changed_.end())
    changed_.push_back(entity);
}

std::vector<std::string> Connection::takeChanged() {
  // Copied out, so that the list keeps its room for the next transaction.
  std::vector<std::string> taken(changed_.begin(), changed_.end());
  changed_.clear();
  return taken;
}

void Connection::deferCheckpoints(std::function<bool()> takeCopy) {
  if (db_ == nullptr) return;
  checkpointDue_ = false;
  takeCopy_ = std::move(takeCopy);
  if (takeCopy_) {
    sqlite3_wal_hook(db_, &Connection::afterCommit, this);
  } else {
    // Replaces the hook with SQLite's own.
    sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
  }
}

int Connection::afterCommit(void* held, sqlite3*, const char*, int pages) {
  auto& connection = *static_cast<Connection*>(held);
  if (connection.checkpointDue_) {
    if (++connection.commitsWhileDue_ < kCommitsWhileDue) return SQLITE_OK;
  } else {
    if (pages < kCheckpointPages) return SQLITE_OK;
    if (connection.takeCopy_()) {
      connection.checkpointDue_ = true;
      connection.commitsWhileDue_ = 0;
      return SQLITE_OK;
    }
  }
  connection.checkpointDue_ = false;
  std::string ignored;
  connection.copyBack(&ignored);
  return SQLITE_OK;
}

bool Connection::copyBackIfDue(std::string* error) {
  if (!checkpointDue_ || depth_ > 0) return true;
  if (db_ == nullptr) {
    if (error) *error = "the store is closed";
    return false;
  }
  checkpointDue_ = false;
  return copyBack(error);
}

bool Connection::copyBack(std::string* error) {
  const int result =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (result == SQLITE_OK || result == SQLITE_BUSY) return true;
  if (error) *error = lastError();
  return false;
}

}  // namespace db
