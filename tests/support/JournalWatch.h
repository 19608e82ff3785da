#pragma once
// Watches the write-ahead journal of the stores opened while it lives.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>

namespace test {

// A file system for SQLite that passes everything to the default one and notes, for the write-
// ahead journal, every write and every sync: whether the journal holds writes that no sync has
// reached yet, and how many syncs there were.
class JournalWatch {
 public:
  struct Snapshot {
    uint64_t syncs = 0;
    bool unsynced = false;
  };

  // Installs itself as the default file system of connections opened from now on.
  JournalWatch();
  // Call once every connection opened meanwhile is closed.
  ~JournalWatch() { sqlite3_vfs_unregister(&vfs_); }
  JournalWatch(const JournalWatch&) = delete;
  JournalWatch& operator=(const JournalWatch&) = delete;

  Snapshot snapshot() const {
    std::lock_guard lock(mutex_);
    return now_;
  }

  // Runs on the writing thread before each write to a journal, while what the write belongs to
  // is not yet seen by other connections; nullptr for none.
  void setBeforeWrite(std::function<void()> beforeWrite) {
    std::lock_guard lock(mutex_);
    beforeWrite_ = std::move(beforeWrite);
  }

 private:
  struct File {
    sqlite3_file base;
    JournalWatch* owner;
    bool journal;
  };

  static sqlite3_vfs* wrapped(sqlite3_vfs* v) {
    return static_cast<JournalWatch*>(v->pAppData)->base_;
  }
  // The default file system's own file follows ours in the memory SQLite gives.
  static sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
  }
  static JournalWatch& owner(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->owner; }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags,
                  int* outFlags);
  void note(sqlite3_file* f, bool sync);

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  mutable std::mutex mutex_;
  Snapshot now_;
  std::function<void()> beforeWrite_;
};

}  // namespace test
