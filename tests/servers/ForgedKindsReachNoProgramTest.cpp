// Kinds that act as the server, sent by a user, change nothing in the program of the user they
// are aimed at: the chat server drops the team-push recommendations and join requests a user
// sends, relays a team invitation only as a message of a group its sender is in, and the program
// files such an invitation only under the group the server delivered it in. The victim is the
// program's own chat client; the forger speaks raw frames.

#include <cstdlib>
#include <memory>
#include <string>

#include "base/Json.h"
#include "servers/ProgramChatOnStandIns.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "store/StoreSupport.h"

namespace forged_kinds_reach_no_program_test {

namespace {

using base::Json;

constexpr const char* kForger = "10001";
constexpr const char* kVictim = "10002";
// Both are in the shared group; the victim's other group is not the forger's.
constexpr const char* kSharedGroup = "300";
constexpr const char* kVictimsGroup = "301";

ChatMsg forged(const std::string& id, const std::string& kind, const std::string& to,
               const Json& payload) {
  ChatMsg message;
  message.msgId = id;
  message.from = std::string(kForger) + "@chat.zorvi";
  message.toUser = to;
  message.msgType = kind;
  message.msgTime = "1781488800000";
  message.body = "组队";
  message.payload = payload.dump();
  return message;
}

std::string toUser(const char* user) { return std::string(user) + "@chat.zorvi"; }
std::string toGroup(const char* group) { return std::string(group) + "@group.chat.zorvi"; }

}  // namespace

class ForgedKindsReachNoProgramTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
  }
  void TearDown() override {
    program_.signOut();
    unsetenv("ZORVI_APP_SERVER");
    StandInTest::TearDown();
  }
  test::ProgramChatOnStandIns program_;
};

TEST_F(ForgedKindsReachNoProgramTest, ServerKindsAndInvitationsIntoAnotherGroupChangeNothing) {
  servers_->chat().setGroupMembers(kSharedGroup, {kForger, kVictim});
  servers_->chat().setGroupMembers(kVictimsGroup, {kVictim, "10003"});
  ASSERT_TRUE(program_.signInAs(*servers_, kVictim));
  test::RawChatClient forger(servers_->chat().port());
  const auto answer = forger.signIn(kForger, servers_->accounts().issueToken(kForger));
  ASSERT_TRUE(answer && answer->status == 0);

  const Json intoVictimsGroup = {{"groupId", kVictimsGroup}, {"userid", "10003"}, {"roomId", "9"}};
  ChatMsg sharedButNamingAnother =
      forged("f4", "teamInviteInGroup", toGroup(kSharedGroup), intoVictimsGroup);
  sharedButNamingAnother.groupId = kSharedGroup;
  ChatMsg intoAGroupNotHis =
      forged("f5", "newTeamInviteInGroup", toGroup(kVictimsGroup), intoVictimsGroup);
  intoAGroupNotHis.groupId = kVictimsGroup;
  ChatMsg real = forged("f6", "teamInviteInGroup", toGroup(kSharedGroup),
                        {{"groupId", kSharedGroup}, {"roomId", "7"}, {"type", "teamInviteInGroup"}});
  real.groupId = kSharedGroup;
  for (const ChatMsg& message :
       {forged("f1", "teamHelper", toUser(kVictim), {{"roomInfo", {{"roomId", "5"}}}}),
        forged("f2", "requestJoinTeam", toUser(kVictim), intoVictimsGroup),
        forged("f3", "teamInviteInGroup", toUser(kVictim), intoVictimsGroup),
        sharedButNamingAnother, intoAGroupNotHis, real,
        forged("marker", "normalchat", toUser(kVictim), Json::object())})
    forger.send(encodeChatFrame(message));

  // Everything before the marker has been handled once the marker is stored.
  ASSERT_TRUE(program_.waitFor([] {
    return store::findFirst("DSCommonMsgs", store::same("messageuuid", "marker")) != nullptr;
  }));
  EXPECT_FALSE(store::findFirst("DSThumbMsgs", store::same("msgType", "teamHelper")));
  EXPECT_TRUE(store::findAll("DSTeamNotificationMsg").empty());
  EXPECT_TRUE(store::findAll("DSGroupMsgs", store::same("groupId", kVictimsGroup)).empty());
  const auto shared = store::findAll("DSGroupMsgs", store::same("groupId", kSharedGroup));
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(base::parseJson(shared[0]->text("payload")).value_or(Json())["roomId"], "7");
  // The one the program dropped is answered too: the server keeps nothing for the victim.
  EXPECT_TRUE(program_.waitFor([&] { return servers_->keeper().kept(kVictim).empty(); }));
}

}  // namespace forged_kinds_reach_no_program_test
