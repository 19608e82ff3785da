/*
 * Exercises the shared WeChat service object from registration through requests to the answers
 * that come back. An accepted request is recorded by the service and answered by an address opened
 * in the program; the fixture collects these addresses, and the tests pass them to handleOpenURL,
 * which turns them into delegate calls. The service is one instance for the whole process, so the
 * fixture clears it before and after each test. An outcome must be set before the request it is
 * meant for, since an answer carries the values that were set when its request was sent.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceStandIn.h"
#include "sdk/WeChat.h"

namespace we_chat_test {

namespace {

using sdk::WeChat;

// Copies the responses in the order they arrive, so that a test can deliver several answers first
// and check them afterwards.
struct RecordingDelegate : WeChat::Delegate {
  void onReq() override { ++requests; }
  void onResp(const WeChat::Response& response) override { responses.push_back(response); }
  int requests = 0;
  std::vector<WeChat::Response> responses;
};

class WeChatTest : public test::ServiceStandInTest {
 protected:
  void SetUp() override {
    // The base goes first: it runs what is left on the main loop and installs the recording opener
    // before the service is cleared.
    ServiceStandInTest::SetUp();
    WeChat::shared().clear();
  }
  void TearDown() override {
    // Undone in the reverse order: the service is cleared while the opener still records, and only
    // then does the base take the opener away.
    WeChat::shared().clear();
    ServiceStandInTest::TearDown();
  }
  // Hands every answer the service opened back to it.
  void deliver() {
    // answers() runs the loop and empties its list, so an address is delivered once. EXPECT lets
    // the remaining addresses through when one is refused, and the message names the refused one.
    for (const auto& address : answers()) EXPECT_TRUE(weChat.handleOpenURL(address, &delegate)) << address;
  }
  WeChat& weChat = WeChat::shared();
  RecordingDelegate delegate;
};

TEST_F(WeChatTest, RequestsAreRefusedUnregisteredWithoutTheClientOrIncomplete) {
  // The page and the payment carry the fields whose absence is tried further down, which leaves
  // the missing registration, and later the missing client, as the reason for their refusal.
  const WeChat::Message page{.kind = WeChat::MessageKind::WebPage, .title = "t", .url = "https://www.zorvi.cn/p"};
  const WeChat::PayRequest payment{.openID = "wx7d3e2a91c4b05f68", .partnerId = "p", .prepayId = "wx201", .sign = "s"};
  EXPECT_FALSE(weChat.sendMessage(page));
  EXPECT_FALSE(weChat.pay(payment));
  EXPECT_FALSE(weChat.registerApp(""));
  ASSERT_TRUE(weChat.registerApp("wx7d3e2a91c4b05f68"));
  EXPECT_EQ(weChat.appDescription(), "");
  struct Case {
    const char* name;
    WeChat::Message message;
  };
  for (const Case& c : {Case{"page without address", {.kind = WeChat::MessageKind::WebPage, .title = "t"}},
                        Case{"picture without data", {.kind = WeChat::MessageKind::Image}}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(weChat.sendMessage(c.message));
  }
  // A payment without its signature, or for another application.
  EXPECT_FALSE(weChat.pay({.openID = "wx7d3e2a91c4b05f68", .prepayId = "wx201"}));
  // Here openID is left out; the next payment has every field of the accepted one above, but names
  // an application other than the registered one.
  EXPECT_FALSE(weChat.pay({.partnerId = "p", .prepayId = "wx201", .sign = "s"}));
  EXPECT_FALSE(weChat.pay({.openID = "wx0000000000000000", .partnerId = "p", .prepayId = "wx201", .sign = "s"}));
  EXPECT_FALSE(weChat.sendAuth("", "s"));
  // The registration still stands, so the same page and payment are now refused for want of the
  // client alone.
  weChat.setInstalled(false);
  EXPECT_FALSE(weChat.sendMessage(page));
  EXPECT_FALSE(weChat.pay(payment));
  EXPECT_FALSE(weChat.sendAuth("snsapi_userinfo", "s"));
  // A refused request leaves no trace, neither in the records nor as an answer. answers() runs the
  // loop first, so an answer that came late would be seen too.
  EXPECT_TRUE(weChat.sentMessages().empty());
  EXPECT_TRUE(weChat.payRequests().empty());
  EXPECT_TRUE(answers().empty());
}

TEST_F(WeChatTest, EachRequestIsAnsweredInItsKindWithTheSetErrorCode) {
  ASSERT_TRUE(weChat.registerApp("wx7d3e2a91c4b05f68"));
  // An outcome holds until the next setOutcome. The picture below is answered with kUserCancel,
  // although kSuccess is set long before the answer is delivered, and one kSuccess serves both
  // payments.
  weChat.setOutcome(WeChat::kUserCancel, "用户取消");
  ASSERT_TRUE(weChat.sendMessage({.scene = WeChat::Scene::Timeline,
                                  .kind = WeChat::MessageKind::Image,
                                  .data = {0xff, 0xd8},
                                  .thumbData = {0xff}}));
  weChat.setOutcome(WeChat::kSuccess);
  ASSERT_TRUE(weChat.pay({.openID = "wx7d3e2a91c4b05f68", .partnerId = "1230000109", .prepayId = "wx2017",
                          .nonceStr = "n", .timeStamp = 1, .sign = "s"}));
  // An empty prepay id is sent like any other; the client answers it as it answers every payment.
  ASSERT_TRUE(weChat.pay({.openID = "wx7d3e2a91c4b05f68", .partnerId = "1230000109", .prepayId = "",
                          .nonceStr = "n", .timeStamp = 1, .sign = "s"}));
  weChat.setOutcome(WeChat::kSuccess, "", "code-081");
  // The space in the state has to survive the way into the address and back out of it.
  ASSERT_TRUE(weChat.sendAuth("snsapi_userinfo", "state 1"));
  // A code is set together with the refusal to show that it is held back: the fifth response has
  // no code but still returns its state.
  weChat.setOutcome(WeChat::kAuthDeny, "", "code-082");
  ASSERT_TRUE(weChat.sendAuth("snsapi_userinfo", "state 2"));
  deliver();

  // Five requests give five responses in the order of sending. ASSERT stops here on another count,
  // because the lines below index into the list.
  ASSERT_EQ(delegate.responses.size(), 5u);
  EXPECT_EQ(delegate.responses[0].kind, WeChat::ResponseKind::SendMessage);
  EXPECT_EQ(delegate.responses[0].errorCode, WeChat::kUserCancel);
  EXPECT_EQ(delegate.responses[0].errorText, "用户取消");
  EXPECT_EQ(delegate.responses[1].kind, WeChat::ResponseKind::Pay);
  EXPECT_EQ(delegate.responses[1].errorCode, WeChat::kSuccess);
  EXPECT_EQ(delegate.responses[1].returnKey, "wx2017");
  EXPECT_EQ(delegate.responses[2].kind, WeChat::ResponseKind::Pay);
  EXPECT_EQ(delegate.responses[2].returnKey, "");
  EXPECT_EQ(delegate.responses[3].kind, WeChat::ResponseKind::Auth);
  EXPECT_EQ(delegate.responses[3].code, "code-081");
  EXPECT_EQ(delegate.responses[3].state, "state 1");
  EXPECT_EQ(delegate.responses[4].code, "");
  EXPECT_EQ(delegate.responses[4].state, "state 2");
  EXPECT_EQ(delegate.requests, 0);

  // Recording does not depend on the outcome: the cancelled message and the denied authorisation
  // are kept like the successful ones.
  ASSERT_EQ(weChat.sentMessages().size(), 1u);
  EXPECT_EQ(weChat.sentMessages()[0].scene, WeChat::Scene::Timeline);
  EXPECT_EQ(weChat.sentMessages()[0].data, (std::vector<unsigned char>{0xff, 0xd8}));
  ASSERT_EQ(weChat.payRequests().size(), 2u);
  EXPECT_EQ(weChat.payRequests()[0].partnerId, "1230000109");
  EXPECT_EQ(weChat.authScopes().size(), 2u);
}

TEST_F(WeChatTest, OnlyItsOwnAnswersAreTaken) {
  ASSERT_TRUE(weChat.registerApp("wx7d3e2a91c4b05f68"));
  // In order: another application's id, another service's scheme, the right scheme without an
  // errCode, and a type that is not known. The scheme alone is therefore not enough for an address
  // to be taken.
  for (const std::string address :
       {"wx0000000000000000://response?type=send&errCode=0", "wb3180946275://response?type=send&statusCode=0",
        "wx7d3e2a91c4b05f68://response?type=send", "wx7d3e2a91c4b05f68://response?type=share&errCode=0"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(weChat.handleOpenURL(address, &delegate));
  }
  EXPECT_TRUE(delegate.responses.empty());
}

}  // namespace

}  // namespace we_chat_test
