/*
 * Puts a pass-through layer between SQLite and its default file system, so that writes and syncs
 * of the write-ahead journal can be counted and intercepted. The constructor builds two tables of
 * C callbacks, one for the file system and one for open files, and registers itself as the
 * default. SQLite then opens files through open(), which places the default system's file behind
 * our own record and marks the journals. Later calls reach the real file through real(), and
 * writes and syncs also pass through note(), which updates the snapshot under the mutex and runs
 * the test's callback.
 */
#include "support/JournalWatch.h"

namespace test {

// The default file system has to be looked up before ours is registered as the default. Looked up
// afterwards, the search would return this object and the forwarding calls would call themselves
// without end.
JournalWatch::JournalWatch() {
  base_ = sqlite3_vfs_find(nullptr);
  // Copying the whole record keeps the limits that are not set below, such as the longest path
  // name.
  vfs_ = *base_;
  vfs_.zName = "journal-watch";
  // SQLite allocates this many bytes per open file, so it must cover our File and the default
  // system's own file behind it. On a 64-bit build File takes 24 bytes, and the real file starts
  // at offset 24.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
  vfs_.pAppData = this;
  vfs_.iVersion = 2;
  vfs_.xOpen = &JournalWatch::open;
  // The lambdas capture nothing, so they convert to plain C function pointers and find their
  // object through pAppData. They hand on the wrapped record as first argument, because the
  // default functions expect their own.
  vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
    return wrapped(v)->xDelete(wrapped(v), name, syncDir);
  };
  vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
    return wrapped(v)->xAccess(wrapped(v), name, flags, out);
  };
  vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
    return wrapped(v)->xFullPathname(wrapped(v), name, size, out);
  };
  vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) {
    return wrapped(v)->xDlOpen(wrapped(v), name);
  };
  vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) {
    wrapped(v)->xDlError(wrapped(v), size, out);
  };
  vfs_.xDlSym = [](sqlite3_vfs* v, void* handle, const char* symbol) {
    return wrapped(v)->xDlSym(wrapped(v), handle, symbol);
  };
  vfs_.xDlClose = [](sqlite3_vfs* v, void* handle) { wrapped(v)->xDlClose(wrapped(v), handle); };
  vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
    return wrapped(v)->xRandomness(wrapped(v), size, out);
  };
  vfs_.xSleep = [](sqlite3_vfs* v, int micro) { return wrapped(v)->xSleep(wrapped(v), micro); };
  vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
    return wrapped(v)->xCurrentTime(wrapped(v), out);
  };
  vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
    return wrapped(v)->xGetLastError(wrapped(v), size, out);
  };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
    return wrapped(v)->xCurrentTimeInt64(wrapped(v), out);
  };
  // The system call hooks belong to version 3 of the record. With iVersion 2 SQLite does not look
  // at them.
  vfs_.xSetSystemCall = nullptr;
  vfs_.xGetSystemCall = nullptr;
  vfs_.xNextSystemCall = nullptr;
  methods_ = {};
  // Version 2 brings the shared memory calls that a write-ahead journal needs, and version 3 adds
  // xFetch and xUnfetch.
  methods_.iVersion = 3;
  methods_.xClose = [](sqlite3_file* f) {
    int rc = real(f)->pMethods->xClose(real(f));
    // A null method table is how SQLite knows that a file is not open.
    f->pMethods = nullptr;
    return rc;
  };
  methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), b, n, o);
  };
  methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Noted before the bytes go out, so that no snapshot shows a synced journal while a write is
    // already under way. A write that then fails still counts as unsynced.
    owner(f).note(f, false);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
  };
  methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
  };
  methods_.xSync = [](sqlite3_file* f, int flags) {
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    // Noted only after success: a failed sync leaves the journal marked as unsynced and the count
    // unchanged.
    if (rc == SQLITE_OK) owner(f).note(f, true);
    return rc;
  };
  methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
  };
  methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
  methods_.xUnlock = [](sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
  };
  methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
  };
  methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
  };
  methods_.xSectorSize = [](sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
  };
  methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
  };
  methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
  };
  methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
  };
  methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
  methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
  };
  methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), o, n, out);
  };
  methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
  };
  sqlite3_vfs_register(&vfs_, 1);
}

// Fills in our part of the file record first, then lets the default system open its file in the
// memory behind it.
int JournalWatch::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags,
                       int* outFlags) {
  auto* self = static_cast<JournalWatch*>(vfs->pAppData);
  auto* file = reinterpret_cast<File*>(f);
  file->owner = self;
  file->journal = (flags & SQLITE_OPEN_WAL) != 0;
  const int rc = self->base_->xOpen(self->base_, name, real(f), flags, outFlags);
  // SQLite calls xClose on whatever has a method table, even after a failed open. The table is
  // therefore set only when the real file has one to forward to.
  f->pMethods = rc == SQLITE_OK && real(f)->pMethods ? &self->methods_ : nullptr;
  return rc;
}

void JournalWatch::note(sqlite3_file* f, bool sync) {
  if (!reinterpret_cast<File*>(f)->journal) return;
  std::function<void()> beforeWrite;
  {
    std::lock_guard lock(mutex_);
    if (sync) {
      ++now_.syncs;
      now_.unsynced = false;
    } else {
      now_.unsynced = true;
      // The callback is copied under the lock and run after it is released. It may thus call
      // snapshot() or setBeforeWrite() itself, which would deadlock on the held mutex, and it
      // already sees unsynced as true.
      beforeWrite = beforeWrite_;
    }
  }
  if (beforeWrite) beforeWrite();
}

}  // namespace test
