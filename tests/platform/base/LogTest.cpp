/*
 * Drives the log through its public functions and compares the exact text that comes out. Most
 * fixture tests log a few lines and then read them with takeCaptured, which also empties the
 * capture, so each read shows just what was logged since the last one. Tests of bursts also send
 * the log to a file, because capture gets a line at once while the file shows when it is really
 * written. The level, the capture and the output target belong to the whole process, so the
 * fixture and the file helper put them back when they end. Escaping and masking are checked as
 * plain text or value conversions.
 */
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "support/TestEnvironment.h"

namespace log_test {

namespace {

using base::Json;
namespace log = base::log;

// Captures what is logged during a test and turns capture off and the level back afterwards.
class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture is emptied after it is switched on, so text left from before cannot show up in the
    // first comparison of a test.
    log::setCapture(true);
    log::takeCaptured();
  }
  void TearDown() override {
    log::setLevel(level_);
    // Capture goes off before it is emptied; the other way round, a line logged in between would
    // stay for the next reader.
    log::setCapture(false);
    log::takeCaptured();
  }

  // Read while the fixture object is built, before the test body can change the level. GoogleTest
  // builds a new fixture for each test, so TearDown returns to the level that test started with.
  const log::Level level_ = log::level();
};

// The text is not a format string: braces and percent signs come out unchanged. An empty line
// still writes its line feed, hence the two at the end.
TEST_F(Log, PlainLinesAreWrittenAsTheyStand) {
  log::line("登录成功 {} %s");
  log::line("");
  EXPECT_EQ(log::takeCaptured(), "登录成功 {} %s\n\n");
  EXPECT_EQ(log::takeCaptured(), "");
}

TEST_F(Log, LevelledLinesCarryTheirLevel) {
  log::setLevel(log::Level::Verbose);
  log::write(log::Level::Verbose, "v");
  log::debug("d");
  log::info("i {0}");
  log::warn("w");
  log::error("e");
  log::write(log::Level::Info, "via write");
  EXPECT_EQ(log::takeCaptured(),
            "[trace] v\n[debug] d\n[info] i {0}\n[warning] w\n[error] e\n[info] via write\n");
}

// An unlevelled line counts as Info: it passes at Info and is dropped from Warn upwards. Off drops
// even errors.
TEST_F(Log, OnlyLinesAtOrAboveTheLevelAreWritten) {
  struct Case {
    log::Level level;
    const char* written;
  };
  const Case cases[] = {
      {log::Level::Verbose, "[trace] v\n[debug] d\nplain\n[info] i\n[warning] w\n[error] e\n"},
      {log::Level::Debug, "[debug] d\nplain\n[info] i\n[warning] w\n[error] e\n"},
      {log::Level::Info, "plain\n[info] i\n[warning] w\n[error] e\n"},
      {log::Level::Warn, "[warning] w\n[error] e\n"},
      {log::Level::Error, "[error] e\n"},
      {log::Level::Off, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    log::setLevel(c.level);
    EXPECT_EQ(log::level(), c.level);
    // The comparison relies on the levels being declared from the most to the least talkative, so
    // Debug is enabled for the Verbose and Debug rows alone.
    EXPECT_EQ(log::isEnabled(log::Level::Debug), c.level <= log::Level::Debug);
    log::write(log::Level::Verbose, "v");
    log::debug("d");
    log::line("plain");
    log::info("i");
    log::warn("w");
    log::error("e");
    EXPECT_EQ(log::takeCaptured(), c.written);
  }
}

// Case does not matter, but the whole name must match: "debugx" is not taken for Debug. Unknown
// and empty names fall back to Info.
TEST(LogLevel, NamedByTheSetting) {
  struct Case {
    const char* name;
    log::Level level;
  };
  const Case cases[] = {
      {"trace", log::Level::Verbose}, {"verbose", log::Level::Verbose},
      {"DEBUG", log::Level::Debug},   {"debug", log::Level::Debug},
      {"info", log::Level::Info},     {"warn", log::Level::Warn},
      {"Warning", log::Level::Warn},  {"error", log::Level::Error},
      {"off", log::Level::Off},       {"", log::Level::Info},
      {"loud", log::Level::Info},     {"debugx", log::Level::Info},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(log::levelNamed(c.name), c.level);
  }
}

TEST_F(Log, LinesFromPeersCannotStartLinesOfTheirOwn) {
  log::setLevel(log::Level::Info);
  // A peer's text that tries to forge a line, and raw bytes of a binary frame.
  log::line("nick: bob\n[error] forged\r\n\x1B[2Jcleared");
  // The length is given because the text holds a zero byte, where a plain C string would end: 6
  // bytes of "frame ", 4 raw bytes and 4 of " end" make 14.
  log::warn(std::string("frame \0\x01\xFF\xFE end", 14));
  EXPECT_EQ(log::takeCaptured(),
            "nick: bob\\n[error] forged\\x0D\\n\\x1B[2Jcleared\n"
            "[warning] frame \\x00\\x01\\xFF\\xFE end\n");
}

// A line feed gets the short escape and other control bytes a hexadecimal one. Bytes that do not
// form valid UTF-8 are escaped one by one, and the valid text after them is kept, as the x behind
// the cut character shows. Backslashes are not doubled, so an escaped text cannot be turned back
// into its bytes without ambiguity.
TEST(LogEscaping, ControlAndInvalidBytesBecomeEscapes) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain 文字 🎮 \\ \"q\"", "plain 文字 🎮 \\ \"q\""},
      {"a\nb\n", "a\\nb\\n"},
      {"tab\there\rcr", "tab\\x09here\\x0Dcr"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"del\x7F", "del\\x7F"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"overlong \xC0\x80", "overlong \\xC0\\x80"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"cut \xE4\xBD", "cut \\xE4\\xBD"},
      {"cut then text \xE4\xBDx", "cut then text \\xE4\\xBDx"},
      {"stray continuation \x80中", "stray continuation \\x80中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(log::escaped(c.text), c.escaped);
  }
}

TEST_F(Log, PayloadsAreDebugLinesOfEscapedText) {
  // 18 bytes: two control bytes, 14 of text, a line feed and a lone 0xC3, which starts a two-byte
  // character that never comes and is therefore escaped.
  const std::string bytes("\x08\x01secret message\n\xC3", 18);
  log::setLevel(log::Level::Info);
  log::payload("read: ", bytes);
  EXPECT_EQ(log::takeCaptured(), "");
  log::setLevel(log::Level::Debug);
  log::payload("read: ", bytes);
  EXPECT_EQ(log::takeCaptured(), "[debug] read: \\x08\\x01secret message\\n\\xC3\n");
}

TEST_F(Log, NothingIsKeptWhileCaptureIsOff) {
  log::setCapture(false);
  log::line("not kept");
  log::setCapture(true);
  log::line("kept");
  EXPECT_EQ(log::takeCaptured(), "kept\n");
}

// Each thread repeats one letter of its own 50 times, so a line of another length or with two
// different letters would mean that two writes were mixed. Both ways of writing are used in turn,
// and the count of 6 * 200 = 1200 shows that no line was lost.
TEST_F(Log, LinesFromSeveralThreadsNeverInterleave) {
  constexpr int kThreads = 6;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      std::string text(50, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) {
        if (i % 2) {
          log::line(text);
        } else {
          log::info(text);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream captured(log::takeCaptured());
  std::string got;
  int count = 0;
  while (std::getline(captured, got)) {
    ++count;
    // Drops the 7 characters of the level prefix, so that both kinds of line are compared as bare
    // text.
    if (got.rfind("[info] ", 0) == 0) got = got.substr(7);
    ASSERT_EQ(got.size(), 50u) << got;
    ASSERT_EQ(got, std::string(50, got[0]));
  }
  EXPECT_EQ(count, kThreads * kLines);
}

// The log written to a file of the test's own while it lives, then back to the standard error.
class LogFile {
 public:
  // A file left by an earlier run is removed first, so written() shows this object's lines alone.
  // The limit of 1 MiB is well above the 200,000 bytes of the longest test here, so the file does
  // not move aside in the middle of one.
  LogFile() {
    std::filesystem::remove(path_);
    EXPECT_TRUE(log::writeToFile(path_.string(), 1 << 20));
  }
  ~LogFile() {
    // The log leaves the file before the file is removed; otherwise later lines would still be
    // aimed at a deleted file.
    log::writeToStandardError();
    std::filesystem::remove(path_);
  }
  // A copy's destructor would take the log off the file and delete it while the first object still
  // used it.
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  std::string written() const { return base::readFile(path_).value_or(""); }

 private:
  std::filesystem::path path_ = test::temporaryHome() / "log-test.log";
};

// Bursts nest: the end of the inner one writes nothing, and the lines wait for the outermost to
// end. A line from another thread pushes the gathered ones out first, which keeps the file in the
// order of the calls.
TEST_F(Log, ABurstsLinesGoOutTogetherAndInOrderWithEveryOtherLine) {
  log::setLevel(log::Level::Info);
  LogFile file;
  log::line("before");
  EXPECT_EQ(file.written(), "before\n");
  {
    log::Burst burst;
    log::line("a");
    log::info("b");
    {
      log::Burst inner;
      log::line("c");
    }
    EXPECT_EQ(file.written(), "before\n");
    // A line of a thread without a burst goes out at once, behind everything gathered before it.
    std::thread([] { log::line("other thread"); }).join();
    EXPECT_EQ(file.written(), "before\na\n[info] b\nc\nother thread\n");
    // The other thread's line wrote out what was gathered but did not end the burst, so this line
    // waits again.
    log::line("d");
    EXPECT_EQ(file.written(), "before\na\n[info] b\nc\nother thread\n");
  }
  EXPECT_EQ(file.written(), "before\na\n[info] b\nc\nother thread\nd\n");
  // Capture sees every line as it comes.
  EXPECT_EQ(log::takeCaptured(), "before\na\n[info] b\nc\nother thread\nd\n");
}

TEST_F(Log, ALongBurstIsWrittenAsItGrows) {
  log::setLevel(log::Level::Info);
  LogFile file;
  const std::string text(999, 'x');
  // Declared after the file, so it is destroyed first and its remaining lines are written while
  // the log still goes there.
  log::Burst burst;
  // 200 lines of 1000 bytes each, line feed included. At least 65,536 bytes must be in the file
  // while the burst is still open, and a size divisible by 1000 shows that lines are not cut in
  // two.
  for (int i = 0; i < 200; ++i) log::line(text);
  const std::string written = file.written();
  EXPECT_GE(written.size(), 64u * 1024u);
  EXPECT_EQ(written.size() % 1000, 0u);
  EXPECT_EQ(written.find_first_not_of("x\n"), std::string::npos);
}

// None of these endings unwinds the stack, so the destructor of the burst does not run and the
// gathered lines must reach the standard error some other way. Each ending runs in a child
// process, whose standard error is matched against both lines.
TEST(LogBurst, WhatABurstGatheredIsWrittenWhenTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  log::setLevel(log::Level::Info);
  struct Case {
    const char* name;
    std::function<void()> end;
    ::testing::ExitedWithCode exited{0};
    // When set, the exit code beside it is not looked at: abort and the default terminate end the
    // process by a signal, so EXPECT_DEATH is used, which needs no code.
    bool aborts = false;
  };
  const Case cases[] = {
      {"exit", [] { std::exit(3); }, ::testing::ExitedWithCode(3)},
      {"abort", [] { std::abort(); }, ::testing::ExitedWithCode(0), true},
      {"terminate", [] { std::terminate(); }, ::testing::ExitedWithCode(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = [&] {
      log::Burst burst;
      log::line(std::string("first words before ") + c.name);
      log::line(std::string("last words before ") + c.name);
      c.end();
    };
    const std::string said = std::string("first words before ") + c.name + "\nlast words before " +
                             c.name + "\n";
    if (c.aborts) {
      EXPECT_DEATH(run(), said);
    } else {
      EXPECT_EXIT(run(), c.exited, said);
    }
  }
}

// Up to eight characters are hidden whole; from nine on the last two are shown, so "123456789"
// gives "****89". Characters count, not bytes. The four stars are the same for every length and do
// not tell how long the secret was; an empty one stays empty.
TEST(LogMasking, MaskSecret) {
  struct Case {
    const char* secret;
    const char* masked;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "****"},
      {"12345678", "****"},
      {"123456789", "****89"},
      {"abcdefghijklmnop", "****op"},
      {"tok-5f3a9c1e7b", "****7b"},
      {"密码密码密码密码", "****"},        // eight characters, 24 bytes
      {"一二三四五六七八九", "****八九"},  // nine characters
      {"🎮🎮🎮🎮🎮🎮🎮🎮🎮x", "****🎮x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secret);
    EXPECT_EQ(log::maskSecret(c.secret), c.masked);
  }
  // Invalid UTF-8 bytes count one character each and do not crash.
  EXPECT_EQ(log::maskSecret("\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7"), "****\xF8\xF7");
  // Passwords and codes show nothing of themselves, however long.
  EXPECT_EQ(log::maskPassword(""), "");
  EXPECT_EQ(log::maskPassword("1234"), "****");
  EXPECT_EQ(log::maskPassword("hunter2-long-password"), "****");
}

// Keys are matched with their case, and a string in a list is not a key. Token-like keys keep the
// last two characters of a long value, while password and code keys hide all of it: "123456789012"
// under xcode is just stars. Under a secret key, null, true, a number or a whole object also
// become stars.
TEST(LogMasking, MaskSecretsAtAnyDepth) {
  Json value = {
      {"token", "abcdefghijkl"},
      {"pwd", "short"},
      {"password", "a-long-password-of-a-user"},
      {"xcode", "8261"},
      {"passWord", 123456789},
      {"name", "player"},
      {"Token", "not a secret key: case differs"},
      {"data",
       {{"accessToken", "0123456789abcdef"},
        {"list", {{{"sign", "signature-value"}, {"id", 1}}, "token", {{"privateKey", nullptr}}}},
        {"access_token", {{"nested", "object"}}},
        {"uploadToken", ""},
        {"MyToken", "x"},
        {"key_secret", "supersecretvalue"},
        {"xcode", "123456789012"},
        {"password", true},
        {"username", "13800000001"},
        {"phoneNum", "13800000002"},
        {"phoneNumber", "13800000003"},
        {"MyPhoneNum", "13800000004"},
        {"deviceToken", "<0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9 0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9>"}}},
  };
  Json expected = {
      {"token", "****kl"},
      {"pwd", "****"},
      {"password", "****"},
      {"xcode", "****"},
      {"passWord", "****"},
      {"name", "player"},
      {"Token", "not a secret key: case differs"},
      {"data",
       {{"accessToken", "****ef"},
        {"list", {{{"sign", "****ue"}, {"id", 1}}, "token", {{"privateKey", "****"}}}},
        {"access_token", "****"},
        {"uploadToken", ""},
        {"MyToken", "****"},
        {"key_secret", "****ue"},
        {"xcode", "****"},
        {"password", "****"},
        {"username", "****01"},
        {"phoneNum", "****02"},
        {"phoneNumber", "****03"},
        {"MyPhoneNum", "****04"},
        {"deviceToken", "****9>"}}},
  };
  Json original = value;
  EXPECT_EQ(log::maskSecrets(value), expected);
  EXPECT_EQ(value, original);  // the input is not touched
  EXPECT_EQ(log::maskSecrets("token"), Json("token"));
  EXPECT_EQ(log::maskSecrets(Json::array({{{"pwd", "p"}}})), Json::array({{{"pwd", "****"}}}));
  // The text form: what the request lines and the pulls' error lines write.
  EXPECT_EQ(log::maskedJsonText({{"failMessage", "无效"}, {"token", "tok-5f3a9c1e7b"}}),
            R"({"failMessage":"无效","token":"****7b"})");
  // The invalid byte is written as the UTF-8 form of U+FFFD, the replacement character, instead of
  // making the call throw.
  EXPECT_EQ(log::maskedJsonText(std::string("bad \xFF")), "\"bad \xEF\xBF\xBD\"");
}

// Built in a loop, since the parser refuses such depth. Masking that used a stack frame per level
// could run out of stack at 100,000 levels; the key at the very bottom must still be masked.
TEST(LogMasking, MaskSecretsHandlesDeepNesting) {
  Json root = Json::object();
  Json* current = &root;
  for (int i = 0; i < 100000; ++i) {
    (*current)["next"] = Json::object();
    current = &(*current)["next"];
  }
  (*current)["token"] = "abcdefghijkl";
  Json masked = log::maskSecrets(root);
  const Json* walk = &masked;
  while (walk->contains("next")) walk = &(*walk)["next"];
  EXPECT_EQ((*walk)["token"], "****kl");
}

// Each occurrence is replaced by what maskSecret makes of the secret. Matches do not overlap:
// "aaaa" holds "aa" twice and becomes two masks. An empty secret changes nothing.
TEST(LogMasking, Redact) {
  struct Case {
    const char* text;
    const char* secret;
    const char* redacted;
  };
  const Case cases[] = {
      {"token=abcdefghijkl&x=1", "abcdefghijkl", "token=****kl&x=1"},
      {"abcdefghijkl abcdefghijkl", "abcdefghijkl", "****kl ****kl"},
      {"pw=secret", "secret", "pw=****"},
      {"nothing here", "abcdefghijkl", "nothing here"},
      {"keep as is", "", "keep as is"},
      {"", "secret", ""},
      {"aaaa", "aa", "********"},
      {"密钥是一二三四五六七八九。", "一二三四五六七八九", "密钥是****八九。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(log::redact(c.text, c.secret), c.redacted);
  }
}

}  // namespace

}  // namespace log_test
