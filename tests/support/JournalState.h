#pragma once
// What the write-ahead journal of a store file holds, read from its index (the "-shm" file next
// to the store, in SQLite's documented wal-index layout): the pages it holds, and how many of them
// are copied back into the file. Read through the descriptor this process's connection already
// has open: opening and closing the file anew would drop the process's locks on it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace test {

struct JournalState {
  uint32_t pages = 0;
  uint32_t copied = 0;
};

inline JournalState journalState(const std::filesystem::path& file) {
  const std::string index = std::filesystem::weakly_canonical(file).string() + "-shm";
  JournalState state;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string() != index) continue;
    char header[100] = {};
    if (::pread(std::stoi(entry.path().filename().string()), header, sizeof header, 0) !=
        static_cast<ssize_t>(sizeof header))
      continue;
    std::memcpy(&state.pages, header + 16, sizeof state.pages);    // the header's mxFrame
    std::memcpy(&state.copied, header + 96, sizeof state.copied);  // the checkpoint's nBackfill
    break;
  }
  return state;
}

}  // namespace test
