// The stand-ins' log stays small and holds no SMS code: a value a client made huge is named by a
// short prefix, and the program writes its console to a log file that moves aside at its size
// and the SMS codes to a file of their own in the state folder.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/Log.h"
#include "net/NetManager.h"
#include "servers/ChildProcess.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/SmsCodeFile.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInChatServer.h"

namespace stand_in_logs_test {

namespace {

namespace fs = std::filesystem;
using base::Json;
using test::RawChatClient;
using namespace std::chrono_literals;

// Far above the 512 bytes allowed below for the servers' lines, so a value logged whole could not
// pass.
constexpr size_t kHuge = 60 * 1024;

ChatMsg message(const std::string& to, const std::string& type) {
  ChatMsg out;
  out.msgId = "m-" + std::to_string(to.size());
  out.from = "10001@chat.zorvi";
  out.toUser = to;
  out.msgType = type;
  out.msgTime = "1781488800000";
  out.body = "hi";
  return out;
}

}  // namespace

// Adds nothing to the fixture: each test starts with new servers on an emptied state folder and
// with log capture on.
class StandInLogsTest : public test::StandInTest {};

TEST_F(StandInLogsTest, AHugeValueAClientSentIsLoggedByAShortPrefix) {
  const std::string huge(kHuge, 'Q');
  RawChatClient chat(servers_->chat().port());
  ASSERT_TRUE(chat.signIn("10001", servers_->accounts().issueToken("10001")));
  // Waits for the server's own view of the sign-in, so that the messages below come from a user it
  // counts as online.
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline("10001"); }));
  struct Case {
    const char* what;
    std::function<void()> send;
    // Words of the line that says what was dropped.
    const char* line;
  };
  // Each case puts the huge value in another place: user, domain, group, request code. The three
  // messages share one connection, and each must still get a line of its own. The lambdas hold
  // references to the locals above, so they may run only within this test.
  const Case cases[] = {
      {"a message to an unknown user",
       [&] { chat.send(encodeChatFrame(message(huge + "@chat.zorvi", "normalchat"))); },
       "unknown user"},
      {"a message to an unknown domain",
       [&] { chat.send(encodeChatFrame(message("10002@" + huge, "normalchat"))); },
       "to domain"},
      {"a message to a group of which the sender is no member",
       [&] { chat.send(encodeChatFrame(message(huge + "@group.chat.zorvi", "groupchat"))); },
       "is not a member of group"},
      {"a request code the application server does not serve",
       [&] { EXPECT_FALSE(call(huge).ok); }, "is not served"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Throws away what was logged before, so that the size check counts this case's lines only.
    base::log::takeCaptured();
    c.send();
    std::string log;
    ASSERT_TRUE(test::pumpMainUntil([&] {
      // Taking the captured text empties the capture, so the pieces are joined here; otherwise
      // text taken in an earlier pass would be lost to the checks below.
      log += base::log::takeCaptured();
      return log.find(c.line) != std::string::npos;
    })) << log.substr(0, 200);
    // The servers' lines (the program's own, of the request it sent, are not theirs).
    std::string servers;
    // A last line without a newline is taken too: find() then gives npos, min() turns it into the
    // size, and the next start lies past the end.
    for (size_t start = 0, end; start < log.size(); start = end + 1) {
      end = std::min(log.find('\n', start), log.size());
      const std::string line = log.substr(start, end - start);
      if (line.find(" server: ") != std::string::npos) servers += line + "\n";
    }
    // The limit holds for all the server lines of the case together, not for each one.
    EXPECT_LT(servers.size(), 512u) << servers.substr(0, 300);
    EXPECT_NE(servers.find("QQQQ"), std::string::npos);
    // The prefix must come with the full length, here "(61440", so the log still tells how big the
    // value was.
    EXPECT_NE(servers.find("(" + std::to_string(kHuge)), std::string::npos) << servers;
  }
}

TEST_F(StandInLogsTest, AFloodOfDroppedMessagesIsSaidOnceAndSummedWhenItsConnectionCloses) {
  // Held by pointer so that the test can close the connection midway and look at what is logged
  // then.
  auto chat = std::make_unique<RawChatClient>(servers_->chat().port());
  ASSERT_TRUE(chat->signIn("10001", servers_->accounts().issueToken("10001")));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline("10001"); }));
  base::log::takeCaptured();
  constexpr int kFlood = 3000;
  std::string flood;
  for (int i = 0; i < kFlood; ++i)
    flood += encodeChatFrame(message("nobody" + std::to_string(i) + "@chat.zorvi", "normalchat"));
  // The heartbeat goes last in the same send, which makes its echo the mark that all 3000 messages
  // were handled.
  chat->send(flood + encodeChatFrame(ChatHeart{"1"}));
  // The server works in order: its echo of the heartbeat comes after the flood was handled.
  chat->setReadLimit(30s);
  bool echoed = false;
  // Passes over any other frame that comes first. No frame at all, as when the read limit runs
  // out, ends the test.
  while (!echoed) {
    const auto frame = chat->next();
    ASSERT_TRUE(frame) << "no echo of the heartbeat";
    echoed = frame->type == serving::kHeartFrame;
  }
  // Counts occurrences rather than lines, so a line with the words twice would add two.
  auto linesWith = [](const std::string& log, const std::string& words) {
    int count = 0;
    for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1)) ++count;
    return count;
  };
  std::string log = base::log::takeCaptured();
  EXPECT_EQ(linesWith(log, "unknown user"), 1) << log.substr(0, 300);
  // Its end says how many more there were.
  chat.reset();
  // The first message had its own line, which leaves 3000 - 1 = 2999 for the sum.
  const std::string sum = std::to_string(kFlood - 1) + " more like it";
  ASSERT_TRUE(test::pumpMainUntil([&] {
    log += base::log::takeCaptured();
    return log.find(sum) != std::string::npos;
  })) << log.substr(0, 300);
  // The log still holds the text from before the close: one hit is the first message's line, the
  // other the line with the sum.
  EXPECT_EQ(linesWith(log, "unknown user"), 2);
}

TEST(SmsCodeFileTest, KeepsTheLatestCodesOneALineAndNothingElse) {
  const fs::path file = test::temporaryHome() / "sms-codes-test.txt";
  // Codes left by an earlier run would otherwise count among the lines kept.
  fs::remove(file);
  serving::SmsCodeFile codes(file);
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(codes.record("+86", "138000000" + std::to_string(10 + i), std::to_string(100000 + i)));
  // A number made to look like another line stays on its own.
  ASSERT_TRUE(codes.record("86", "1\n2026-01-01 00:00:00 +86 13800000001: 999999", "123456"));
  const std::string text = base::readFile(file).value_or("");
  std::vector<std::string> lines;
  // Only text ended by a newline counts as a line, so the file must end with one.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), serving::SmsCodeFile::kLinesKept);
  // Of 61 records the oldest went first: the front line is the one of i = 11, with number ending
  // 10 + 11 = 21 and code 100000 + 11, which leaves 50 lines.
  EXPECT_TRUE(std::regex_match(
      lines.front(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+86 13800000021: 100011)")))
      << lines.front();
  EXPECT_TRUE(lines.back().ends_with(": 123456")) << lines.back();
  // The newline must be written as a backslash and an "n", and the area code given as "86" gets
  // its plus sign.
  EXPECT_NE(lines.back().find("+86 1\\n2026"), std::string::npos) << lines.back();
  fs::remove(file);
}

TEST_F(StandInLogsTest, TheProgramWritesItsLogToAFileAndTheSmsCodesToAFileOfTheirOwn) {
  const fs::path state = stateFolder_ / "program";
  const fs::path log = state / "servers.log";
  fs::create_directories(state);
  // Port 0 lets the system pick free ports, so the test can't know them beforehand and reads the
  // address from the log.
  test::ChildProcess program(ZORVI_SERVERS_PROGRAM, {"--log", log.string()},
                             {{"ZORVI_SERVERS_HOME", state.string()},
                              {"ZORVI_SERVERS_APP_PORT", "0"},
                              {"ZORVI_SERVERS_CHAT_PORT", "0"},
                              {"ZORVI_SERVERS_CLOUD_PORT", "0"},
                              {"ZORVI_SERVERS_HISTORY_PORT", "0"}});
  ASSERT_TRUE(program.started());
  std::string appServer;
  ASSERT_TRUE(test::pumpMainUntil([&] {
    const std::string text = base::readFile(log).value_or("");
    const size_t at = text.find("application server: ");
    if (at == std::string::npos) return false;
    const size_t from = at + std::string("application server: ").size();
    // Read anew on every pass, as the file may still be growing; the value of the pass that also
    // finds "SMS codes: " is the one used.
    appServer = text.substr(from, text.find(' ', from) - from);
    return text.find("SMS codes: ") != std::string::npos;
  }, test::ChildProcess::kWaitLimit));

  // A code for the registration of a new number, as the program asks for one.
  Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  envelope["method"] = "112";
  envelope["params"] = {{"phoneNum", "13800000077"}, {"areaCode", "+86"}, {"type", "register"}};
  bool done = false;
  NetManager::singleton().requestWithURLStr(
      appServer + serving::StandInAppServer::kRequestPath, envelope,
      [&](const io::HttpOperationRef&, const Json&) { done = true; },
      [&](const io::HttpOperationRef&, const Json& error) {
        // A failed request also sets done, so the test reports the error at once instead of
        // waiting out the limit.
        ADD_FAILURE() << error;
        done = true;
      });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));

  const fs::path codes = state / serving::SmsCodeFile::kFileName;
  // The match points into the text it was found in, so both live outside the lambda and the text
  // stays unchanged until the code is copied out.
  std::smatch found;
  std::string text;
  ASSERT_TRUE(test::pumpMainUntil([&] {
    text = base::readFile(codes).value_or("");
    return std::regex_search(text, found, std::regex(R"(\+86 13800000077: (\d{6}))"));
  })) << text;
  const std::string code = found[1];
  const std::string console = base::readFile(log).value_or("");
  // Shows that this log does cover the request, without which the absence of the code below would
  // prove nothing.
  EXPECT_NE(console.find("an SMS code (register) was made"), std::string::npos) << console;
  EXPECT_EQ(console.find(code), std::string::npos) << console;
}

}  // namespace stand_in_logs_test
