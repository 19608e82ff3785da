#pragma once
// Looks at a store file from outside the store: the planner's plan for the SQL the store runs
// for a fetch, and the stock sqlite3 shell on the file.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"
#include "db/Connection.h"
#include "db/Entity.h"
#include "db/FetchRequest.h"
#include "db/SqlWriter.h"
#include "db/Statement.h"
#include "db/Store.h"

namespace dbtest {

// EXPLAIN QUERY PLAN of the store's SQL for the fetch, with its values bound: the plan's lines
// joined with "; ". Through a connection of its own, which reads the planner's statistics from
// the file as any connection does.
inline std::string queryPlan(db::Store& store, const db::FetchRequest& request) {
  auto entity = store.entity(request.entity);
  if (!entity) return "error: no entity " + request.entity;
  std::string sql;
  std::vector<base::Json> values;
  std::string error;
  if (!db::SqlWriter::select(*entity, request, sql, values, &error)) return "error: " + error;
  auto connection = db::Connection::open(store.path(), &error);
  if (!connection) return "error: " + error;
  std::lock_guard lock(connection->mutex());
  db::Statement statement = connection->prepare("EXPLAIN QUERY PLAN " + sql, &error);
  if (!statement || !statement.bind(values)) return "error: " + error;
  std::string plan;
  while (statement.step() == db::Statement::Step::Row) {
    if (!plan.empty()) plan += "; ";
    plan += statement.columnText(3);
  }
  return plan;
}

struct ShellRun {
  int status = -1;     // the shell's exit status; 127 when there is no shell
  std::string output;  // its output and error output
};

// Runs the stock sqlite3 shell (the Debian package "sqlite3") on the file with the SQL.
inline ShellRun sqliteShell(const std::filesystem::path& file, const std::string& sql) {
  const auto quoted = [](const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
  };
  const std::string command =
      "sqlite3 -batch " + quoted(file.string()) + " " + quoted(sql) + " 2>&1";
  ShellRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!run.output.empty() && run.output.back() == '\n') run.output.pop_back();
  return run;
}

}  // namespace dbtest
