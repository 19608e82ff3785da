// The server's tip that a team's online time is over: its captain gets "teamTopTip" naming the
// room and the game once the time after making the team, or after putting it online again, has
// passed. The time is cut to nothing here, so the tip follows the request at once.

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"
#include "support/RawChatClient.h"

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

}  // namespace

}  // namespace team_online_tip_test
