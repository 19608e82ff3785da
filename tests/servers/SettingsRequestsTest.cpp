// The stand-in's settings and feedback: the do-not-disturb window kept per user, the alert
// switches, feedback and reports, and the help pages under /faq/.

#include <string>
#include <utility>

#include "io/HttpClient.h"
#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"
#include "support/LoopbackHttpServer.h"

namespace settings_requests_test {

using Json = base::Json;

class SettingsRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }

  // The client answers through callbacks, so the main loop is pumped until one has run. Success
  // and failure share one handler, which lets a 404 come back as a plain status. With no answer
  // the test is marked failed and the result is status 0 with empty text.
  std::pair<int, std::string> get(const std::string& path) {
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    client.get(servers_->app().baseUrl() + path,
               [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << path;
    return {status, text};
  }
};

TEST_F(SettingsRequestsTest, TheQuietWindowIsEachUsersOwn) {
  const std::string me = tokenOf("10001");
  Reply window = call("523", Json::object(), me);
  ASSERT_TRUE(window.ok) << window.error;
  // What a user has before saving anything; the default window runs past midnight, so an end
  // earlier than the beginning is valid.
  EXPECT_EQ(window.entity, (Json{{"isOpen", "1"}, {"beginTime", "22:00"}, {"endTime", "08:00"}}));

  // The hour may be sent with one digit, but it is kept and returned with two: "9:00" becomes
  // "09:00".
  Reply saved = call("522", {{"isOpen", "0"}, {"beginTime", "9:00"}, {"endTime", "17:30"}}, me);
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.entity, (Json{{"isOpen", "0"}, {"beginTime", "09:00"}, {"endTime", "17:30"}}));
  EXPECT_EQ(call("523", Json::object(), me).entity["beginTime"], "09:00");
  // The second user still reads the default after the first one's save.
  EXPECT_EQ(call("523", Json::object(), tokenOf("10002")).entity["beginTime"], "22:00");

  // One fault per row: a switch other than 0 or 1, hour 24, minute 60, and a missing endTime.
  for (const Json& bad : {Json{{"isOpen", "2"}, {"beginTime", "9:00"}, {"endTime", "10:00"}},
                          Json{{"isOpen", "1"}, {"beginTime", "24:00"}, {"endTime", "10:00"}},
                          Json{{"isOpen", "1"}, {"beginTime", "9:60"}, {"endTime", "10:00"}},
                          Json{{"isOpen", "1"}, {"beginTime", "9:00"}}})
    EXPECT_FALSE(call("522", bad, me).ok) << bad.dump();
  EXPECT_EQ(call("523", Json::object(), me).entity["beginTime"], "09:00");
}

TEST_F(SettingsRequestsTest, SwitchesFeedbackAndReportsAreKept) {
  const std::string me = tokenOf("10001");
  EXPECT_TRUE(call("178", {{"state", "1"}}, me).ok);
  EXPECT_TRUE(call("179", {{"state", "0"}}, me).ok);
  EXPECT_FALSE(call("178", {{"state", "x"}}, me).ok);
  EXPECT_TRUE(call("139", {{"msg", "希望增加夜间模式"}, {"detail", {{"deviceString", "Simulator"}}}}, me).ok);
  // A message of blanks alone counts as empty.
  EXPECT_FALSE(call("139", {{"msg", "  "}}, me).ok);
  // The complete report, with every field filled in; each further 313 call leaves out or alters
  // something and must be refused.
  EXPECT_TRUE(call("313", {{"content", "广告刷屏太多了，请处理"}, {"img", "report/a.jpg"}, {"type", "group"}, {"typeInfo", "1"}}, me).ok);
  EXPECT_FALSE(call("313", {{"content", "x"}, {"img", ""}, {"type", "group"}}, me).ok);
  EXPECT_FALSE(call("313", {{"content", "x"}, {"img", "../etc/passwd"}, {"type", "user"}}, me).ok);
  EXPECT_FALSE(call("313", {{"content", "x"}, {"img", "a.jpg"}, {"type", "other"}}, me).ok);
  // A report that names nothing.
  EXPECT_FALSE(call("313", {{"content", "x"}, {"img", "report/a.jpg"}, {"type", "channel"}, {"typeInfo", ""}}, me).ok);
  // The message itself is acceptable here, so the refusal comes from the token.
  EXPECT_FALSE(call("139", {{"msg", "x"}}, "bad-token").ok);
}

TEST_F(SettingsRequestsTest, TheHelpPagesAndTheRulesWithGoodsAreServed) {
  auto [status, index] = get("/faq/help.html");
  EXPECT_EQ(status, 200);
  EXPECT_NE(index.find("content.html?4"), std::string::npos);
  auto [rulesStatus, rules] = get("/faq/content.html?10");
  EXPECT_EQ(rulesStatus, 200);
  EXPECT_NE(rules.find("objc://actionToPurchaseOfGoods/"), std::string::npos);
  EXPECT_EQ(get("/faq/contentBygameid.html?2").first, 200);
  EXPECT_EQ(get("/faq/nothing.html").first, 404);
  // Climbing out of /faq/ must look the same as asking for an unknown page.
  EXPECT_EQ(get("/faq/../stand-ins.sqlite").first, 404);
}

}  // namespace settings_requests_test
