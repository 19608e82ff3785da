/*
 * Keeps one JSON object in a file that several processes may share, with the last parsed contents
 * in memory. Reads and updates both go through refresh(), which parses again only when the file's
 * time or size has changed. An update also holds the folder's lock file, so its read, change and
 * write are one step among processes that use this lock.
 */
#include "serving/StateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Folders.h"
#include "base/Log.h"

namespace serving {

namespace {

// Holds an exclusive lock on the folder's lock file for its lifetime.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

StateFile::StateFile(std::filesystem::path file, base::Json empty)
    : file_(std::move(file)), empty_(std::move(empty)), contents_(empty_) {}

void StateFile::refresh() {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file_, error);
  // A file that cannot be found reads as the empty contents, and is parsed afresh once it appears.
  if (error) {
    contents_ = empty_;
    loaded_ = false;
    return;
  }
  const auto size = std::filesystem::file_size(file_, error);
  if (loaded_ && time == loadedTime_ && size == loadedSize_) return;
  const std::optional<std::string> text = base::readFile(file_);
  std::optional<base::Json> parsed = text ? base::parseJson(*text, false) : std::nullopt;
  if (!parsed || !parsed->is_object()) {
    base::log::warn("stand-in state: " + file_.filename().string() +
                    " is not readable; starting empty");
    parsed = empty_;
  }
  contents_ = std::move(*parsed);
  loadedTime_ = time;
  loadedSize_ = error ? 0 : size;
  loaded_ = true;
}

base::Json StateFile::read() {
  std::lock_guard lock(mutex_);
  refresh();
  return contents_;
}

bool StateFile::update(const std::function<bool(base::Json&)>& change) {
  std::lock_guard lock(mutex_);
  FolderLock folderLock(file_.parent_path());
  loaded_ = false;  // another process may have written within the same clock tick
  refresh();
  // The change works on a copy, so a refusal or a failed write leaves contents_ as it was.
  base::Json changed = contents_;
  if (!change(changed)) return false;
  if (!base::writeFileAtomically(file_, base::toPrettyJsonText(changed))) {
    base::log::error("stand-in state: cannot write " + file_.filename().string());
    return false;
  }
  contents_ = std::move(changed);
  // The write gave the file a new time, so it is loaded again while both locks are held.
  loaded_ = false;
  refresh();
  return true;
}

}  // namespace serving
