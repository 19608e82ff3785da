#pragma once
// Makes a database file refuse the changes a trigger condition names, as a full disk or a broken
// record would, until it goes out of scope: `when` is the trigger's timing, event, table and
// condition ("BEFORE INSERT ON Msg WHEN NEW.body = 'x'"). Made through a connection of its own,
// so the program's open store sees it at its next statement.

#include <filesystem>
#include <string>

namespace test {

class RefusedChange {
 public:
  RefusedChange(std::filesystem::path database, const std::string& when);
  ~RefusedChange();
  RefusedChange(const RefusedChange&) = delete;
  RefusedChange& operator=(const RefusedChange&) = delete;

 private:
  void run(const std::string& sql) const;

  std::filesystem::path database_;
};

}  // namespace test
