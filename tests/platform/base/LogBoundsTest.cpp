// What keeps a long-running process's log small: an outside value named by its escaped first
// bytes and its size, and a log file that moves aside at its size, private to its user.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "support/TestEnvironment.h"

namespace log_bounds_test {

namespace {

namespace fs = std::filesystem;
namespace log = base::log;

}  // namespace

TEST(LogBoundsTest, AnOutsideValueIsNamedByItsFirstBytesAndItsSize) {
  struct Case {
    std::string text;
    size_t keep;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"", 8, ""},
      {"10002", 8, "10002"},
      {"exactly8", 8, "exactly8"},
      {"ninechars", 8, "ninechar... (9 bytes)"},
      {std::string(60 * 1024, 'x'), 4, "xxxx... (61440 bytes)"},
      // A character the cut would split is left out whole.
      {"ab中文", 4, "ab... (8 bytes)"},
      {"ab中文", 5, "ab中... (8 bytes)"},
      // Escaped after the cut: a forged line stays on its line.
      {"a\nb[error] x", 4, "a\\nb[... (12 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(log::shortened(c.text, c.keep), c.named);
  }
  EXPECT_EQ(log::shortened(std::string(100, 'y')).size(),
            log::kShortenedBytes + std::string("... (100 bytes)").size());
}

TEST(LogBoundsTest, TheLogFileMovesAsideAtItsSizeAndIsPrivate) {
  const fs::path folder = test::temporaryHome() / "log-bounds";
  fs::remove_all(folder);
  ASSERT_TRUE(base::Folders::ensure(folder));
  const fs::path file = folder / "servers.log";
  const std::string line(99, 'l');  // 100 bytes with its line feed
  // Lines gathered in a burst move aside at the same line as lines written one by one.
  for (const bool inBurst : {false, true}) {
    SCOPED_TRACE(inBurst ? "in a burst" : "one by one");
    for (const char* suffix : {"", ".1"}) fs::remove(file.string() + suffix);
    ASSERT_TRUE(log::writeToFile(file.string(), 1000));
    {
      std::optional<log::Burst> burst;
      if (inBurst) burst.emplace();
      for (int i = 0; i < 25; ++i) log::line(line);
      log::line("last");
    }
    log::writeToStandardError();

    // 2,505 bytes went out: the first thousand moved aside and were replaced by the second; the
    // rest is in the file.
    ASSERT_TRUE(fs::exists(fs::path(file.string() + ".1")));
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".2")));
    EXPECT_EQ(fs::file_size(file.string() + ".1"), 1000u);
    std::string rest;
    for (int i = 0; i < 5; ++i) rest += line + "\n";
    EXPECT_EQ(base::readFile(file), rest + "last\n");
  }
  for (const fs::path& written : {file, fs::path(file.string() + ".1")}) {
    struct stat info{};
    ASSERT_EQ(::stat(written.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << written;
  }
  // Lines go back to the standard error: the file takes no more.
  log::line("elsewhere");
  EXPECT_EQ(base::readFile(file)->find("elsewhere"), std::string::npos);
  // A file that cannot be made is refused.
  EXPECT_FALSE(log::writeToFile((folder / "no-such-folder" / "x.log").string(), 1000));
  fs::remove_all(folder);
}

TEST(LogBoundsTest, SeveralOlderFilesAreKeptSoThatAFloodCannotPushOutTheEarlierLines) {
  const fs::path folder = test::temporaryHome() / "log-kept";
  fs::remove_all(folder);
  ASSERT_TRUE(base::Folders::ensure(folder));
  const fs::path file = folder / "servers.log";
  auto numbered = [&file](int number) { return fs::path(file.string() + "." + std::to_string(number)); };
  const std::string line(99, 'l');  // 100 bytes with its line feed
  ASSERT_TRUE(log::writeToFile(file.string(), 1000, 3));
  log::line("evidence");
  // Three more files' worth of lines: the one with the first line has moved on to the third.
  for (int i = 0; i < 30; ++i) log::line(line);
  log::writeToStandardError();
  ASSERT_TRUE(fs::exists(numbered(3)));
  EXPECT_EQ(base::readFile(numbered(3))->rfind("evidence\n", 0), 0u);
  for (int number = 1; number <= 2; ++number) EXPECT_EQ(base::readFile(numbered(number))->find("evidence"), std::string::npos);
  // One more file's worth, and the oldest kept is dropped: never more than three older files.
  ASSERT_TRUE(log::writeToFile(file.string(), 1000, 3));
  for (int i = 0; i < 10; ++i) log::line(line);
  log::writeToStandardError();
  EXPECT_FALSE(fs::exists(numbered(4)));
  for (int number = 1; number <= 3; ++number) {
    ASSERT_TRUE(fs::exists(numbered(number)));
    EXPECT_EQ(base::readFile(numbered(number))->find("evidence"), std::string::npos) << number;
    struct stat info{};
    ASSERT_EQ(::stat(numbered(number).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  fs::remove_all(folder);
}

}  // namespace log_bounds_test
