// What the console shows of application-server traffic: secrets under the one masking rule, and
// answers that would crash a naive reader failing cleanly instead.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "net/NetManager.h"
#include "net/PullFixture.h"
#include "net/RequestCode.h"

namespace console_masking_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// Captures the console of one test at a level, the default one unless told.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(base::log::Level level = base::log::Level::Info) {
    base::log::setLevel(level);
    base::log::setCapture(true);
    base::log::takeCaptured();
  }
  ~ConsoleCapture() {
    base::log::setCapture(false);
    base::log::takeCaptured();
    base::log::setLevel(level_);
  }
  std::string take() { return base::log::takeCaptured(); }

 private:
  const base::log::Level level_ = base::log::level();
};

class ConsoleMaskingTest : public PullTest {};

// The request and answer lines are the debug console's: the default level writes none of them.
TEST_F(ConsoleMaskingTest, RequestAndAnswerLinesAreWrittenAtTheDebugLevelOnly) {
  const Json record = {{"userid", "20002"},
                       {"phoneNumber", "13900000002"},
                       {"nickname", "阿强"},
                       {"msg", "只给你看的一句话"}};
  server_.answer("201", Answer::entity(record));
  server_.answer("202", Answer::entity(record, "100002"));
  const Json params = {{"phoneNum", "13800000001"}, {"content", "我的私密消息"}};
  const std::vector<std::string> privateTexts = {"13800000001", "13900000002", "我的私密消息",
                                                 "只给你看的一句话", "阿强"};
  {
    ConsoleCapture console;
    send("201", params);
    send("202", params);
    const std::string log = console.take();
    for (const char* said : {"请求接口", "发送数据", "返回数据"})
      EXPECT_EQ(log.find(said), std::string::npos) << said << " in " << log;
    for (const std::string& text : privateTexts)
      EXPECT_EQ(log.find(text), std::string::npos) << text << " in " << log;
  }
  // At debug the codes and the whole bodies, the phone numbers masked.
  ConsoleCapture console(base::log::Level::Debug);
  send("201", params);
  send("202", params);
  const std::string log = console.take();
  for (const char* said : {"**********请求接口:201", "**********请求接口:202", R"(发送数据:body={)",
                           R"(返回数据-->>{"entity":)", R"("errorcode":"100002")"})
    EXPECT_NE(log.find(said), std::string::npos) << said << " in " << log;
  EXPECT_NE(log.find(R"("phoneNum":"****01")"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("phoneNumber":"****02")"), std::string::npos) << log;
  EXPECT_NE(log.find("我的私密消息"), std::string::npos) << log;
  EXPECT_NE(log.find("只给你看的一句话"), std::string::npos) << log;
  EXPECT_EQ(log.find("13800000001"), std::string::npos) << log;
  EXPECT_EQ(log.find("13900000002"), std::string::npos) << log;
}

TEST_F(ConsoleMaskingTest, RequestLinesShowTheLastTwoCharactersOfTokensAndNothingOfPasswords) {
  ConsoleCapture console(base::log::Level::Debug);
  const std::string password = "hunter2-long-password";
  server_.answer("200", Answer::entity(Json{{"token", "new-token-0123456789"}}));
  send(RequestCode::kLogin, Json{{"username", "u"}, {"password", password}, {"xcode", "826155"}});
  const std::string log = console.take();
  EXPECT_NE(log.find(R"("password":"****")"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("xcode":"****")"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("token":"****7b")"), std::string::npos) << log;  // the session's
  EXPECT_NE(log.find(R"("token":"****89")"), std::string::npos) << log;  // the answer's
  for (const std::string& secret : {password, std::string("826155"), std::string(kToken),
                                    std::string("new-token-0123456789"), std::string("hunter")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
}

TEST_F(ConsoleMaskingTest, PullErrorAnswersAreMasked) {
  const Json failure = {{"token", "leaked-token-abcdef"}, {"pwd", "pass-word-1234"},
                        {"reason", "第一行\n第二行"}};
  server_.answer(RequestCode::kNewCommentAndLikeCount, Answer::entity(failure, "9"));
  server_.answer(RequestCode::kDailyNews, Answer::entity(failure, "9"));
  ConsoleCapture console;
  pulls().requestAboutMeCount();
  pulls().requestNewDalyNews();
  ASSERT_TRUE(server_.waitForRequests(RequestCode::kNewCommentAndLikeCount, 1));
  ASSERT_TRUE(server_.waitForRequests(RequestCode::kDailyNews, 1));
  settle();
  const std::string log = console.take();
  for (const char* code : {"345 请求失败: ", "315 请求失败: "}) {
    const size_t at = log.find(code);
    ASSERT_NE(at, std::string::npos) << code << " in " << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(R"("token":"****ef")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("pwd":"****")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"(第一行\n第二行)"), std::string::npos) << line;  // one line
  }
  EXPECT_EQ(log.find("leaked-token-abcdef"), std::string::npos) << log;
  EXPECT_EQ(log.find("pass-word-1234"), std::string::npos) << log;
}

TEST_F(ConsoleMaskingTest, AnAnswerNestedTooDeeplyFailsTheRequestAndIsLoggedSafely) {
  // 15,000 levels in 30 KB: reading it whole, copying or writing it would exhaust the stack.
  const std::string deep = std::string(15000, '[') + std::string(15000, ']');
  server_.answer("201", Answer::text(deep, "application/json"));
  ConsoleCapture console(base::log::Level::Debug);
  auto outcome = send(RequestCode::kUserRecord);
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_FALSE(outcome->succeeded);
  EXPECT_FALSE(NetManager::isErrorDictionary(outcome->value));
  EXPECT_EQ(outcome->value["code"], "AnswerTooDeep");
  EXPECT_EQ(outcome->value["statusCode"], 200);
  EXPECT_NE(console.take().find("返回数据-->>[[["), std::string::npos);
}

}  // namespace

}  // namespace console_masking_test
