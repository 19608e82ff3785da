/*
 * Exercises sharing and authorisation through QQ. Creating a QQAuth registers its app id with the
 * shared QQ object; accepted requests then leave answer addresses, which deliver passes to
 * handleOpenURL, and the responses end up in the recording delegate. That shared object outlives a
 * test, so the fixture clears it on both sides.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceStandIn.h"
#include "sdk/QQ.h"
#include "sdk/QQAuth.h"

namespace qq_test {

namespace {

using sdk::QQ;
using sdk::QQAuth;

struct RecordingDelegate : QQ::Delegate, QQAuth::Delegate {
  void onResp(const QQ::Response& response) override { responses.push_back(response); }
  bool tencentNeedPerformIncrAuth(QQAuth& auth, const std::vector<std::string>& permissions) override {
    // The result is turned round: true means that no request could be started, false that one is
    // under way.
    return !auth.incrementalAuth(permissions);
  }
  std::vector<QQ::Response> responses;
};

class QQTest : public test::ServiceStandInTest {
 protected:
  void SetUp() override {
    ServiceStandInTest::SetUp();
    QQ::shared().clear();
  }
  void TearDown() override {
    QQ::shared().clear();
    ServiceStandInTest::TearDown();
  }
  void deliver() {
    // Addresses go in one by one in the order they were queued, so responses[0] belongs to the
    // first request.
    for (const auto& address : answers()) EXPECT_TRUE(qq.handleOpenURL(address, &delegate)) << address;
  }
  QQ& qq = QQ::shared();
  RecordingDelegate delegate;
};

TEST_F(QQTest, CreatingTheAuthorisationObjectRegistersTheProgram) {
  const QQ::News news{.title = "标题", .url = "https://www.zorvi.cn/n"};
  EXPECT_EQ(qq.sendNews(news), QQ::SendResult::NotRegistered);
  // An empty app id registers nothing, so the object stays as it was before.
  QQAuth empty("", &delegate);
  EXPECT_FALSE(qq.isRegistered());
  QQAuth auth("1104873265", &delegate);
  EXPECT_EQ(qq.appId(), "1104873265");
  EXPECT_EQ(qq.returnPrefix(), "tencent1104873265");
  EXPECT_EQ(auth.delegate(), &delegate);

  struct Case {
    const char* name;
    QQ::News news;
    bool installed;
    QQ::SendResult expected;
  };
  // The client is installed in the two incomplete cases, which leaves the missing field as the
  // only reason for refusal.
  for (const Case& c : {Case{"no title", {.url = "https://www.zorvi.cn/n"}, true, QQ::SendResult::MessageIncomplete},
                        Case{"no address", {.title = "标题"}, true, QQ::SendResult::MessageIncomplete},
                        Case{"no client", news, false, QQ::SendResult::NotInstalled}}) {
    SCOPED_TRACE(c.name);
    qq.setInstalled(c.installed);
    EXPECT_EQ(qq.sendNews(c.news), c.expected);
  }
  EXPECT_TRUE(qq.sentNews().empty());
  EXPECT_TRUE(answers().empty());
}

TEST_F(QQTest, NewsToAFriendOrTheZoneIsAnsweredWithTheSetResultText) {
  QQAuth auth("1104873265", &delegate);
  ASSERT_EQ(qq.sendNews({.title = "a", .url = "https://www.zorvi.cn/1", .previewImageData = {1}}), QQ::SendResult::Sent);
  // An outcome is fixed when its request is sent: the first answer still reads "0", although "-4"
  // is set before either is delivered.
  qq.setOutcome("-4");
  ASSERT_EQ(qq.sendNews({.title = "b", .url = "https://www.zorvi.cn/2", .toZone = true}), QQ::SendResult::Sent);
  deliver();
  ASSERT_EQ(delegate.responses.size(), 2u);
  EXPECT_EQ(delegate.responses[0].kind, QQ::ResponseKind::Send);
  EXPECT_EQ(delegate.responses[0].result, "0");
  EXPECT_EQ(delegate.responses[1].result, "-4");
  ASSERT_EQ(qq.sentNews().size(), 2u);
  EXPECT_FALSE(qq.sentNews()[0].toZone);
  EXPECT_TRUE(qq.sentNews()[1].toZone);
  // The first address has one digit too many after the app id, the second has no result field.
  EXPECT_FALSE(qq.handleOpenURL("tencent11048732650://response?type=send&result=0", &delegate));
  EXPECT_FALSE(qq.handleOpenURL("tencent1104873265://response?type=send", &delegate));
}

TEST_F(QQTest, IncrementalAuthorisationFollowsAFirstOneAndCollectsThePermissions) {
  QQAuth auth("1104873265", &delegate);
  EXPECT_FALSE(auth.incrementalAuth({"get_user_info"}));
  EXPECT_TRUE(delegate.tencentNeedPerformIncrAuth(auth, {"get_user_info"}));  // nothing started
  EXPECT_FALSE(auth.authorize({}));
  qq.setOutcome("0", "token-1", "open-1");
  ASSERT_TRUE(auth.authorize({"get_user_info", "add_share"}));
  qq.setOutcome("-1", "token-2", "open-2");
  EXPECT_FALSE(delegate.tencentNeedPerformIncrAuth(auth, {"add_share", "get_info"}));  // started
  // "add_share" was asked for twice but is listed once, and the new "get_info" goes to the end.
  EXPECT_EQ(auth.permissions(), (std::vector<std::string>{"get_user_info", "add_share", "get_info"}));
  deliver();
  ASSERT_EQ(delegate.responses.size(), 2u);
  EXPECT_EQ(delegate.responses[0].kind, QQ::ResponseKind::Auth);
  EXPECT_EQ(delegate.responses[0].accessToken, "token-1");
  EXPECT_EQ(delegate.responses[0].openId, "open-1");
  EXPECT_EQ(delegate.responses[1].result, "-1");
  // A failed authorisation hands over no token, even though "token-2" was set with the outcome.
  EXPECT_EQ(delegate.responses[1].accessToken, "");
  qq.setInstalled(false);
  EXPECT_FALSE(auth.incrementalAuth({"x"}));
  // Only the two accepted requests are recorded, not those refused before, between or after them.
  EXPECT_EQ(qq.authRequests().size(), 2u);
}

}  // namespace

}  // namespace qq_test
