#pragma once
// What keeps a long-running process's log small: values from outside named by a short prefix,
// and a log file that moves aside at a size. Both belong to the log of base/Log.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace base::log {

// A value from outside as a line names it: its first `keep` bytes (cut before a character that
// would not fit whole), escaped, and when it is longer "... (N bytes)" with its whole size; so a
// peer's huge value costs the log a few dozen bytes.
inline constexpr size_t kShortenedBytes = 64;
std::string shortened(std::string_view text, size_t keep = kShortenedBytes);

// Lines go to the file instead of the standard error (made 0600 when new, appended to). Once it
// holds `rotateAt` bytes or more it becomes "<file>.1", the older ones move on to "<file>.2" and
// so on up to "<file>.<keep>" (the oldest beyond is dropped), and a new file begins: the log
// never holds much more than (keep + 1) times `rotateAt`. False when the file cannot be opened
// (the lines then go where they went).
bool writeToFile(const std::string& file, size_t rotateAt, int keep = 1);
// Back to the standard error.
void writeToStandardError();

}  // namespace base::log
