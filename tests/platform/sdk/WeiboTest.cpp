/*
 * Exercises the shared Weibo service object in the same round trip: register, set an outcome, send
 * a message or ask for authorisation, collect the address opened in the program, and hand it to
 * handleOpenURL, which calls the delegate. Requests that are refused must be neither recorded nor
 * answered. The service is one instance for the process, so the fixture clears it around each
 * test. The tests also fix which addresses the service must leave to others.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceStandIn.h"
#include "sdk/Weibo.h"

namespace weibo_test {

namespace {

using sdk::Weibo;

// Keeps a copy of each response, so that it can be examined after handleOpenURL has returned.
struct RecordingDelegate : Weibo::Delegate {
  void didReceiveWeiboRequest() override { ++requests; }
  void didReceiveWeiboResponse(const Weibo::Response& response) override { responses.push_back(response); }
  int requests = 0;
  std::vector<Weibo::Response> responses;
};

class WeiboTest : public test::ServiceStandInTest {
 protected:
  void SetUp() override {
    // The opener has to be in place before a test sends anything, and TearDown takes it away only
    // after the service is cleared.
    ServiceStandInTest::SetUp();
    Weibo::shared().clear();
  }
  void TearDown() override {
    Weibo::shared().clear();
    ServiceStandInTest::TearDown();
  }
  Weibo& weibo = Weibo::shared();
  RecordingDelegate delegate;
};

TEST_F(WeiboTest, NothingIsSentUnregisteredOrWithoutTheClient) {
  // The same picture is tried before registration and again without the client, so its content is
  // not what changes between the two refusals.
  const Weibo::Message picture{.imageData = {0x89, 'P', 'N', 'G'}};
  EXPECT_FALSE(weibo.registerApp(""));
  EXPECT_FALSE(weibo.sendMessage(picture));
  EXPECT_FALSE(weibo.authorize("https://www.zorvi.cn/", "all"));
  ASSERT_TRUE(weibo.registerApp("3180946275"));
  weibo.setInstalled(false);
  EXPECT_FALSE(weibo.sendMessage(picture));
  EXPECT_FALSE(weibo.authorize("https://www.zorvi.cn/", "all"));
  // Checked once for all the refusals above; answers() runs the loop, so an answer still waiting
  // there would show up.
  EXPECT_TRUE(weibo.sentMessages().empty());
  EXPECT_TRUE(weibo.authorizeScopes().empty());
  EXPECT_TRUE(answers().empty());
}

TEST_F(WeiboTest, ASentMessageIsAnsweredWithTheSetStatusThroughTheProgramsAddress) {
  weibo.enableDebugMode(true);
  ASSERT_TRUE(weibo.registerApp("3180946275"));
  EXPECT_TRUE(weibo.isDebugMode());
  EXPECT_EQ(weibo.returnPrefix(), "wb3180946275");
  for (int status : {Weibo::kSuccess, Weibo::kUserCancel}) {
    SCOPED_TRACE(status);
    // Set before sending, because the answer is made for the status in force at that moment.
    weibo.setOutcome(status);
    ASSERT_TRUE(weibo.sendMessage({.imageData = {1, 2, 3}, .title = "标题", .url = "https://www.zorvi.cn/a"}));
    // Taking the addresses empties the fixture's list, so the second status again finds exactly
    // one.
    const auto addresses = answers();
    ASSERT_EQ(addresses.size(), 1u);
    // rfind limited to position 0 tests for a prefix: it gives 0 on a match there and npos
    // otherwise.
    EXPECT_EQ(addresses[0].rfind("wb3180946275://", 0), 0u);
    // Drops the response of the previous status, so that the count of one below holds in both
    // passes.
    delegate.responses.clear();
    EXPECT_TRUE(weibo.handleOpenURL(addresses[0], &delegate));
    ASSERT_EQ(delegate.responses.size(), 1u);
    EXPECT_EQ(delegate.responses[0].kind, Weibo::ResponseKind::SendMessage);
    EXPECT_EQ(delegate.responses[0].statusCode, status);
  }
  // The message the user cancelled is recorded as well, hence two for the two statuses.
  ASSERT_EQ(weibo.sentMessages().size(), 2u);
  EXPECT_EQ(weibo.sentMessages()[1].title, "标题");
  EXPECT_EQ(weibo.sentMessages()[1].imageData, (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(WeiboTest, AnAuthorisationCarriesTheTokenOnlyWhenItSucceeded) {
  ASSERT_TRUE(weibo.registerApp("3180946275"));
  // The token holds '=' and '&', which separate fields in an address query, so it comes back whole
  // only if it is escaped on the way out and unescaped on the way in.
  weibo.setOutcome(Weibo::kSuccess, "2.00abc=&token", "5566");
  ASSERT_TRUE(weibo.authorize("https://www.zorvi.cn/", "all"));
  // A token is set along with the denial to show that it is not passed on.
  weibo.setOutcome(Weibo::kAuthDeny, "2.00abc", "5566");
  ASSERT_TRUE(weibo.authorize("https://www.zorvi.cn/", "all"));
  EXPECT_FALSE(weibo.authorize("", "all"));
  for (const auto& address : answers()) EXPECT_TRUE(weibo.handleOpenURL(address, &delegate));
  ASSERT_EQ(delegate.responses.size(), 2u);
  EXPECT_EQ(delegate.responses[0].kind, Weibo::ResponseKind::Authorize);
  EXPECT_EQ(delegate.responses[0].accessToken, "2.00abc=&token");
  EXPECT_EQ(delegate.responses[0].userId, "5566");
  EXPECT_EQ(delegate.responses[1].statusCode, Weibo::kAuthDeny);
  EXPECT_EQ(delegate.responses[1].accessToken, "");
  // Two scopes for the two accepted requests; the refused one in between added none.
  EXPECT_EQ(weibo.authorizeScopes(), (std::vector<std::string>{"all", "all"}));
}

TEST_F(WeiboTest, AddressesThatAreNotItsAnswersAreLeftAlone) {
  ASSERT_TRUE(weibo.registerApp("3180946275"));
  // The second address starts with the registered prefix and has one more digit, so comparing the
  // beginning alone would wrongly take it. The others fail by scheme, by an unknown type, or by a
  // status that is missing or not a number.
  for (const std::string address :
       {"wb1111111111://response?type=send&statusCode=0", "wb31809462751://response?type=send&statusCode=0",
        "wb3180946275://response?type=other&statusCode=0", "wb3180946275://response?type=send&statusCode=ok",
        "wb3180946275://response?type=send", "zorvishijie://response?resultStatus=9000", ""}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(weibo.handleOpenURL(address, &delegate));
  }
  EXPECT_TRUE(delegate.responses.empty());
  // Without an id the prefix shrinks to "wb", which the next address would match; being
  // unregistered has to refuse it.
  weibo.clear();
  EXPECT_FALSE(weibo.handleOpenURL("wb://response?type=send&statusCode=0", &delegate));
  EXPECT_FALSE(weibo.isRegistered());
}

}  // namespace

}  // namespace weibo_test
