#pragma once
// The home folder and its phone-style folders, safe names and atomic file writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class Folders {
 public:
  // $ZORVI_HOME, else $XDG_DATA_HOME/zorvi, else ~/.local/share/zorvi; created with mode 0700.
  static std::filesystem::path home();
  static std::filesystem::path documents();     // home/Documents
  static std::filesystem::path caches();        // home/Library/Caches
  static std::filesystem::path preferences();   // home/Library/Preferences
  static std::filesystem::path temporary();     // home/tmp
  // The folder of installed resources ($ZORVI_RESOURCES, else the build's resources folder).
  static std::filesystem::path resources();

  // Creates the folder and its parents with mode 0700. Returns whether it exists afterwards.
  static bool ensure(const std::filesystem::path& folder);
};

// Whether a name taken from outside input may name a file inside a folder: not empty, no "/" or
// "\\", not "." or "..", no NUL.
bool isSafeFileName(std::string_view name);
// folder / name when the name is safe; nullopt otherwise.
std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder,
                                              std::string_view name);

// Writes through a temporary file in the same folder and renames it over the target
// (mode 0600). Returns whether it succeeded.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace base
