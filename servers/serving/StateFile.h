#pragma once
// One JSON file of the stand-in's state folder, shared by every process that opens the folder
// (the running servers and `zorvi-servers --sign-in`): changes are made under a lock on the
// folder and written atomically, and a reader sees another process's change at its next read.

#include <filesystem>
#include <functional>
#include <mutex>

#include "base/Json.h"

namespace serving {

class StateFile {
 public:
  // The file holds an object; a missing or unreadable file reads as `empty`.
  StateFile(std::filesystem::path file, base::Json empty = base::Json::object());

  // The contents as they are on disk now.
  base::Json read();
  // Runs `change` on the current contents under the folder's lock and writes them when it
  // returns true. Returns false when the change was refused or the write failed.
  bool update(const std::function<bool(base::Json&)>& change);

  const std::filesystem::path& file() const { return file_; }

 private:
  // Reloads when the file changed on disk since the last load. Called with mutex_ held.
  void refresh();

  std::filesystem::path file_;
  base::Json empty_;
  std::mutex mutex_;
  base::Json contents_;
  // What identified the file at the last load: its change time and size.
  std::filesystem::file_time_type loadedTime_{};
  std::uintmax_t loadedSize_ = 0;
  bool loaded_ = false;
};

}  // namespace serving
