#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"

namespace {

using base::Json;
namespace log = base::log;

// Captures what is logged during a test and turns capture off again afterwards.
class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setCapture(true);
    log::takeCaptured();
  }
  void TearDown() override {
    log::setCapture(false);
    log::takeCaptured();
  }
};

TEST_F(Log, PlainLinesAreWrittenAsTheyStand) {
  log::line("登录成功 {} %s");
  log::line("");
  EXPECT_EQ(log::takeCaptured(), "登录成功 {} %s\n\n");
  EXPECT_EQ(log::takeCaptured(), "");
}

TEST_F(Log, LevelledLinesCarryTheirLevel) {
  log::write(log::Level::Verbose, "v");
  log::debug("d");
  log::info("i {0}");
  log::warn("w");
  log::error("e");
  log::write(log::Level::Info, "via write");
  EXPECT_EQ(log::takeCaptured(),
            "[trace] v\n[debug] d\n[info] i {0}\n[warning] w\n[error] e\n[info] via write\n");
}

TEST_F(Log, NothingIsKeptWhileCaptureIsOff) {
  log::setCapture(false);
  log::line("not kept");
  log::setCapture(true);
  log::line("kept");
  EXPECT_EQ(log::takeCaptured(), "kept\n");
}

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
    if (got.rfind("[info] ", 0) == 0) got = got.substr(7);
    ASSERT_EQ(got.size(), 50u) << got;
    ASSERT_EQ(got, std::string(50, got[0]));
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(LogMasking, MaskSecret) {
  struct Case {
    const char* secret;
    const char* masked;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "****"},
      {"12345678", "****"},
      {"123456789", "12****89"},
      {"abcdefghijklmnop", "ab****op"},
      {"密码密码密码密码", "****"},            // eight characters, 24 bytes
      {"一二三四五六七八九", "一二****八九"},  // nine characters
      {"🎮🎮🎮🎮🎮🎮🎮🎮🎮x", "🎮🎮****🎮x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secret);
    EXPECT_EQ(log::maskSecret(c.secret), c.masked);
  }
  // Invalid UTF-8 bytes count one character each and do not crash.
  EXPECT_EQ(log::maskSecret("\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7"), "\xFF\xFE****\xF8\xF7");
}

TEST(LogMasking, MaskSecretsAtAnyDepth) {
  Json value = {
      {"token", "abcdefghijkl"},
      {"pwd", "short"},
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
        {"password", true}}},
  };
  Json expected = {
      {"token", "ab****kl"},
      {"pwd", "****"},
      {"passWord", "****"},
      {"name", "player"},
      {"Token", "not a secret key: case differs"},
      {"data",
       {{"accessToken", "01****ef"},
        {"list", {{{"sign", "si****ue"}, {"id", 1}}, "token", {{"privateKey", "****"}}}},
        {"access_token", "****"},
        {"uploadToken", ""},
        {"MyToken", "****"},
        {"key_secret", "su****ue"},
        {"password", "****"}}},
  };
  Json original = value;
  EXPECT_EQ(log::maskSecrets(value), expected);
  EXPECT_EQ(value, original);  // the input is not touched
  EXPECT_EQ(log::maskSecrets("token"), Json("token"));
  EXPECT_EQ(log::maskSecrets(Json::array({{{"pwd", "p"}}})), Json::array({{{"pwd", "****"}}}));
}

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
  EXPECT_EQ((*walk)["token"], "ab****kl");
}

TEST(LogMasking, Redact) {
  struct Case {
    const char* text;
    const char* secret;
    const char* redacted;
  };
  const Case cases[] = {
      {"token=abcdefghijkl&x=1", "abcdefghijkl", "token=ab****kl&x=1"},
      {"abcdefghijkl abcdefghijkl", "abcdefghijkl", "ab****kl ab****kl"},
      {"pw=secret", "secret", "pw=****"},
      {"nothing here", "abcdefghijkl", "nothing here"},
      {"keep as is", "", "keep as is"},
      {"", "secret", ""},
      {"aaaa", "aa", "********"},
      {"密钥是一二三四五六七八九。", "一二三四五六七八九", "密钥是一二****八九。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(log::redact(c.text, c.secret), c.redacted);
  }
}

}  // namespace
