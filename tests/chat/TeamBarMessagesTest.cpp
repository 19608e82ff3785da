// The team bar of the user's current team hearing the chat server: a team chat line of the
// team's group, a dissolved team and the user's removal, each delivered by the fake chat server
// and handled by the real message handlers.

#include <memory>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "teams/TeamMessageView.h"
#include "ui/Label.h"

namespace team_bar_messages_test {

namespace {

using Json = base::Json;

// The bar's team, the delivered messages and the read-all key are all built from this id, so they
// keep naming the same group when it changes.
constexpr const char* kTeamBarGroup = "t500";

// One record feeds both the stored "newTeamInfo" and the bar. Its "gameId" is matched by the
// "gameid" of the payloads below, spelled differently there, and its roomId "r500" reappears in
// availableKey().
Json teamBarTeam() {
  return Json{{"groupId", kTeamBarGroup}, {"roomId", "r500"}, {"gameId", "2"},
              {"roomName", "上分小队"}, {"teamUserShipType", "1"}, {"myMemberId", "m1"}};
}

}  // namespace

class TeamBarMessagesTest : public MessageHandlersTest {
 protected:
  // The stored team and the bar are in place before signIn(), so the bar exists by the time a test
  // delivers its first message.
  void SetUp() override {
    MessageHandlersTest::SetUp();
    GameCommon::saveDefaultsInfo(teamBarTeam(), "newTeamInfo");
    bar_ = std::make_shared<TeamMessageView>(ui::Rect::make(0, 0, 311, 50));
    bar_->setTeamInfo(teamBarTeam());
    signIn();
  }
  // The bar is released before its stored team and flags go, and the base fixture is torn down
  // last. The flags live in the shared defaults, so one left behind could reach a later test.
  void TearDown() override {
    bar_.reset();
    GameCommon::removeDefaultsInfo("newTeamInfo");
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(availableKey());
    defaults.removeObjectForKey(std::string("readAllTeamMessage_") + kTeamBarGroup + "_" + kUser);
    MessageHandlersTest::TearDown();
  }
  // Built from the room id, not the group id, followed by the user, so it must follow roomId in
  // teamBarTeam().
  static std::string availableKey() { return std::string("teamAvailable_r500_") + kUser; }

  // The serial keeps message ids apart within a group: group "t500" and serial "3" give
  // "mygroup_t500_3". The body is itself JSON text, whose "content" the bar is expected to show.
  static ChatMsg teamLine(const std::string& groupId, const std::string& serial, const std::string& game) {
    ChatMsg msg = message("groupchat", "mygroup_" + groupId + "_" + serial);
    msg.groupId = groupId;
    msg.body = R"({"userNickName":"A","content":"冲冲冲"})";
    msg.payload = Json{{"team", "teamchat"}, {"gameid", game}}.dump();
    return msg;
  }
  static ChatMsg change(const std::string& msgType, const std::string& id, const Json& payload) {
    ChatMsg msg = message(msgType, id, "sys00000100");
    msg.body = "队伍变化";
    msg.payload = payload.dump();
    return msg;
  }

  std::shared_ptr<TeamMessageView> bar_;
};

TEST_F(TeamBarMessagesTest, ATeamLineOfTheTeamsGroupTurnsTheBarUnread) {
  // Set to true first, so that the false expected at the end can only come from the delivered
  // line.
  base::UserDefaults::standard().setBool(std::string("readAllTeamMessage_") + kTeamBarGroup + "_" + kUser, true);
  // Each line misses in one respect: the first has the right game but group t501, the second the
  // right group but game "1". The bar must match on both.
  deliver({teamLine("t501", "1", "2"), teamLine(kTeamBarGroup, "2", "1")});
  EXPECT_EQ(bar_->nameLabel()->text(), "已加入:上分小队") << "another group, another game";
  deliver({teamLine(kTeamBarGroup, "3", "2")});
  EXPECT_EQ(bar_->nameLabel()->text(), ":冲冲冲") << "a sender not known yet has no nickname";
  EXPECT_FALSE(base::UserDefaults::standard().boolForKey(std::string("readAllTeamMessage_") +
                                                         kTeamBarGroup + "_" + kUser));
}

TEST_F(TeamBarMessagesTest, ADissolvedTeamAndTheUsersRemovalAreRemembered) {
  deliver({change("teamMemberChange", "k1",
                  Json{{"type", "teamKickType"}, {"groupId", kTeamBarGroup}, {"gameid", "2"},
                       {"roomId", "r500"}, {"userid", "20002"}})});
  EXPECT_EQ(bar_->available(), 0) << "another member's removal changes only the line";
  EXPECT_EQ(bar_->nameLabel()->text(), ":队伍变化");

  // Same payload as before except for the userid, so the change of available() from 0 to 2 rests
  // on who was removed.
  deliver({change("teamMemberChange", "k2",
                  Json{{"type", "teamKickType"}, {"groupId", kTeamBarGroup}, {"gameid", "2"},
                       {"roomId", "r500"}, {"userid", kUser}})});
  EXPECT_EQ(bar_->available(), 2);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(availableKey()), 2);

  // The state is still 2 from the removal; the dissolution has to replace it with 1, in the bar
  // and in the stored value alike.
  deliver({change("disbandTeam", "d1",
                  Json{{"groupId", kTeamBarGroup}, {"gameid", "2"}, {"teamUsershipType", "1"}})});
  EXPECT_EQ(bar_->available(), 1);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(availableKey()), 1);
}

}  // namespace team_bar_messages_test
