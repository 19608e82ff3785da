// The server's tip that a team's online time is over: its captain gets "teamTopTip" naming the
// room and the game once the time after making the team, or after putting it online again, has
// passed. The first case cuts the time to nothing, so the tip follows the request at once; the
// second keeps the three minutes and moves the process clock.

#include <chrono>
#include <optional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Json.h"
#include "serving/AccountBook.h"
#include "serving/StandInChatServer.h"
#include "servers/StandInFixture.h"
#include "support/RawChatClient.h"
#include "support/TestEnvironment.h"

namespace team_online_tip_test {

namespace {

using base::Json;

class TeamOnlineTipTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    servers_.reset();
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    options.teamOnlineTime = std::chrono::seconds(0);
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
  }

  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // The next tip that reaches the client.
  static std::optional<ChatMsg> nextTip(test::RawChatClient& client) {
    while (auto message = client.nextMsg())
      if (message->msgType == "teamTopTip") return message;
    return std::nullopt;
  }
};

TEST_F(TeamOnlineTipTest, TheCaptainHearsWhenHisTeamsTimeIsOverAfterMakingItAndAfterGoingOnline) {
  test::RawChatClient captain(servers_->chat().port());
  captain.setReadLimit(std::chrono::seconds(10));
  const auto answer = captain.signIn("10001", token("10001"));
  ASSERT_TRUE(answer && answer->status == 0);

  const Reply made = call("265",
                          Json{{"gameid", "1"}, {"characterId", "c1001"}, {"typeId", "3"},
                               {"description", "来两个会玩的"}, {"maxVol", "5"}},
                          token("10001"));
  ASSERT_TRUE(made.ok) << made.error.dump();
  const std::string room = made.entity.value("roomId", "");
  ASSERT_FALSE(room.empty());

  for (const char* after : {"made", "online again"}) {
    SCOPED_TRACE(after);
    const auto tip = nextTip(captain);
    ASSERT_TRUE(tip.has_value()) << "no tip came";
    const Json payload = base::parseJson(tip->payload.value_or("")).value_or(Json());
    EXPECT_EQ(payload.value("roomId", ""), room);
    EXPECT_EQ(payload.value("gameid", ""), "1");
    // Going online is the update request without a new description.
    ASSERT_TRUE(call("274", Json{{"gameid", "1"}, {"roomId", room}, {"description", ""}}, token("10001")).ok);
  }
}

// Two teams made together: the one put online again halfway through its time is told of last,
// each when its own three minutes are over by the process clock.
TEST_F(TeamOnlineTipTest, EachTeamIsToldWhenItsOwnTimeOnTheProcessClockIsOver) {
  servers_.reset();
  serving::StandInServers::Options options;
  options.stateFolder = stateFolder_;
  servers_ = std::make_unique<serving::StandInServers>(std::move(options));
  test::RawChatClient captain(servers_->chat().port());
  captain.setReadLimit(std::chrono::seconds(10));
  const auto answer = captain.signIn("10001", token("10001"));
  ASSERT_TRUE(answer && answer->status == 0);

  const auto make = [&](const char* game, const char* character) {
    const Reply made = call("265",
                            Json{{"gameid", game}, {"characterId", character}, {"typeId", "3"},
                                 {"description", "来两个会玩的"}, {"maxVol", "5"}},
                            token("10001"));
    EXPECT_TRUE(made.ok) << made.error.dump();
    return made.entity.value("roomId", "");
  };
  const std::string again = make("1", "c1001");
  const std::string once = make("2", "c1003");
  ASSERT_FALSE(again.empty());
  ASSERT_FALSE(once.empty());

  test::clock().advance(90);
  ASSERT_TRUE(call("274", Json{{"gameid", "1"}, {"roomId", again}, {"description", ""}}, token("10001")).ok);
  // 180 s: only the team made then is over; 270 s: the one put online again at 90 s.
  for (const auto& [seconds, room, game] :
       {std::tuple{90.0, once, "2"}, std::tuple{90.0, again, "1"}}) {
    test::clock().advance(seconds);
    const auto tip = nextTip(captain);
    ASSERT_TRUE(tip.has_value()) << "no tip came for " << room;
    const Json payload = base::parseJson(tip->payload.value_or("")).value_or(Json());
    EXPECT_EQ(payload.value("roomId", ""), room);
    EXPECT_EQ(payload.value("gameid", ""), game);
  }
}

}  // namespace

}  // namespace team_online_tip_test
