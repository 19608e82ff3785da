/*
 * Checks UserDefaults, a key-value store that is held in memory and writes its property list file
 * on each change. Most tests open a store on a file under the temporary home, change it through
 * the setters, and then open a second store on the same file to see what reached the disk. Typed
 * reads convert between numbers, booleans and texts, while containers and data are given out only
 * as their own kind. Further tests cover damaged and unwritable files, file modes, threads that
 * write at once, and the one standard store.
 */
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace user_defaults_test {

namespace {

using base::Json;
using base::UserDefaults;

// A store takes over what its file already holds, so each test uses a name of its own to start out
// empty.
std::filesystem::path storeFile(const std::string& name) {
  return test::temporaryHome() / (name + ".plist");
}

int fileMode(const std::filesystem::path& path) {
  struct stat info {};
  // -1 can be no real mode, so a missing file fails the comparison with 0600 instead of passing
  // for some mode.
  if (stat(path.c_str(), &info) != 0) return -1;
  // The mask drops the file type and keeps the permission bits together with setuid, setgid and
  // sticky.
  return static_cast<int>(info.st_mode & 07777);
}

// The number and boolean reads give 0 or false, which a stored 0 or false gives as well; only
// hasKey or the reads that return an optional tell a missing key apart.
TEST(UserDefaults, MissingKeysGiveEmptyValues) {
  UserDefaults defaults(storeFile("missing"));
  EXPECT_FALSE(defaults.hasKey("k"));
  EXPECT_FALSE(defaults.objectForKey("k").has_value());
  EXPECT_FALSE(defaults.boolForKey("k"));
  EXPECT_EQ(defaults.integerForKey("k"), 0);
  EXPECT_EQ(defaults.doubleForKey("k"), 0.0);
  EXPECT_FALSE(defaults.stringForKey("k").has_value());
  EXPECT_FALSE(defaults.dataForKey("k").has_value());
  EXPECT_FALSE(defaults.arrayForKey("k").has_value());
  EXPECT_FALSE(defaults.dictionaryForKey("k").has_value());
  EXPECT_EQ(defaults.dictionaryRepresentation(), Json::object());
  // Reading creates no file.
  EXPECT_FALSE(std::filesystem::exists(defaults.file()));
}

// Reals are cut towards zero and limited to the int64 range: -3.75 reads as -3 and 1e300 as the
// maximum. Texts are read from the front as far as they make a number, so -12.5kg is -12 as an
// integer and -12.5 as a double.
TEST(UserDefaults, TypedReadsFollowThePlatformConversions) {
  struct Case {
    const char* name;
    Json value;
    bool asBool;
    int64_t asInteger;
    double asDouble;
    // No value differs from the empty text: containers and data have no string form, while a
    // stored empty text comes back as it is.
    std::optional<std::string> asString;
  };
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The integer read of a text knows no exponent or fraction, so 1.5e3 is 1 although its double is
  // 1500. The boolean read of 0.5 as text is false, as only the 0 before the point counts, whereas
  // the real 0.25 is true because it is not zero. YES is true but 0 as a number, and a stored
  // boolean gives the text 1 or 0, not true or false.
  const Case cases[] = {
      {"true", true, true, 1, 1.0, "1"},
      {"false", false, false, 0, 0.0, "0"},
      {"zero", 0, false, 0, 0.0, "0"},
      {"integer", 42, true, 42, 42.0, "42"},
      {"negative", -7, true, -7, -7.0, "-7"},
      {"int64 max", kMax, true, kMax, 9223372036854775807.0, "9223372036854775807"},
      {"unsigned above int64", std::numeric_limits<uint64_t>::max(), true, kMax,
       18446744073709551615.0, "18446744073709551615"},
      {"real", 3.75, true, 3, 3.75, "3.75"},
      {"negative real truncates", -3.75, true, -3, -3.75, "-3.75"},
      {"whole real", 3.0, true, 3, 3.0, "3"},
      {"small real", 0.25, true, 0, 0.25, "0.25"},
      {"tiny real", 1e-7, true, 0, 1e-7, "1e-07"},
      {"huge real", 1e300, true, kMax, 1e300, "1e+300"},
      {"zero real", 0.0, false, 0, 0.0, "0"},
      {"text YES", "YES", true, 0, 0.0, "YES"},
      {"text yes", "yes", true, 0, 0.0, "yes"},
      {"text true", "true", true, 0, 0.0, "true"},
      {"text TRUE", "TRUE", true, 0, 0.0, "TRUE"},
      {"text Y", " Y", true, 0, 0.0, " Y"},
      {"text 1", "1", true, 1, 1.0, "1"},
      {"text 0", "0", false, 0, 0.0, "0"},
      {"text NO", "NO", false, 0, 0.0, "NO"},
      {"text false", "false", false, 0, 0.0, "false"},
      {"text empty", "", false, 0, 0.0, ""},
      {"text spaces then 5", "  5", true, 5, 5.0, "  5"},
      {"text leading integer", "12abc", true, 12, 12.0, "12abc"},
      {"text abc", "abc", false, 0, 0.0, "abc"},
      {"text negative", "-12.5kg", true, -12, -12.5, "-12.5kg"},
      {"text leading zeros", "007", true, 7, 7.0, "007"},
      {"text zero fraction", "0.5", false, 0, 0.5, "0.5"},
      {"text exponent", "1.5e3", true, 1, 1500.0, "1.5e3"},
      {"text exponent without digits", "2e", true, 2, 2.0, "2e"},
      {"text plus", "+3", true, 3, 3.0, "+3"},
      {"text overflow", "99999999999999999999", true, kMax, 1e20, "99999999999999999999"},
      {"text underflow", "-99999999999999999999", true, kMin, -1e20, "-99999999999999999999"},
      {"text chinese", "是", false, 0, 0.0, "是"},
      {"dictionary", {{"a", 1}}, false, 0, 0.0, std::nullopt},
      {"array", {1, 2}, false, 0, 0.0, std::nullopt},
      {"data", Json::binary({1, 2}), false, 0, 0.0, std::nullopt},
  };
  UserDefaults defaults(storeFile("conversions"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row overwrites the one before under the same key, so changes from one kind of value to
    // another are covered too.
    defaults.setObject("k", c.value);
    EXPECT_EQ(defaults.boolForKey("k"), c.asBool);
    EXPECT_EQ(defaults.integerForKey("k"), c.asInteger);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.asDouble);
    EXPECT_EQ(defaults.stringForKey("k"), c.asString);
  }
}

// Casting NaN or an infinity to an integer is undefined in C++, so these need answers of their
// own: NaN reads as 0 and negative infinity as the smallest int64.
TEST(UserDefaults, NonFiniteRealsConvertSafely) {
  UserDefaults defaults(storeFile("nonfinite"));
  defaults.setDouble("nan", std::numeric_limits<double>::quiet_NaN());
  defaults.setDouble("inf", -std::numeric_limits<double>::infinity());
  EXPECT_EQ(defaults.integerForKey("nan"), 0);
  EXPECT_FALSE(defaults.boolForKey("nan"));
  EXPECT_EQ(defaults.stringForKey("nan"), "nan");
  EXPECT_EQ(defaults.integerForKey("inf"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(defaults.stringForKey("inf"), "-inf");
  UserDefaults reopened(storeFile("nonfinite"));
  // NaN is unequal even to itself, so the value read back from the file can only be tested with
  // isnan.
  EXPECT_TRUE(std::isnan(reopened.doubleForKey("nan")));
  EXPECT_EQ(reopened.doubleForKey("inf"), -std::numeric_limits<double>::infinity());
}

TEST(UserDefaults, ContainerAndDataReadsTakeOnlyTheirKind) {
  UserDefaults defaults(storeFile("kinds"));
  defaults.setData("data", {0, 1, 255});
  defaults.setObject("array", {1, "two"});
  defaults.setObject("dict", {{"a", {1, 2}}});
  // A text in the form of Base64 is still a text: dataForKey gives no value for it and does not
  // try to decode it.
  defaults.setString("text", "AAEC/w==");
  EXPECT_EQ(defaults.dataForKey("data"), (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_FALSE(defaults.dataForKey("text").has_value());
  EXPECT_FALSE(defaults.dataForKey("array").has_value());
  EXPECT_EQ(defaults.arrayForKey("array"), Json({1, "two"}));
  EXPECT_FALSE(defaults.arrayForKey("dict").has_value());
  EXPECT_FALSE(defaults.arrayForKey("text").has_value());
  EXPECT_EQ(defaults.dictionaryForKey("dict"), Json({{"a", {1, 2}}}));
  EXPECT_FALSE(defaults.dictionaryForKey("array").has_value());
  EXPECT_FALSE(defaults.dictionaryForKey("data").has_value());
  // Data is kept as a binary Json value, so the untyped read can still tell it from an array of
  // numbers.
  EXPECT_EQ(defaults.objectForKey("data"), Json::binary({0, 1, 255}));
}

TEST(UserDefaults, NullAndRemoveDeleteTheKey) {
  auto file = storeFile("remove");
  UserDefaults defaults(file);
  defaults.setString("a", "x");
  defaults.setInteger("b", 2);
  // A null is not stored as a value; setting it works like a removal.
  defaults.setObject("a", nullptr);
  EXPECT_FALSE(defaults.hasKey("a"));
  defaults.removeObjectForKey("b");
  defaults.removeObjectForKey("never there");
  EXPECT_FALSE(defaults.hasKey("b"));
  // A second store reads the file afresh, which shows that the removals reached the disk and not
  // only the memory of the first.
  EXPECT_EQ(UserDefaults(file).dictionaryRepresentation(), Json::object());
}

// Screens clear keys that are mostly absent on every pull and tap; such a call must not cost a
// write of the whole file on the main thread.
TEST(UserDefaults, RemovingAnAbsentKeyWritesNothing) {
  auto file = storeFile("remove-absent");
  UserDefaults defaults(file);
  defaults.setString("a", "x");
  // With the file deleted behind the store's back, any later write shows by the file coming back.
  // The store goes on from memory, so removing a real key then writes an empty dictionary.
  ASSERT_TRUE(std::filesystem::remove(file));
  defaults.removeObjectForKey("never there");
  EXPECT_FALSE(std::filesystem::exists(file));
  defaults.removeObjectForKey("a");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(UserDefaults(file).dictionaryRepresentation(), Json::object());
}

TEST(UserDefaults, EveryChangeIsOnDiskAtOnceAndSurvivesARestart) {
  auto file = storeFile("restart");
  // Declared outside the block, since it has to outlive the first store and be compared with the
  // second.
  Json expected;
  {
    UserDefaults defaults(file);
    defaults.setBool("bool", true);
    defaults.setInteger("integer", std::numeric_limits<int64_t>::min());
    defaults.setDouble("double", 0.1);
    // A whole real has to come back as a real and not as the integer 2, which is_number_float
    // checks after the restart.
    defaults.setDouble("whole double", 2.0);
    // In an XML property list < and & must be escaped, and a bare CR LF would be read back as LF
    // alone, so the CR needs care as well.
    defaults.setString("string", "你好 <&> \"'\r\n");
    defaults.setData("data", {0, 1, 2, 254, 255});
    defaults.setObject("list", {1, "two", {{"three", 3}}, Json::array()});
    defaults.setObject("dict",
                       {{"nested", {{"deeper", {true, false}}}}, {"empty", Json::object()}});
    expected = defaults.dictionaryRepresentation();
    // No synchronize(): every setter already wrote the file.
    EXPECT_EQ(base::plist::readFile(file), expected);
  }
  UserDefaults restarted(file);
  EXPECT_EQ(restarted.dictionaryRepresentation(), expected);
  // Json compares numbers by value, so 2 and 2.0 count as equal above. Their dumps differ, which
  // shows a real that has turned into an integer.
  EXPECT_EQ(restarted.dictionaryRepresentation().dump(), expected.dump());
  EXPECT_TRUE(restarted.boolForKey("bool"));
  EXPECT_EQ(restarted.integerForKey("integer"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(restarted.doubleForKey("double"), 0.1);
  EXPECT_TRUE(restarted.objectForKey("whole double")->is_number_float());
  EXPECT_EQ(restarted.stringForKey("string"), "你好 <&> \"'\r\n");
  EXPECT_EQ(restarted.dataForKey("data"), (std::vector<uint8_t>{0, 1, 2, 254, 255}));
  EXPECT_EQ(restarted.arrayForKey("list"), expected["list"]);
  EXPECT_EQ(restarted.dictionaryForKey("dict"), expected["dict"]);
}

TEST(UserDefaults, WritesThePrivateFileAtomically) {
  auto folder = test::temporaryHome() / "prefs-folder" / "inner";
  auto file = folder / "store.plist";
  UserDefaults defaults(file);
  defaults.setInteger("a", 1);  // creates the missing folders
  // 0600 lets only the owner read and write. It is checked again after synchronize(), because a
  // file written anew must get the same mode as the first one.
  EXPECT_EQ(fileMode(file), 0600);
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(fileMode(file), 0600);
  // Only the store is in the folder: no temporary files are left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"store.plist"});
}

TEST(UserDefaults, SynchronizeReportsFailure) {
  // A plain file in the place of a folder makes the write fail for any user, whereas missing
  // permissions would not stop root.
  auto blocker = test::temporaryHome() / "a-file";
  ASSERT_TRUE(base::writeFileAtomically(blocker, "x"));
  // Capture starts before the first write, so that its message is collected, and is switched off
  // at the end for the tests that follow.
  base::log::setCapture(true);
  UserDefaults defaults(blocker / "store.plist");  // its folder cannot exist
  defaults.setInteger("a", 1);
  EXPECT_EQ(defaults.integerForKey("a"), 1);  // kept in memory all the same
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_NE(base::log::takeCaptured().find("could not write"), std::string::npos);
  base::log::setCapture(false);
}

TEST(UserDefaults, AnUnreadableFileGivesAnEmptyStoreThatReplacesIt) {
  const char* contents[] = {
      "garbage",
      "<plist><dict><key>a</key>",
      "<plist><array><integer>1</integer></array></plist>",  // not a dictionary
      "",
  };
  for (const char* text : contents) {
    SCOPED_TRACE(text);
    // The same name in each round: the damaged text overwrites what the store of the round before
    // has written.
    auto file = storeFile("corrupt");
    ASSERT_TRUE(base::writeFileAtomically(file, text));
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.dictionaryRepresentation(), Json::object());
    defaults.setString("fresh", "start");
    // The first change replaces the damaged content as a whole; the new file holds only the fresh
    // key.
    EXPECT_EQ(UserDefaults(file).dictionaryRepresentation(), Json({{"fresh", "start"}}));
  }
  // A folder where the file should be: empty store, no crash.
  auto folderInstead = storeFile("folder");
  std::filesystem::create_directories(folderInstead);
  UserDefaults defaults(folderInstead);
  EXPECT_EQ(defaults.dictionaryRepresentation(), Json::object());
  EXPECT_FALSE(defaults.synchronize());
}

TEST(UserDefaults, DictionaryRepresentationIsACopy) {
  UserDefaults defaults(storeFile("copy"));
  defaults.setObject("dict", {{"a", 1}});
  Json copy = defaults.dictionaryRepresentation();
  copy["dict"]["a"] = 2;
  copy["other"] = true;
  // A typed read hands out a copy as well, so the change to it below must not show in the store.
  auto read = defaults.dictionaryForKey("dict");
  (*read)["a"] = 3;
  EXPECT_EQ(defaults.dictionaryRepresentation(), Json({{"dict", {{"a", 1}}}}));
}

// Each thread mixes writes to its own keys, writes to one shared key and reads, all on a single
// store without a lock in the test.
TEST(UserDefaults, ConcurrentWritersDoNotCorruptTheStore) {
  auto file = storeFile("concurrent");
  UserDefaults defaults(file);
  constexpr int kThreads = 8;
  constexpr int kWrites = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&defaults, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Thread and index together make the key unique, and the value repeats them: thread 3 at
        // index 7 writes 3007 under t3-7, so a lost or mixed-up write can be told by its key.
        std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
        defaults.setInteger(key, t * 1000 + i);
        // All threads overwrite this key and any of them may be last, so its value is not fixed;
        // it only has to be the same on disk and in memory.
        defaults.setObject("shared", {{"writer", t}, {"i", i}});
        EXPECT_EQ(defaults.integerForKey(key), t * 1000 + i);
        defaults.boolForKey("shared");
        defaults.dictionaryRepresentation();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  UserDefaults restarted(file);
  Json stored = restarted.dictionaryRepresentation();
  // The last state in memory must also be the last one written. If an older snapshot could reach
  // the file after a newer one, keys would be missing here.
  EXPECT_EQ(stored, defaults.dictionaryRepresentation());
  // 8 threads with 25 keys each and the one shared key make 201.
  EXPECT_EQ(stored.size(), static_cast<size_t>(kThreads * kWrites + 1));
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(restarted.integerForKey("t" + std::to_string(t) + "-" + std::to_string(i)),
                t * 1000 + i);
    }
  }
  EXPECT_EQ(fileMode(file), 0600);
}

TEST(UserDefaults, StandardStoreLivesInPreferences) {
  UserDefaults& standard = UserDefaults::standard();
  // Comparing addresses shows that both calls give the same object, not two stores on one file.
  EXPECT_EQ(&standard, &UserDefaults::standard());
  EXPECT_EQ(standard.file(), base::Folders::preferences() / "com.zorvi.app.plist");
  standard.setString("lastAccount", "13800000000");
  EXPECT_TRUE(std::filesystem::exists(standard.file()));
  EXPECT_EQ(UserDefaults(standard.file()).stringForKey("lastAccount"), "13800000000");
  // The standard store is shared with the other tests of the process, so the key is taken out
  // again.
  standard.removeObjectForKey("lastAccount");
}

TEST(UserDefaults, StandardStoreIsCreatedOnceAcrossThreads) {
  // One slot for each thread, so the writes need no lock, and the slots are read only after the
  // joins.
  std::vector<UserDefaults*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &UserDefaults::standard(); });
  }
  for (auto& thread : threads) thread.join();
  for (auto* instance : seen) EXPECT_EQ(instance, &UserDefaults::standard());
}

}  // namespace

}  // namespace user_defaults_test
