// A session ends when it is left unused for its idle life (30 days by default), at sign-out and
// with a new password; an ended session opens nothing on the application server ("100001") and
// is refused by the chat server, and the chat connection signed in with it closes, whichever server
// finds it ended. Sessions of a folder made before sessions had a life carry on.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "db/Connection.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"
#include "support/TestEnvironment.h"

namespace session_lifetime_test {

namespace {

using base::Json;
using test::RawChatClient;
using namespace std::chrono_literals;

constexpr const char* kUser = "10001";
constexpr const char* kPhone = "13800000001";
constexpr double kDay = 86400;

void daysPass(double days) { test::clock().setNow(base::now() + days * kDay); }

}  // namespace

class SessionLifetimeTest : public test::StandInTest {
 protected:
  // The user's chat connection signed in with the token, or nothing when refused.
  std::unique_ptr<RawChatClient> chatSignIn(const std::string& token) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(kUser, token);
    if (!answer || answer->status != 0) return nullptr;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(kUser); }));
    return client;
  }

  bool opens(const std::string& token) { return call("201", {{"userid", kUser}}, token).ok; }
};

TEST_F(SessionLifetimeTest, ASessionEndsOnlyWhenLeftUnusedForItsIdleLife) {
  struct Case {
    const char* what;
    // Days between uses of the session.
    std::vector<double> gaps;
    bool opensAtTheEnd;
  };
  const Case cases[] = {
      {"used the day it was made", {0}, true},
      {"unused for 29 days", {29}, true},
      {"used every 20 days for 100 days", {20, 20, 20, 20, 20}, true},
      {"unused for 30 days and an hour", {30 + 1.0 / 24}, false},
      {"used, then unused for 31 days", {10, 31}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string token = servers_->accounts().issueToken(kUser);
    for (size_t i = 0; i + 1 < std::size(c.gaps); ++i) {
      daysPass(c.gaps[i]);
      ASSERT_TRUE(opens(token)) << "use " << i;
    }
    daysPass(c.gaps.back());
    const Reply reply = call("201", {{"userid", kUser}}, token);
    EXPECT_EQ(reply.ok, c.opensAtTheEnd) << reply.error;
    if (!c.opensAtTheEnd) {
      EXPECT_EQ(reply.errorCode(), "100001");
      EXPECT_FALSE(reply.entity.is_object()) << reply.entity;
      // Nor does the chat server take it, and it stays ended.
      EXPECT_FALSE(chatSignIn(token));
      EXPECT_FALSE(opens(token));
    } else {
      EXPECT_TRUE(chatSignIn(token));
    }
  }
}

TEST_F(SessionLifetimeTest, TheIdleLifeIsASetting) {
  servers_->accounts().setSessionIdleLife(std::chrono::hours(24 * 2));
  const std::string token = servers_->accounts().issueToken(kUser);
  daysPass(1.5);
  EXPECT_TRUE(opens(token));
  daysPass(2.5);
  EXPECT_FALSE(opens(token));
}

TEST_F(SessionLifetimeTest, AnEndedSessionClosesTheChatConnectionSignedInWithIt) {
  struct Case {
    const char* what;
    std::function<void(const std::string& token, RawChatClient& chat)> end;
  };
  const Case cases[] = {
      {"sign-out (\"102\")",
       [this](const std::string& token, RawChatClient&) {
         ASSERT_TRUE(call("102", Json::object(), token).ok);
       }},
      {"a new password (\"138\")",
       [this](const std::string&, RawChatClient&) {
         ASSERT_TRUE(
             call("112", {{"phoneNum", kPhone}, {"areaCode", "+86"}, {"type", "findpwd"}}).ok);
         ASSERT_TRUE(call("138", {{"phoneNum", kPhone},
                                  {"xcode", smsCode("+86", kPhone)},
                                  {"password", "换个新密码12"},
                                  {"areaCode", "+86"}})
                         .ok);
       }},
      {"unused past its life, at the next heartbeat",
       [](const std::string&, RawChatClient& chat) {
         daysPass(31);
         chat.send(encodeChatFrame(ChatHeart{"1"}));
       }},
      {"unused past its life, at its next application request, with no heartbeat sent",
       [this](const std::string& token, RawChatClient&) {
         daysPass(31);
         EXPECT_FALSE(opens(token));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string token = servers_->accounts().issueToken(kUser);
    auto chat = chatSignIn(token);
    ASSERT_TRUE(chat);
    // Another user's connection stays.
    const std::string otherToken = servers_->accounts().issueToken("10002");
    RawChatClient other(servers_->chat().port());
    ASSERT_TRUE(other.signIn("10002", otherToken));
    ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline("10002"); }));

    c.end(token, *chat);
    EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline(kUser); }))
        << "the connection stayed signed in";
    chat->setReadLimit(5s);
    EXPECT_FALSE(chat->next()) << "the connection stayed open";
    EXPECT_FALSE(chatSignIn(token));
    EXPECT_TRUE(servers_->chat().isOnline("10002"));
    servers_->accounts().setPassword(kPhone, "86", "zorvi-a1");
  }
}

TEST_F(SessionLifetimeTest, EachTokenIsToldItsOwnSessionWhenTokensAreAskedAboutInTurn) {
  // The chat server asks at every frame of every connection: an ended session and one that is on
  // keep their answers however the questions alternate.
  const std::string ended = servers_->accounts().issueToken(kUser);
  const std::string on = servers_->accounts().issueToken("10002");
  servers_->accounts().endSession(ended);
  for (const char* round : {"first", "second"}) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(servers_->accounts().sessionIsOn(ended));
    EXPECT_TRUE(servers_->accounts().sessionIsOn(on));
  }
}

TEST_F(SessionLifetimeTest, ASessionAskedAboutAgainInOneTransactionIsAsItIsThen) {
  // The chat server asks at every frame of a round, and a round is one transaction of the store:
  // what happens to the session between two frames shows at the second.
  struct Case {
    const char* what;
    std::function<void(const std::string& token)> between;
    bool onAfter;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"it ends", [this](const std::string& token) { servers_->accounts().endSession(token); }, false},
      {"a new password", [this](const std::string&) { servers_->accounts().setPassword(kPhone, "86", "换个新密码12"); },
       false},
      {"it outlives its idle life", [](const std::string&) { daysPass(31); }, false},
      {"it is used, then left for less than its life since",
       [this](const std::string& token) {
         ASSERT_TRUE(servers_->accounts().userOfToken(token));
         daysPass(20);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string token = servers_->accounts().issueToken(kUser);
    daysPass(25);
    bool before = false;
    bool after = false;
    ASSERT_TRUE(servers_->accounts().store().write([&](serving::ServingStore::Work&) {
      before = servers_->accounts().sessionIsOn(token);
      c.between(token);
      after = servers_->accounts().sessionIsOn(token);
      return true;
    }));
    EXPECT_TRUE(before);
    EXPECT_EQ(after, c.onAfter);
    servers_->accounts().setPassword(kPhone, "86", "zorvi-a1");
  }

  // Between two transactions, another process may end it.
  const std::string token = servers_->accounts().issueToken(kUser);
  const auto askInATransaction = [&] {
    bool on = false;
    EXPECT_TRUE(servers_->accounts().store().write([&](serving::ServingStore::Work&) {
      on = servers_->accounts().sessionIsOn(token);
      return true;
    }));
    return on;
  };
  EXPECT_TRUE(askInATransaction());
  {
    serving::ServingStore another(stateFolder_);
    ASSERT_TRUE(another.write([](serving::ServingStore::Work& work) {
      work.run("DELETE FROM sessions");
      return true;
    }));
  }
  EXPECT_FALSE(askInATransaction());
}

TEST_F(SessionLifetimeTest, SessionsOfAFolderMadeBeforeSessionsHadALifeCarryOn) {
  const std::string token = servers_->accounts().issueToken(kUser);
  servers_.reset();
  {
    // The sessions table as earlier versions made it.
    serving::ServingStore store(stateFolder_);
    ASSERT_TRUE(store.write([](serving::ServingStore::Work& work) {
      work.run("ALTER TABLE sessions DROP COLUMN last_used");
      return true;
    }));
  }
  start();
  EXPECT_TRUE(opens(token));
  EXPECT_TRUE(chatSignIn(token));
  // Their life starts with the new version.
  daysPass(31);
  EXPECT_FALSE(opens(token));
}

}  // namespace session_lifetime_test
