// Team, chat-room and mini-game messages delivered twice (the first receipt was lost on the way
// back): acknowledged both times; stored, counted, tracked, signalled and posted once.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "chat/dispatch/MiniGameMessageAck.h"

namespace team_redelivered_handlers_test {

namespace {

using Json = base::Json;

}  // namespace

class TeamRedeliveredHandlersTest : public MessageHandlersTest {
 protected:
  // The mini-game cache belongs to a singleton that outlives the test. Emptying it keeps the
  // cached start message from raising the count in a later run.
  void TearDown() override {
    MiniGameMessageAck::singleton().setCacheMessages(Json::object());
    MessageHandlersTest::TearDown();
  }
};

TEST_F(TeamRedeliveredHandlersTest, AcknowledgedTwiceEverythingElseOnce) {
  // stored and count are functions because they must read the database after both deliveries, not
  // while the table is being built.
  struct Case {
    const char* name;
    ChatMsg msg;
    const char* notification;
    std::function<size_t()> stored;      // records of the message
    std::function<std::string()> count;  // what it counted
    bool signalled;
  };
  const auto withPayload = [](const std::string& type, const std::string& id, const Json& payload,
                              const std::string& sender = "20002") {
    ChatMsg msg = message(type, id, sender);
    msg.body = "内容";
    msg.payload = payload.dump();
    return msg;
  };
  // Returns a query to run later. It captures the two pointers by value, which works because
  // string literals are passed and those live as long as the program.
  const auto lines = [](const char* entity, const char* id) {
    return [entity, id] { return store::findAll(entity, store::same("messageuuid", id)).size(); };
  };
  // Picks the group's conversation row by kind as well as by id, and gives "(none)" when there is
  // no such row, so a missing row fails the comparison with "1".
  const auto teamRow = [](const char* groupId) {
    return [groupId] {
      auto row = store::findFirst("DSThumbMsgs", store::same("groupId", groupId) &&
                                                     store::same("msgType", "groupchat") &&
                                                     store::same("sayHiType", "1"));
      return row ? row->text("unRead") : std::string("(none)");
    };
  };
  // Looks up by sender alone. Many cases share the sender 20002, so the result depends on being
  // read within its own case, before the later ones are delivered.
  const auto rowOf = [](const char* sender) {
    return [sender] {
      auto row = store::findFirst("DSThumbMsgs", store::same("sender", sender));
      return row ? row->text("unRead") : std::string("(none)");
    };
  };
  // For kinds with no counter to read: it returns the expected "1", so that the loop can make the
  // same check for each case.
  const auto nothingCounted = [] { return std::string("1"); };
  // Built by hand because the text travels in the body and the room in groupId, whereas
  // withPayload() puts its data in the payload.
  ChatMsg roomText = message("chatroom", "room-text", "20002");
  roomText.groupId = "room-1";
  roomText.body = R"({"content":"hi"})";

  const std::vector<Case> cases = {
      {"join request",
       withPayload("requestJoinTeam", "rq1", {{"groupId", "t1"}, {"userid", "30003"}}),
       "joinTeamMessage", lines("DSGroupMsgs", "rq1"),
       [] {
         // A join request is counted in a row of its own, with sayHiType "3", which teamRow()
         // would not find.
         auto row = store::findFirst("DSThumbMsgs",
                                     store::same("groupId", "t1") && store::same("sayHiType", "3"));
         return row ? row->text("unRead") : std::string("(none)");
       },
       true},
      {"personal invitation", withPayload("teamInvite", "inv1", {{"roomId", "5"}}),
       "newMessageReceived", lines("DSCommonMsgs", "inv1"), rowOf("20002"), true},
      {"invitation in a group",
       [&] {
         // The chat server delivers it as a message of the group it names.
         ChatMsg msg = withPayload("newTeamInviteInGroup", "ig1", {{"groupId", "g7"}});
         msg.groupId = "g7";
         return msg;
       }(),
       "my_groupchatmsg", lines("DSGroupMsgs", "ig1"), teamRow("g7"), true},
      {"team recommendation", withPayload("teamHelper", "th1", {{"roomInfo", {{"roomId", "5"}}}}),
       "teamRecommend", [] { return store::findAll("DSPreferenceMsg").size(); },
       [] {
         // Found by its kind, since the recommendation's payload names no group.
         auto row = store::findFirst("DSThumbMsgs", store::same("msgType", "teamHelper"));
         return row ? row->text("unRead") : std::string("(none)");
       },
       true},
      {"member joined",
       withPayload("teamMemberChange", "ma1",
                   {{"type", "teamAddType"}, {"groupId", "t2"}, {"gameid", "1"},
                    {"userid", "30003"}, {"teamUser", {{"userid", "30003"}}}}),
       "teamMessage", lines("DSGroupMsgs", "ma1"), teamRow("t2"), true},
      {"member removed",
       withPayload("teamMemberChange", "mk1",
                   {{"type", "teamKickType"}, {"groupId", "t3"}, {"gameid", "1"},
                    {"userid", "30003"}}),
       "newMessageReceived", lines("DSGroupMsgs", "mk1"), teamRow("t3"), true},
      {"member left",
       withPayload("teamMemberChange", "mq1",
                   {{"type", "teamQuitType"}, {"groupId", "t4"}, {"gameid", "1"},
                    {"userid", "30003"}}),
       "teamMessage", lines("DSGroupMsgs", "mq1"), teamRow("t4"), true},
      {"team dissolved for a member",
       withPayload("disbandTeam", "dt1",
                   {{"groupId", "t5"}, {"gameid", "1"}, {"teamUsershipType", "1"}}),
       "disbandGroup", lines("DSGroupMsgs", "dt1"), teamRow("t5"), true},
      {"chat-room text", roomText, "ChatRoomMessage", lines("DSChatRoomMessage", "room-text"),
       nothingCounted, false},
      {"chat-room kick of another",
       withPayload("kickFromChatRoom", "rk1", {{"groupId", "room-1"}, {"kickedUserid", "30003"}}),
       "KickFromChatRoomMessage", lines("DSChatRoomMessage", "rk1"), nothingCounted, false},
      {"chat-room membership", withPayload("chatRoomUsershipTypeChange", "ru1", {{"groupId", "r"}}),
       "ChatRoomUsershipTypeMessage", lines("DSChatRoomMessage", "ru1"), nothingCounted, false},
      {"chat-room team", withPayload("teamInviteInChatRoom", "rt1", {{"groupId", "r"}}),
       "ChatRoomMakeGroupSuccessMessage", lines("DSChatRoomMessage", "rt1"), nothingCounted,
       false},
      {"mini-game start", withPayload("startMiniGame", "gs1", {{"groupId", "r"}, {"roundId", "1"}}),
       "StartMiniGameMessage", lines("DSChatRoomMessage", "gs1"),
       [] { return std::to_string(MiniGameMessageAck::singleton().cacheMessages().size()); },
       false},
      {"mini-game result",
       withPayload("miniGameResult", "gr1", {{"groupId", "r"}, {"roundId", "9"}}),
       "MiniGameResultMessage", lines("DSChatRoomMessage", "gr1"), nothingCounted, false},
  };
  std::vector<std::string> names;
  // A name watched twice could record one post twice, and the check for a single new post would
  // then fail.
  for (const auto& c : cases) {
    // Some kinds share a notification: each name is watched once.
    if (std::find(names.begin(), names.end(), c.notification) == names.end())
      names.push_back(c.notification);
  }
  watch(names);
  signIn();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Measured for each case because posts add up over the loop: newMessageReceived, for example,
    // is awaited by the personal invitation and again by the removal.
    const size_t postsBefore = posts(c.notification).size();
    // Tones are counted from zero in each case, so the expected number is 1 or 0 whatever sounded
    // before.
    sounds_->clear();
    deliver({c.msg});
    // Long enough for the alert to be ready again: a second signal would be heard.
    advance(1.0);
    // The very same message, with the same msgId, which is what marks it as a repeat.
    deliver({c.msg});
    advance(1.0);

    // Only the receipts double. Two are needed because the server, having missed the first, would
    // otherwise go on holding the message.
    EXPECT_EQ(receiptsFor(c.msg.msgId).size(), 2u);
    EXPECT_EQ(c.stored(), 1u);
    EXPECT_EQ(c.count(), "1");
    // One more than before, not two: the first delivery posts and the second must stay silent.
    EXPECT_EQ(posts(c.notification).size(), postsBefore + 1);
    EXPECT_EQ(tones(), c.signalled ? 1u : 0u);
  }
}

}  // namespace team_redelivered_handlers_test
