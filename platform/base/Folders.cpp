#include "base/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "BuildConfig.h"

namespace base {

namespace fs = std::filesystem;

namespace {

// The value of an environment variable when it is set and not empty.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The user's home folder: $HOME, else the password database, else the temporary folder.
fs::path userHome() {
  if (auto home = environment("HOME")) return *home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  std::error_code ignored;
  return fs::temp_directory_path(ignored);
}

// The home folder's path, read from the environment on every call (tests change ZORVI_HOME).
fs::path homePath() {
  if (auto home = environment("ZORVI_HOME")) return *home;
  // XDG says a relative path in these variables is invalid and must be ignored.
  if (auto data = environment("XDG_DATA_HOME"); data && fs::path(*data).is_absolute()) {
    return fs::path(*data) / "zorvi";
  }
  return userHome() / ".local" / "share" / "zorvi";
}

fs::path subfolder(const fs::path& relative) {
  fs::path folder = Folders::home() / relative;
  Folders::ensure(folder);
  return folder;
}

bool isDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Writes every byte, going on after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename durable too; a failure here does not undo the write, so it is ignored.
void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives an open file exactly mode 0600: a file that existed keeps no wider mode, and an umask
// cannot leave the owner without read or write.
bool makePrivate(int fd) { return ::fchmod(fd, 0600) == 0; }

}  // namespace

fs::path Folders::home() {
  fs::path home = homePath();
  ensure(home);
  return home;
}

fs::path Folders::documents() { return subfolder("Documents"); }
fs::path Folders::caches() { return subfolder(fs::path("Library") / "Caches"); }
fs::path Folders::preferences() { return subfolder(fs::path("Library") / "Preferences"); }
fs::path Folders::temporary() { return subfolder("tmp"); }

fs::path Folders::resources() {
  if (auto resources = environment("ZORVI_RESOURCES")) return *resources;
  return ZORVI_SOURCE_RESOURCES_DIR;
}

bool Folders::ensure(const fs::path& folder) {
  if (folder.empty()) return false;
  if (isDirectory(folder)) return true;
  // Create the missing folders from the outermost one in, each with mode 0700 (set explicitly
  // so the umask cannot widen or narrow it). Folders that already exist are left as they are.
  fs::path absolute = folder.lexically_normal();
  fs::path current;
  for (const auto& part : absolute) {
    current /= part;
    if (part.empty() || part == "/" || isDirectory(current)) continue;
    if (::mkdir(current.c_str(), 0700) == 0) {
      ::chmod(current.c_str(), 0700);
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return isDirectory(folder);
}

bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

std::optional<fs::path> safeJoin(const fs::path& folder, std::string_view name) {
  if (!isSafeFileName(name)) return std::nullopt;
  return folder / fs::path(std::string(name));
}

int openPrivateFile(const fs::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (!makePrivate(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::FILE* openPrivateStream(const fs::path& path) {
  const int fd = openPrivateFile(path);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) ::close(fd);
  return stream;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
  if (path.empty() || !path.has_filename()) return false;
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // A unique temporary name beside the target, so the rename never crosses file systems.
  // mkostemp creates it with mode 0600 (less the umask) and exclusively.
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = makePrivate(fd) && writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(pattern.c_str(), path.c_str()) == 0) {
    syncFolder(folder);
    return true;
  }
  ::unlink(pattern.c_str());
  return false;
}

std::optional<std::string> readFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // Only regular files: a folder cannot be read and a pipe could block for ever.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string contents;
  contents.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return contents;
}

}  // namespace base
