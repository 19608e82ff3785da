/*
 * Checks where the program keeps its folders and that what it writes there is private to the
 * owner: mode 0700 for folders, 0600 for files. The folder paths follow environment variables, so
 * the fixture saves these and restores them around each test, and the tests point them into a
 * temporary home. The rest covers file names that may be joined to a folder, whole-file reads, and
 * writes that replace a file in one step through a temporary file. Environment and umask belong to
 * the whole process, so both must be put back.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "base/Folders.h"
#include "support/TestEnvironment.h"

namespace folders_test {

namespace {

namespace fs = std::filesystem;

// Masking with 07777 keeps the set-id and sticky bits too, so a comparison with 0700 also proves
// that none of them is set. A path that cannot be examined gives -1, which equals no mode.
int fileMode(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Hidden files are included, which lets leftover temporary files show up.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Saves the variables the folders read and puts them back after each test.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied because a later setenv may invalidate the pointer from getenv. Unset is kept as
      // nullopt, apart from a variable that is set but empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      // saved_ was filled in the order of kNames, so the same index pairs a name with its value. A
      // variable that was unset has to be removed, not set to an empty text.
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

  static constexpr const char* kNames[] = {"ZORVI_HOME", "XDG_DATA_HOME", "HOME",
                                           "ZORVI_RESOURCES"};
  std::vector<std::optional<std::string>> saved_;
};

// ZORVI_HOME is used as it stands; XDG_DATA_HOME and then HOME serve as bases to which a subfolder
// is added. Each step disables the current winner, so the next source has to take over.
TEST_F(Folders, HomeFollowsTheEnvironmentInOrder) {
  fs::path root = test::temporaryHome();
  setenv("ZORVI_HOME", (root / "zh").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  setenv("HOME", (root / "user").c_str(), 1);
  EXPECT_EQ(base::Folders::home(), root / "zh");

  setenv("ZORVI_HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(base::Folders::home(), root / "xdg" / "zorvi");

  unsetenv("ZORVI_HOME");
  EXPECT_EQ(base::Folders::home(), root / "xdg" / "zorvi");

  setenv("XDG_DATA_HOME", "relative/path", 1);  // XDG: relative paths are ignored
  EXPECT_EQ(base::Folders::home(), root / "user" / ".local" / "share" / "zorvi");

  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(base::Folders::home(), root / "user" / ".local" / "share" / "zorvi");

  // Each answer was created, private.
  for (const fs::path& home :
       {root / "zh", root / "xdg" / "zorvi", root / "user" / ".local" / "share" / "zorvi"}) {
    SCOPED_TRACE(home);
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(fileMode(home), 0700);
  }
  // Parents created on the way are private as well, not just the last folder.
  EXPECT_EQ(fileMode(root / "user" / ".local"), 0700);
}

TEST_F(Folders, HomeIsNotCachedAcrossChangesOfZorviHome) {
  fs::path root = test::temporaryHome();
  setenv("ZORVI_HOME", (root / "first").c_str(), 1);
  EXPECT_EQ(base::Folders::documents(), root / "first" / "Documents");
  // No reset comes between the two calls, so the variable must be read again on each one.
  setenv("ZORVI_HOME", (root / "second").c_str(), 1);
  EXPECT_EQ(base::Folders::documents(), root / "second" / "Documents");
}

// Asking for a folder also creates it and its parents, beginning with a home that does not exist
// yet.
TEST_F(Folders, PhoneStyleFoldersAreCreatedPrivate) {
  fs::path home = test::temporaryHome() / "phone";
  setenv("ZORVI_HOME", home.c_str(), 1);
  EXPECT_EQ(base::Folders::documents(), home / "Documents");
  EXPECT_EQ(base::Folders::caches(), home / "Library" / "Caches");
  EXPECT_EQ(base::Folders::preferences(), home / "Library" / "Preferences");
  EXPECT_EQ(base::Folders::temporary(), home / "tmp");
  for (const fs::path& folder :
       {home, home / "Documents", home / "Library", home / "Library" / "Caches",
        home / "Library" / "Preferences", home / "tmp"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fileMode(folder), 0700);
  }
}

TEST_F(Folders, EnsureCreatesParentsAndLeavesExistingFoldersAlone) {
  fs::path root = test::temporaryHome();
  fs::path existing = root / "shared";
  fs::create_directory(existing);
  // Set explicitly because the umask may have narrowed the mode given at creation. 0755 differs
  // from the 0700 of new folders, so any change by ensure would show.
  fs::permissions(existing, fs::perms(0755));
  EXPECT_TRUE(base::Folders::ensure(existing / "a" / "b" / "c"));
  EXPECT_EQ(fileMode(existing), 0755);
  EXPECT_EQ(fileMode(existing / "a"), 0700);
  EXPECT_EQ(fileMode(existing / "a" / "b" / "c"), 0700);
  // A folder that is already there counts as success.
  EXPECT_TRUE(base::Folders::ensure(existing / "a"));

  ASSERT_TRUE(base::writeFileAtomically(root / "file", "x"));
  // A regular file cannot stand in for a folder, neither as the target nor as a parent.
  EXPECT_FALSE(base::Folders::ensure(root / "file"));
  EXPECT_FALSE(base::Folders::ensure(root / "file" / "below"));
  EXPECT_FALSE(base::Folders::ensure(""));
}

TEST_F(Folders, ResourcesComeFromTheEnvironmentOrTheBuild) {
  setenv("ZORVI_RESOURCES", "/opt/zorvi/resources", 1);
  // The path comes back as given, and the test creates no folder there. Without the variable, the
  // path fixed at build time is used.
  EXPECT_EQ(base::Folders::resources(), "/opt/zorvi/resources");
  unsetenv("ZORVI_RESOURCES");
  EXPECT_EQ(base::Folders::resources(), ZORVI_SOURCE_RESOURCES_DIR);
}

// A safe name is a single path component. "." and ".." are refused because they name folders,
// while "..." and "a..b" are ordinary names. A backslash is refused although POSIX allows it in
// names, and so is NUL, at which system calls would cut the path short.
TEST_F(Folders, SafeNamesAndJoins) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"avatar.jpg", true},
      {"语音 1.amr", true},
      {".hidden", true},
      {"...", true},
      {"a..b", true},
      {"", false},
      {".", false},
      {"..", false},
      {"/", false},
      {"a/b", false},
      {"../etc/passwd", false},
      {"/etc/passwd", false},
      {"a\\b", false},
      {"..\\x", false},
      {std::string("a\0b", 3), false},
      {std::string("\0", 1), false},
  };
  fs::path folder = "/data/zorvi/Documents";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::isSafeFileName(c.name), c.safe);
    auto joined = base::safeJoin(folder, c.name);
    // safeJoin must refuse exactly the names that isSafeFileName refuses. This also has to stop
    // the test before an empty optional is dereferenced below.
    ASSERT_EQ(joined.has_value(), c.safe);
    if (c.safe) {
      EXPECT_EQ(*joined, folder / c.name);
      // Joining a path with an absolute one drops the left side: folder / "/etc/passwd" is just
      // "/etc/passwd". An unchanged parent shows that only one component was added.
      EXPECT_EQ(joined->parent_path(), folder);
    }
  }
}

TEST_F(Folders, AtomicWritesCreateAndReplacePrivately) {
  fs::path folder = test::temporaryHome() / "atomic";
  fs::create_directory(folder);
  fs::path path = folder / "file.bin";

  // The length 5 keeps the bytes after the NUL, which would otherwise end the string after "a".
  std::string binary("a\0b\xFF\n", 5);
  ASSERT_TRUE(base::writeFileAtomically(path, binary));
  EXPECT_EQ(base::readFile(path), binary);
  EXPECT_EQ(fileMode(path), 0600);

  // Replacing a file that was readable by others leaves it private.
  fs::permissions(path, fs::perms(0644));
  ASSERT_TRUE(base::writeFileAtomically(path, "second"));
  EXPECT_EQ(base::readFile(path), "second");
  EXPECT_EQ(fileMode(path), 0600);

  ASSERT_TRUE(base::writeFileAtomically(path, ""));
  // An empty file reads as an empty string, not as the nullopt of a failed read.
  EXPECT_EQ(base::readFile(path), "");

  std::string large(3 * 1024 * 1024 + 17, 'z');
  ASSERT_TRUE(base::writeFileAtomically(path, large));
  EXPECT_EQ(base::readFile(path), large);

  // After four writes only the target remains, so no temporary file was left.
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"file.bin"});
}

// Sets the process's umask for a scope; the one before comes back at its end.
class ScopedUmask {
 public:
  // umask() returns the mask it replaces, so one call both sets the new one and saves the old. It
  // applies to all threads of the process.
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  // A copy would restore the mask a second time, possibly after another scope has changed it.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// The umask takes bits away from the mode asked for at creation: under 0277 a folder made with
// 0700 gets 0500 and a file made with 0600 gets 0400. The exact modes expected here therefore
// cannot come from the creation mode alone.
TEST_F(Folders, EverythingWrittenIsPrivateWhateverTheUmask) {
  // 0: everything others could read or write; 0277: not even the owner could write.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const fs::path folder = test::temporaryHome() / ("private-" + std::to_string(mask));
    // ensure leaves the mode of an existing folder alone, so one from before would spoil the
    // check. It is removed while the usual umask still applies.
    fs::remove_all(folder);
    ScopedUmask umask(mask);
    ASSERT_TRUE(base::Folders::ensure(folder / "a" / "b"));
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_EQ(fileMode(folder / "a" / "b"), 0700);

    // Private from the moment the file exists, before anything is written to it.
    const int fd = base::openPrivateFile(folder / "opened");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fileMode(folder / "opened"), 0600);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    // Read back after the close; for the stream below the order matters more, since fclose flushes
    // its buffered text.
    EXPECT_EQ(base::readFile(folder / "opened"), "abc");

    std::FILE* stream = base::openPrivateStream(folder / "streamed");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fileMode(folder / "streamed"), 0600);
    EXPECT_EQ(std::fputs("xyz", stream), 1);
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(base::readFile(folder / "streamed"), "xyz");

    ASSERT_TRUE(base::writeFileAtomically(folder / "atomic", "123"));
    EXPECT_EQ(fileMode(folder / "atomic"), 0600);
  }
}

// The mode passed to open() counts only when a file is created, so an existing file at 0666 needs
// its mode changed separately. Parent folders are not created: a missing one gives a negative
// descriptor or a null stream.
TEST_F(Folders, OpeningAPrivateFileEmptiesItAndNarrowsItsMode) {
  const fs::path path = test::temporaryHome() / "was-public";
  ASSERT_TRUE(base::writeFileAtomically(path, "old contents"));
  fs::permissions(path, fs::perms(0666));
  const int fd = base::openPrivateFile(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(fileMode(path), 0600);
  EXPECT_EQ(base::readFile(path), "");
  EXPECT_LT(base::openPrivateFile(test::temporaryHome() / "no-such-folder" / "file"), 0);
  EXPECT_EQ(base::openPrivateStream(test::temporaryHome() / "no-such-folder" / "file"), nullptr);
}

TEST_F(Folders, FailedAtomicWritesLeaveNothingBehind) {
  fs::path folder = test::temporaryHome() / "failing";
  fs::create_directories(folder / "a-folder");
  // The target is a folder: the rename fails and the temporary file is removed.
  EXPECT_FALSE(base::writeFileAtomically(folder / "a-folder", "x"));
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"a-folder"});
  EXPECT_TRUE(fs::is_empty(folder / "a-folder"));
  // The folder is missing.
  EXPECT_FALSE(base::writeFileAtomically(folder / "missing" / "file", "x"));
  // Unlike ensure, a write does not create missing parents.
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_FALSE(base::writeFileAtomically("", "x"));
}

// Each thread writes 10000 copies of its own letter, so a mixture of two writes or a short file is
// easy to spot. Which thread wins does not matter. Writers that shared one temporary file could
// disturb each other, and some of the 80 writes would fail or mix.
TEST_F(Folders, ConcurrentAtomicWritesAlwaysLeaveAWholeFile) {
  fs::path path = test::temporaryHome() / "contended";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&path, t] {
      std::string contents(10000, static_cast<char>('a' + t));
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(base::writeFileAtomically(path, contents));
    });
  }
  for (auto& thread : threads) thread.join();
  auto contents = base::readFile(path);
  ASSERT_TRUE(contents.has_value());
  ASSERT_EQ(contents->size(), 10000u);
  // The first character repeated to full length must equal the contents, which holds only if one
  // thread wrote them all.
  EXPECT_EQ(std::string(contents->size(), contents->front()), *contents);
  for (const auto& name : namesIn(test::temporaryHome())) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

TEST_F(Folders, ReadFileGivesWholeRegularFilesOnly) {
  fs::path root = test::temporaryHome();
  EXPECT_FALSE(base::readFile(root / "missing").has_value());
  // On Linux a folder can be opened for reading, so a successful open alone does not prove that
  // there is a file to read.
  EXPECT_FALSE(base::readFile(root).has_value());  // a folder
  ASSERT_TRUE(base::writeFileAtomically(root / "present", "contents"));
  EXPECT_EQ(base::readFile(root / "present"), "contents");
}

}  // namespace

}  // namespace folders_test
