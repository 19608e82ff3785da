/*
 * Takes the snapshot in a single backup step and reports whether that step reached the end;
 * putting it back is a plain file copy.
 */
#include "support/DatabaseCopy.h"

#include <sqlite3.h>

#include <system_error>

namespace test {

bool backUpDatabase(const std::filesystem::path& from, const std::filesystem::path& to) {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  bool done = false;
  if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_open(to.c_str(), &target) == SQLITE_OK) {
    sqlite3_busy_timeout(source, 2000);
    if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
      done = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      sqlite3_backup_finish(backup);
    }
  }
  // A failed open can still leave a handle, and closing null does nothing, so both are closed on
  // every path.
  sqlite3_close(source);
  sqlite3_close(target);
  return done;
}

void restoreDatabase(const std::filesystem::path& copy, const std::filesystem::path& database) {
  std::error_code ignored;
  // A leftover -wal could be replayed into the restored file.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(database.string() + suffix, ignored);
  std::filesystem::copy_file(copy, database, std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace test
