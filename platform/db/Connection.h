#pragma once
// One SQLite connection of a store, used by one thread: a cache of prepared statements, and
// transactions that nest (an inner save joins the outer one). The mutex is held around every use,
// so that the store can close the connection from any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/Statement.h"

struct sqlite3;

namespace db {

class Connection {
 public:
  // Opens the file (it must exist or be creatable) with the settings every connection shares.
  static std::shared_ptr<Connection> open(const std::filesystem::path& path, std::string* error);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  std::mutex& mutex() { return mutex_; }
  bool isOpen() const { return db_ != nullptr; }
  // Finalizes the cached statements and closes the handle; an open transaction rolls back.
  void close();

  // A prepared statement, or an empty one with the error filled in.
  Statement prepare(const std::string& sql, std::string* error);

  // Hands the text of every statement that a connection of the process prepares anew (not the
  // ones it reuses) to the observer, on the preparing thread; nullptr: none. Returns the one it
  // replaces. For looking at the SQL a store runs, such as the planner's plan for each.
  using PrepareObserver = std::function<void(const std::string& sql)>;
  static PrepareObserver observePrepares(PrepareObserver observer);
  // Runs SQL without values or results (schema and pragmas).
  bool execute(const std::string& sql, std::string* error);
  // Defines (or removes) zfold(text), the folding rule as an SQL function, on this connection
  // only: for migrations, which fill folded columns and drop indexes of older files that call it.
  // Nothing in a file may depend on it, so that any SQLite can read and write the file.
  bool defineFolding(bool defined, std::string* error);
  int64_t lastInsertId() const;
  // The rows that the last INSERT, UPDATE or DELETE finished on this connection changed itself
  // (not those its triggers changed); other statements leave it as it was.
  int64_t changes() const;
  std::string lastError() const;

  // BEGIN IMMEDIATE at depth 0, so that a writer waits for the file's write lock up front instead
  // of failing half way; deeper begins only count. `synced`: the commit of the transaction is on
  // the disk when it returns, the journal synced at it (synchronous=FULL); other transactions
  // commit at the connection's own level (NORMAL). The level is changed only when a transaction
  // needs another than the last one did, so that a run of synced saves sets it once. A synced
  // begin fails when the level cannot be raised, as inside a transaction that is not synced.
  bool begin(std::string* error, bool synced = false);
  // Commits at depth 0. An inner commit only counts; it fails when the transaction is already
  // doomed. A doomed transaction rolls back at the outer commit, which then fails.
  bool commit(std::string* error);
  // Rolls back at depth 0; an inner rollback dooms the outer transaction, whose commit then
  // fails with the reason.
  void rollback(const std::string& reason = {});
  int depth() const { return depth_; }
  // The entities whose rows the open transaction changed: noted by the writes, taken once the
  // outermost commit went through, forgotten when the transaction rolls back.
  void noteChanged(const std::string& entity);
  std::vector<std::string> takeChanged();

  // When the journal is copied back into the file. By SQLite's own rule the commit that leaves
  // it at 1,000 pages or more does that before it returns, which makes that commit many times
  // slower than the others. With `takeCopy` set, the commit that leaves it at kCheckpointPages
  // (a quarter of that: a copy made beside other work, such as the next message's synced commit,
  // holds that work up less when it is shorter) asks it first, once until the copy is made:
  // true, and the copy is only marked due, for the owner to make where nobody waits for it
  // (copyBackIfDue()); false, and the commit makes it. The kCommitsWhileDue-th commit after the
  // copy fell due makes it in any case, for an owner that does not come back to it soon. nullptr
  // gives SQLite's rule back, at kCheckpointPages. `takeCopy` runs on the committing thread,
  // inside the commit: it must not use the connection.
  static constexpr int kCheckpointPages = 250;
  static constexpr int kCommitsWhileDue = 4;
  void deferCheckpoints(std::function<bool()> takeCopy);
  // Makes the copy when one is due and no transaction is open, without waiting for a reader or
  // writer of another connection (what they still need stays in the journal for the next one).
  // False, with the reason, when it failed.
  bool copyBackIfDue(std::string* error);

 private:
  friend class Statement;
  Connection() = default;
  // Runs one statement of the cache that takes no values and gives no rows.
  bool runPrepared(const std::string& sql, std::string* error);
  // Sets PRAGMA synchronous unless it is known to be that already.
  bool setSynchronous(int level, std::string* error);
  // A statement comes back from its Statement: to its entry of the cache, or finalized when it
  // has none (or the connection is closed).
  void giveBack(sqlite3_stmt* statement, CachedStatement* cached);
  void finalizeAll();
  // Finalizes the cached statements that are not lent out.
  void finalizeIdle();
  // Called by SQLite after each commit with the pages the journal holds.
  static int afterCommit(void* connection, sqlite3* db, const char* name, int pages);
  // A passive checkpoint of the file; SQLITE_BUSY (another connection copying) is no failure.
  bool copyBack(std::string* error);

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  StatementCache cache_;
  int depth_ = 0;
  int synchronous_ = -1;  // the level last set; -1: not known
  bool doomed_ = false;
  std::string doomReason_;
  std::vector<std::string> changed_;
  std::function<bool()> takeCopy_;
  bool checkpointDue_ = false;
  int commitsWhileDue_ = 0;
};

}  // namespace db
