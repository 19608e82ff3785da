/*
 * Hands one SQLite connection out as units of work: a callback gets a Work and runs bound SQL
 * through it, and its return value or exception decides how the unit ends. write() wraps the
 * callback in a transaction and read() does not, but both hold the same recursive lock until the
 * callback is over. The statement helpers throw on failure and leave it to write() and read() to
 * log that and turn it into false. Counters and marks are built on those helpers, over two tables
 * the constructor makes.
 */
#include "serving/ServingStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>

#include "base/Folders.h"
#include "base/Log.h"
#include "db/Connection.h"
#include "serving/FieldReader.h"

namespace serving {

namespace {

// Makes the files private. A missing database file is made 0600 before SQLite first opens it
// (SQLite gives its -wal and -shm files the database file's permissions); existing files are
// only changed with chmod: opening and closing a database file that a connection of this
// process has open would drop that connection's locks on it.
void servingStoreMakePrivate(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    // O_EXCL makes this fail when another process creates the file in between; the loop below then
    // sets that file's mode. The empty file left here is a valid start, since SQLite treats a
    // zero-length file as a new database.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path path = file.string() + suffix;
    if (std::filesystem::exists(path, error)) ::chmod(path.c_str(), 0600);
  }
}

// How many CopyBackAfter scopes the calling thread is in.
thread_local int tCopyBackScopes = 0;

}  // namespace

ServingStore::CopyBackAfter::CopyBackAfter(ServingStore& store) : store_(store) { ++tCopyBackScopes; }

ServingStore::CopyBackAfter::~CopyBackAfter() {
  // With two scopes on a thread, the inner one takes the count from 2 to 1 and returns; the outer
  // one reaches 0 and copies.
  if (--tCopyBackScopes > 0) return;
  std::lock_guard lock(store_.lock_);
  std::string error;
  if (!store_.connection_->copyBackIfDue(&error))
    base::log::warn("stand-in store: copying the journal back failed: " + error);
}

int64_t ServingStore::Work::run(const std::string& sql, const std::vector<base::Json>& values) {
  std::string error;
  db::Statement statement = connection_.prepare(sql, &error);
  // Only prepare is given `error`, so a failing bind or run leaves it empty and the message comes
  // from the connection instead.
  if (!statement || !statement.bind(values) || !statement.run())
    throw std::runtime_error("stand-in store: " + (error.empty() ? connection_.lastError() : error));
  return connection_.changes();
}

std::vector<ServingStore::Row> ServingStore::Work::rows(const std::string& sql,
                                                        const std::vector<base::Json>& values) {
  std::string error;
  db::Statement statement = connection_.prepare(sql, &error);
  if (!statement || !statement.bind(values))
    throw std::runtime_error("stand-in store: " + (error.empty() ? connection_.lastError() : error));
  std::vector<Row> out;
  const int columns = statement.columnCount();
  for (;;) {
    const db::Statement::Step step = statement.step();
    // Rows are handed over only once the query is done: an error after some rows throws and drops
    // them, so no caller works on a partial result.
    if (step == db::Statement::Step::Done) return out;
    if (step == db::Statement::Step::Error)
      throw std::runtime_error("stand-in store: " + connection_.lastError());
    Row row;
    row.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(statement.column(i));
    out.push_back(std::move(row));
  }
}

std::optional<base::Json> ServingStore::Work::value(const std::string& sql,
                                                    const std::vector<base::Json>& values) {
  std::vector<Row> found = rows(sql, values);
  // A row whose first column is NULL still yields a value, a null Json; nothing is returned only
  // when no row or no column came back.
  if (found.empty() || found.front().empty()) return std::nullopt;
  return std::move(found.front().front());
}

std::string ServingStore::Work::text(const std::string& sql,
                                     const std::vector<base::Json>& values) {
  const std::optional<base::Json> found = value(sql, values);
  return found ? FieldReader::text(*found) : std::string();
}

int64_t ServingStore::Work::lastInsertId() const { return connection_.lastInsertId(); }

int64_t ServingStore::Work::nextCount(const std::string& name, int64_t first) {
  const std::optional<base::Json> stored =
      value("SELECT value FROM serving_counters WHERE name = ?1", {name});
  // With `first` 100 and nothing stored this gives 100 and stores 101, so the next call gives 101.
  // A stored 5 is lifted to 100 too. Reading and storing are two statements, so this belongs
  // inside write(), or two processes could get the same number.
  const int64_t current =
      stored && stored->is_number_integer() ? std::max(stored->get<int64_t>(), first) : first;
  run("INSERT INTO serving_counters(name, value) VALUES(?1, ?2) "
      "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
      {name, current + 1});
  return current;
}

bool ServingStore::Work::hasMark(const std::string& name) {
  return value("SELECT 1 FROM serving_marks WHERE name = ?1", {name}).has_value();
}

void ServingStore::Work::setMark(const std::string& name) {
  run("INSERT OR IGNORE INTO serving_marks(name) VALUES(?1)", {name});
}

bool ServingStore::takeMark(const std::string& name) {
  bool taken = false;
  write([&](Work& work) {
    // Check and insert share one write transaction, so two processes cannot both find the mark
    // missing. Returning false rolls back a transaction that changed nothing.
    if (work.hasMark(name)) return false;
    work.setMark(name);
    taken = true;
    return true;
  });
  return taken;
}

ServingStore::ServingStore(const std::filesystem::path& stateFolder)
    : folder_(stateFolder), file_(stateFolder / kFileName) {
  if (!base::Folders::ensure(folder_))
    throw std::runtime_error("cannot make the state folder " + folder_.string());
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  servingStoreMakePrivate(file_);
  std::string error;
  connection_ = db::Connection::open(file_, &error);
  if (!connection_) throw std::runtime_error("stand-in store: " + error);
  // WAL lets the servers read while another process writes; the mode stays with the file.
  if (!connection_->execute("PRAGMA journal_mode=WAL", &error))
    throw std::runtime_error("stand-in store: " + error);
  // Inside a CopyBackAfter scope a commit that fills the journal leaves copying it back to the
  // scope's end; elsewhere it copies at the commit.
  connection_->deferCheckpoints([] { return tCopyBackScopes > 0; });
  makeTables(
      "CREATE TABLE IF NOT EXISTS serving_counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS serving_marks(name TEXT PRIMARY KEY);");
  // A second pass, because the switch to WAL and the first tables can have created the -wal and
  // -shm files since the first one.
  servingStoreMakePrivate(file_);
}

ServingStore::~ServingStore() {
  if (connection_) {
    std::lock_guard lock(lock_);
    connection_->close();
  }
}

void ServingStore::makeTables(const std::string& sql) {
  std::lock_guard lock(lock_);
  std::string error;
  if (!connection_->execute(sql, &error)) throw std::runtime_error("stand-in store: " + error);
}

bool ServingStore::write(const std::function<bool(Work&)>& work) {
  std::lock_guard lock(lock_);
  std::string error;
  const bool outermost = connection_->depth() == 0;
  if (!connection_->begin(&error)) {
    base::log::error("stand-in store: cannot start a change: " + error);
    return false;
  }
  // The first outermost change gets 1, a write() nested in it keeps 1, and the next outermost one
  // gets 2. A rolled-back change uses its number up; one that could not begin does not.
  if (outermost) openTransaction_ = ++transactions_;
  // Whatever way the change ends, an outermost one closes its transaction.
  struct Closing {
    // A reference to the store's own field, so the reset reaches it on each return below.
    // `closing` is declared after the lock and so destroyed before it, which keeps the reset under
    // the lock.
    uint64_t& open;
    bool outermost;
    ~Closing() {
      if (outermost) open = 0;
    }
  } closing{openTransaction_, outermost};
  try {
    Work statements(*connection_, openTransaction_);
    if (!work(statements)) {
      connection_->rollback("refused");
      return false;
    }
  } catch (const std::exception& failure) {
    base::log::error(std::string("stand-in store: a change failed: ") + failure.what());
    connection_->rollback(failure.what());
    return false;
  }
  if (!connection_->commit(&error)) {
    base::log::error("stand-in store: a change could not be committed: " + error);
    return false;
  }
  return true;
}

bool ServingStore::read(const std::function<void(Work&)>& work) {
  std::lock_guard lock(lock_);
  try {
    // No transaction is begun here: a read() made inside a write() on the same thread runs in that
    // transaction, sees its uncommitted changes and gets its number.
    Work statements(*connection_, openTransaction_);
    work(statements);
    return true;
  } catch (const std::exception& failure) {
    base::log::error(std::string("stand-in store: a read failed: ") + failure.what());
    return false;
  }
}

}  // namespace serving
