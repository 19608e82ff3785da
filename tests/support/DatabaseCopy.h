#pragma once
// What a kill leaves of a user's database: a consistent copy of the file taken while the
// program's own connection writes it (SQLite's backup), and that copy put back in place of the
// database with nothing after it (no journal), for the next launch to start on.

#include <filesystem>

namespace test {

// A consistent copy of a database another connection is writing; any thread.
bool backUpDatabase(const std::filesystem::path& from, const std::filesystem::path& to);
// Puts the copy in place of the database and its journal; the program's store is closed first
// (store::close()).
void restoreDatabase(const std::filesystem::path& copy, const std::filesystem::path& database);

}  // namespace test
