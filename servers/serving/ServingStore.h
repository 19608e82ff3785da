#pragma once
// The stand-ins' one SQLite database: "stand-ins.sqlite" in the state folder, in WAL mode, the
// folder 0700 and the files 0600. Every process that opens the folder (the running servers and
// `zorvi-servers --sign-in`) has a connection of its own; SQLite's locks keep them apart and a
// writer waits for another's write lock. Each subsystem makes its own tables when it starts.
// The threads of one process share the connection, one at a time. Values are always bound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace db {
class Connection;
}

namespace serving {

class ServingStore {
 public:
  static constexpr const char* kFileName = "stand-ins.sqlite";

  // A row of a query: its columns as stored (null, integer, double or text).
  using Row = std::vector<base::Json>;

  // The statements of one transaction (or, for reads, of one turn on the connection). A failing
  // statement throws std::runtime_error, which rolls a write back.
  class Work {
   public:
    Work(db::Connection& connection, uint64_t transaction)
        : connection_(connection), transaction_(transaction) {}
    // The number of the write transaction these statements run in (each of the store's gets the
    // next, from 1), or 0 outside one. Inside one, nothing but its own statements changes what
    // they read: another connection's writer waits for it.
    uint64_t transaction() const { return transaction_; }
    // Runs a statement that returns no rows; the number of rows it changed.
    int64_t run(const std::string& sql, const std::vector<base::Json>& values = {});
    std::vector<Row> rows(const std::string& sql, const std::vector<base::Json>& values = {});
    // The first column of the first row, or nothing when there is no row.
    std::optional<base::Json> value(const std::string& sql,
                                    const std::vector<base::Json>& values = {});
    // The first column of the first row as text ("" when none; numbers as decimal text).
    std::string text(const std::string& sql, const std::vector<base::Json>& values = {});
    int64_t lastInsertId() const;

    // A counter of the store's own table: its value (`first` when it never counted) is returned
    // and the counter moves one on.
    int64_t nextCount(const std::string& name, int64_t first);
    // The stored mark of that name; marks record things done once (a carried-over file, the
    // demo world).
    bool hasMark(const std::string& name);
    void setMark(const std::string& name);

   private:
    db::Connection& connection_;
    uint64_t transaction_;
  };

  // Makes the folder's database (and the folder, 0700) or opens it; throws std::runtime_error
  // when it cannot.
  explicit ServingStore(const std::filesystem::path& stateFolder);
  ~ServingStore();
  ServingStore(const ServingStore&) = delete;
  ServingStore& operator=(const ServingStore&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& file() const { return file_; }

  // While one lives on a thread, a commit of that thread that fills the journal leaves copying
  // it back into the file to the end of the outermost one, so that what the caller sends after
  // its commit does not wait for the copy.
  class CopyBackAfter {
   public:
    explicit CopyBackAfter(ServingStore& store);
    ~CopyBackAfter();
    CopyBackAfter(const CopyBackAfter&) = delete;
    CopyBackAfter& operator=(const CopyBackAfter&) = delete;

   private:
    ServingStore& store_;
  };

  // Runs schema statements (CREATE TABLE IF NOT EXISTS ...); throws when they fail.
  void makeTables(const std::string& sql);
  // Runs `work` in one write transaction (taken up front, so another process's writer waits),
  // committed when it returns true and rolled back when it returns false or throws. False when
  // nothing was committed; a failure is logged.
  bool write(const std::function<bool(Work&)>& work);
  // Runs `work` on the connection, each statement reading what is committed at its start;
  // false (logged) when a statement failed.
  bool read(const std::function<void(Work&)>& work);
  // Sets the mark of that name in a write of its own unless it stands already: true only for the
  // call that set it, so a seed that runs once per state folder runs once across processes too.
  bool takeMark(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::shared_ptr<db::Connection> connection_;
  // The connection's statements are used by one thread at a time; a write may nest another (the
  // inner one joins the outer transaction).
  std::recursive_mutex lock_;
  // The write transaction open now (0: none) and the last one's number; under lock_.
  uint64_t openTransaction_ = 0;
  uint64_t transactions_ = 0;
};

}  // namespace serving
