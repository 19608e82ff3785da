/*
 * Installs a trigger that aborts matching changes and drops it again at the end. The trigger's
 * name is fixed, so a database can hold one at a time.
 */
#include "support/RefusedChange.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace test {

RefusedChange::RefusedChange(std::filesystem::path database, const std::string& when)
    : database_(std::move(database)) {
  run("CREATE TRIGGER refused_change " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

RefusedChange::~RefusedChange() { run("DROP TRIGGER IF EXISTS refused_change"); }

void RefusedChange::run(const std::string& sql) const {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
  // Waits up to two seconds for another connection's lock instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

}  // namespace test
