#pragma once
// The home folder and its phone-style folders, safe names and atomic file writes.

#include <cstdint>
#include <cstdio>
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

// Every file the program writes is private to its user from the moment it exists: the functions
// below create files with mode 0600, and set it again on the open file, so that neither a
// permissive umask nor the mode of a file that was there before leaves it readable by others.
// Folders are made by Folders::ensure (0700).

// Opens the file for writing, created or emptied, with mode 0600. The descriptor, or -1.
int openPrivateFile(const std::filesystem::path& path);
// The same as a stdio stream for binary writing; nullptr on failure.
std::FILE* openPrivateStream(const std::filesystem::path& path);

// Writes through a temporary file in the same folder (mode 0600 from its creation) and renames
// it over the target. Returns whether it succeeded.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace base
