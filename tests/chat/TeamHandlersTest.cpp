// Team requests, invitations, recommendations, tips, member changes and dissolutions as the chat
// server delivers them: what is stored, which receipt goes back, what sounds and what is posted,
// in which order.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"

namespace team_handlers_test {

namespace {

using Json = base::Json;

constexpr const char* kTeamHandlersGroup = "t100";

}  // namespace

class TeamHandlersTest : public MessageHandlersTest {
 protected:
  // The observers capture this and write to order_, so they are removed while the fixture is still
  // whole.
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(&order_);
    MessageHandlersTest::TearDown();
  }

  // Records the names of these notifications in the order they are posted (with watch()).
  void watchOrder(const std::vector<std::string>& names) {
    // watch() keeps the full notifications for posts(), while order_ keeps only names. Both are
    // needed, because posts() looks at one name at a time and can't tell which of two names came
    // first.
    watch(names);
    // The address of order_ identifies the observer for each name, and TearDown() passes the same
    // address to remove them.
    for (const auto& name : names) {
      base::NotificationCenter::defaultCenter().addObserver(
          &order_, name, nullptr,
          [this](const base::Notification& note) { order_.push_back(note.name); });
    }
  }
  // The position of the first post of a name; -1 when it was not posted.
  long positionOf(const std::string& name) const {
    // Later posts of the same name don't move the result: with a, b, a recorded, a gives 0 and b
    // gives 1.
    auto found = std::find(order_.begin(), order_.end(), name);
    return found == order_.end() ? -1 : found - order_.begin();
  }

  // The sender is the system account by default; the member concerned is named only by the
  // payload's "userid".
  static ChatMsg change(const std::string& id, const Json& payload,
                        const std::string& sender = "sys00000100") {
    ChatMsg msg = message("teamMemberChange", id, sender);
    msg.body = "队伍变化";
    msg.payload = payload.dump();
    return msg;
  }
  // Selects by group alone, so the line of a join request counts here together with the lines of
  // member changes.
  static std::vector<db::RecordPtr> linesOf(const std::string& groupId) {
    return store::findAll("DSGroupMsgs", store::same("groupId", groupId));
  }
  // The unread count of the team's chat row; "(none)" without one.
  static std::string teamRowCount(const std::string& groupId) {
    // The group id alone is not enough: a "teamHelper" row can carry the same group id, and the
    // extra conditions keep it out of the count.
    auto row = store::findFirst("DSThumbMsgs", store::same("groupId", groupId) &&
                                                   store::same("msgType", "groupchat") &&
                                                   store::same("sayHiType", "1"));
    // Text rather than a number, so that a missing row can't be mistaken for a row with a count of
    // zero.
    return row ? row->text("unRead") : "(none)";
  }
  // The pair is "available" and then the user's role. In these tests a removal leaves {"2", "3"}
  // and a dissolution {"1", "3"}; a group with no record gives "(none)" twice.
  static std::pair<std::string, std::string> groupState(const std::string& groupId) {
    const Json group = DataStoreManager::queryGroupInfoByGroupId(groupId);
    if (!group.is_object()) return {"(none)", "(none)"};
    return {GameCommon::fieldText(group, "available"),
            GameCommon::fieldText(group, "groupUsershipType")};
  }
  // A join request of the user to the team, through the real handler.
  void requestFrom(const std::string& userId, const std::string& id) {
    // The request comes from the system account and the applicant stands only in the payload.
    // Tests use this to give the team a notice, a line and a chat row before the change they
    // examine.
    ChatMsg request = message("requestJoinTeam", id, "sys00000100");
    request.body = "申请加入";
    request.payload = Json{{"groupId", kTeamHandlersGroup}, {"userid", userId}, {"nickname", "小明"},
                           {"roomId", "55"}, {"gameid", "1"}}
                          .dump();
    deliver({request});
  }
  // Only the role is stored, with no group id, so this record doesn't say which team is the user's
  // own.
  static void storeOwnTeam() {
    GameCommon::saveDefaultsInfo(Json{{"teamUserShipType", "1"}}, "newTeamInfo");
  }
  // Returned by reference so that a test can clear the recorded names between two phases.
  std::vector<std::string>& order() { return order_; }

 private:
  // Also the owner of its observers.
  std::vector<std::string> order_;
};

TEST_F(TeamHandlersTest, AJoinRequestBecomesANoticeAndALineFromTheApplicant) {
  watchOrder({"joinTeamMessage", "newMessageReceived"});
  signIn();
  ChatMsg request = message("requestJoinTeam", "rq1", "sys00000100");
  request.body = "申请加入";
  request.payload = Json{{"groupId", kTeamHandlersGroup}, {"userid", "30003"}, {"gameid", "1"}}.dump();
  // Valid JSON that names no group, while the next one is not JSON at all. Both must leave nothing
  // behind.
  ChatMsg noTeam = message("requestJoinTeam", "rq2", "sys00000100");
  noTeam.payload = Json{{"userid", "30003"}}.dump();
  ChatMsg notJson = message("requestJoinTeam", "rq3", "sys00000100");
  notJson.payload = "加入";
  // All three go in one delivery, so the single notice, line, post and tone expected below also
  // show that the two unusable requests had no effect.
  deliver({request, noTeam, notJson});

  EXPECT_EQ(store::findAll("DSTeamNotificationMsg").size(), 1u);
  const auto lines = linesOf(kTeamHandlersGroup);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->text("sender"), "30003");
  // If the payload doesn't parse, value_or() yields a null value whose "type" is null too, so the
  // comparison fails instead of throwing.
  EXPECT_EQ(base::parseJson(lines[0]->text("payload")).value_or(Json())["type"],
            "inGroupSystemMsg");
  // Acknowledged to the applicant; the requests of no team are not acknowledged at all.
  const auto sent = receiptsFor("rq1");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, "30003@chat.zorvi");
  EXPECT_TRUE(receiptsFor("rq2").empty());
  EXPECT_TRUE(receiptsFor("rq3").empty());
  ASSERT_EQ(posts("joinTeamMessage").size(), 1u);
  ASSERT_EQ(posts("newMessageReceived").size(), 1u);
  EXPECT_LT(positionOf("joinTeamMessage"), positionOf("newMessageReceived"));
  const Json posted = posts("joinTeamMessage")[0].userInfo;
  EXPECT_EQ(posted["sender"], "30003");
  EXPECT_EQ(posted["groupId"], kTeamHandlersGroup);
  EXPECT_EQ(posted["sayHiType"], "1");
  // Both notifications must carry the same dictionary, so the fields checked on the first hold for
  // the second as well.
  EXPECT_EQ(posts("newMessageReceived")[0].userInfo, posted);
  EXPECT_EQ(tones(), 1u);
}

TEST_F(TeamHandlersTest, InvitationsAreStoredAsChatAndAcknowledgedToTheirAddress) {
  watch({"newMessageReceived", "my_groupchatmsg", "teamRecommend", "teamTopTipMessage"});
  // A black-listed sender's invitation is acknowledged and dropped.
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    context.create("DSBlackList")->set("userid", "40004");
  }));
  signIn();
  ChatMsg personal = message("teamInvite", "inv1", "50005");
  personal.body = "来组队";
  personal.payload = R"({"roomId":"55","gameid":"1"})";
  ChatMsg blocked = message("teamInvite", "inv2", "40004");
  blocked.body = "来组队";
  ChatMsg inGroup = message("teamInviteInGroup", "ig1", "50005");
  inGroup.groupId = "g7";
  inGroup.payload = R"({"groupId":"g7","roomId":"55"})";
  // Its payload names no group, unlike the one before it, so only the groupId of the delivery can
  // place it in g7.
  ChatMsg newInGroup = message("newTeamInviteInGroup", "ig2", "50005");
  newInGroup.groupId = "g7";
  newInGroup.payload = R"({"roomId":"56"})";
  ChatMsg tip = message("teamTopTip", "tip1", "sys00000100");
  tip.payload = R"({"roomId":"55"})";
  deliver({personal, blocked, inGroup, newInGroup, tip});

  // A stranger's invitation still lands in the main list.
  auto row = store::findFirst("DSThumbMsgs", store::same("sender", "50005"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text("sayHiType"), "1");
  EXPECT_EQ(row->text("msgType"), "normalchat");
  // Of the five messages only inv1 is stored as one-to-one chat: inv2 is dropped, the two group
  // kinds go to the group lines and the tip is not stored.
  EXPECT_EQ(store::findAll("DSCommonMsgs").size(), 1u);
  EXPECT_FALSE(store::findFirst("DSThumbMsgs", store::same("sender", "40004")));
  ASSERT_EQ(receiptsFor("inv2").size(), 1u);
  ASSERT_EQ(posts("newMessageReceived").size(), 1u);
  EXPECT_EQ(posts("newMessageReceived")[0].userInfo["msgId"], "inv1");

  // Both group kinds: stored in the group, acknowledged to the group's address, no groupid.
  EXPECT_EQ(linesOf("g7").size(), 2u);
  EXPECT_EQ(teamRowCount("g7"), "2");
  for (const char* id : {"ig1", "ig2"}) {
    const auto sent = receiptsFor(id);
    ASSERT_EQ(sent.size(), 1u) << id;
    EXPECT_EQ(sent[0].to, "g7@group.chat.zorvi");
    // groupId is optional in a receipt; value_or("") accepts both an unset and an empty one.
    EXPECT_EQ(sent[0].groupId.value_or(""), "");
  }
  EXPECT_EQ(posts("my_groupchatmsg").size(), 2u);

  // The tip: a receipt and the dictionary as the object; nothing stored, no sound of its own.
  EXPECT_EQ(receiptsFor("tip1").size(), 1u);
  const auto tips = posts("teamTopTipMessage");
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_TRUE(tips[0].userInfo.is_null());
  EXPECT_EQ(tips[0].object["msgId"], "tip1");
  // The payload inside the posted object is still JSON text, so it is parsed once more to reach
  // the room id. Here value() would throw if it didn't parse.
  EXPECT_EQ(GameCommon::fieldText(
                base::parseJson(tips[0].object["payload"].get<std::string>()).value(), "roomId"),
            "55");
  EXPECT_FALSE(store::findFirst("DSCommonMsgs", store::same("messageuuid", "tip1")));
  // The burst sounds once (the alert re-arms after 0.5 s of quiet).
  EXPECT_EQ(tones(), 1u);
}

TEST_F(TeamHandlersTest, AnInvitationIsFiledOnlyUnderTheGroupTheServerDeliveredItIn) {
  watch({"my_groupchatmsg"});
  signIn();
  // Each case sets the group of the delivery against the group named in the payload and states
  // where the invitation ends up and who gets the receipt.
  struct Case {
    const char* id;
    const char* kind;
    const char* delivered;  // the server's "groupid"; "" for a one-to-one delivery
    const char* named;      // the payload's "groupId"; "" for none
    const char* filedUnder;  // "" when dropped
    const char* receiptTo;
  };
  // f1 and f2 are filed, since the payload agrees or names nothing. f3 and f4 name g8 inside a
  // delivery to g7 and are dropped, yet still answered to g7. f5 and f6 came one-to-one, so there
  // is no group to file them under, even with g8 named, and the sender gets the receipt.
  const Case cases[] = {
      {"f1", "teamInviteInGroup", "g7", "g7", "g7", "g7@group.chat.zorvi"},
      {"f2", "newTeamInviteInGroup", "g7", "", "g7", "g7@group.chat.zorvi"},
      {"f3", "teamInviteInGroup", "g7", "g8", "", "g7@group.chat.zorvi"},
      {"f4", "newTeamInviteInGroup", "g7", "g8", "", "g7@group.chat.zorvi"},
      {"f5", "teamInviteInGroup", "", "g8", "", "50005@chat.zorvi"},
      {"f6", "newTeamInviteInGroup", "", "", "", "50005@chat.zorvi"},
  };
  for (const auto& c : cases) {
    ChatMsg invitation = message(c.kind, c.id, "50005");
    // The first character is tested, so "" leaves groupId as message() made it instead of
    // assigning an empty text.
    if (*c.delivered) invitation.groupId = c.delivered;
    invitation.payload = *c.named ? Json{{"groupId", c.named}, {"roomId", "55"}}.dump()
                                  : Json{{"roomId", "55"}}.dump();
    deliver({invitation});
  }
  // Checked only after all the deliveries, so a later invitation that disturbed an earlier one
  // would show up too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto stored = store::findFirst("DSGroupMsgs", store::same("messageuuid", c.id));
    // A dropped invitation has no record and gives "", which is what filedUnder holds for those
    // cases.
    EXPECT_EQ(stored ? stored->text("groupId") : std::string(), c.filedUnder);
    // Each is answered once, so that the server keeps none of them.
    const auto sent = receiptsFor(c.id);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, c.receiptTo);
  }
  // Nothing may reach the group that was merely named; g7 holds f1 and f2, which also account for
  // the two posts below.
  EXPECT_TRUE(linesOf("g8").empty());
  EXPECT_EQ(linesOf("g7").size(), 2u);
  EXPECT_EQ(posts("my_groupchatmsg").size(), 2u);
}

TEST_F(TeamHandlersTest, InvitationAndRecommendationReceiptsGoToTheirSenderAndTheTipAloneIsSilent) {
  watch({"newMessageReceived", "teamRecommend", "teamTopTipMessage"});
  signIn();
  struct Case {
    ChatMsg message;
    const char* to;  // the sender, at the users' domain (not the group one)
    // A running total, not a count for one case: 1 after the invitation, 2 after the
    // recommendation and still 2 after the tip, which adds none.
    size_t tonesAfter;
  };
  ChatMsg personal = message("teamInvite", "inv1", "50005");
  personal.body = "来组队";
  personal.payload = R"({"roomId":"55","gameid":"1"})";
  ChatMsg helper = message("teamHelper", "th1", "sys00000300");
  helper.payload = Json{{"roomInfo", {{"roomId", "5"}}}}.dump();
  ChatMsg tip = message("teamTopTip", "tip1", "sys00000100");
  tip.payload = R"({"roomId":"55"})";
  const std::vector<Case> cases = {{personal, "50005@chat.zorvi", 1},
                                   {helper, "sys00000300@chat.zorvi", 2},
                                   {tip, "sys00000100@chat.zorvi", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.msgId);
    deliver({c.message});
    const auto sent = receiptsFor(c.message.msgId);
    // The address is built from the sender, so even the system accounts are answered at chat.zorvi
    // and not at group.chat.zorvi.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, c.to);
    EXPECT_EQ(sent[0].groupId.value_or(""), "");
    EXPECT_EQ(tones(), c.tonesAfter);
    advance(1.0);  // each alone: the alert is ready again
  }
  EXPECT_EQ(posts("teamRecommend").size(), 1u);
  EXPECT_EQ(posts("teamTopTipMessage").size(), 1u);
}

TEST_F(TeamHandlersTest, AMemberJoiningIsStoredCountedAndAnnounced) {
  signIn();
  // The request comes first because it creates the team's chat row. Without that row
  // teamRowCount() gives "(none)", which std::stoi below can't convert and would throw on.
  requestFrom("30003", "rq1");
  // Watched only after the request, so the request's own newMessageReceived doesn't get into the
  // recorded order.
  watchOrder({"newMessageReceived", "teamMessage"});
  const Json addition = {{"type", "teamAddType"}, {"groupId", kTeamHandlersGroup}, {"gameid", "1"},
                         {"roomId", "55"}, {"userid", "30003"}, {"teamUsershipType", "1"},
                         {"teamUser", {{"userid", "30003"}, {"id", "tu3"}, {"gameid", "1"}}}};
  const std::string rowBefore = teamRowCount(kTeamHandlersGroup);
  deliver({change("ch1", addition)});

  EXPECT_TRUE(DataStoreManager::getTeamUserState("30003", kTeamHandlersGroup).has_value());
  // The count is kept apart by its first argument: joining adds one under "1" and leaves "0"
  // untouched.
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("1", kTeamHandlersGroup), 1);
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("0", kTeamHandlersGroup), 0);
  // Compared with the count before the change, so the test depends on the step of one and not on
  // what the request itself counted.
  EXPECT_EQ(teamRowCount(kTeamHandlersGroup), std::to_string(std::stoi(rowBefore) + 1));
  // One line from the request and one from the joining.
  EXPECT_EQ(linesOf(kTeamHandlersGroup).size(), 2u);
  EXPECT_EQ(receiptsFor("ch1").size(), 1u);
  ASSERT_EQ(posts("teamMessage").size(), 1u);
  EXPECT_LT(positionOf("newMessageReceived"), positionOf("teamMessage"));
  EXPECT_EQ(posts("teamMessage")[0].userInfo["groupId"], kTeamHandlersGroup);
}

TEST_F(TeamHandlersTest, LeagueTeamsAndTheUserHimselfJoiningAreNotCountedOrStoredAsMember) {
  watch({"newMessageReceived", "teamMessage"});
  signIn();
  // Game "2": no conversation row.
  deliver({change("ch1", {{"type", "teamAddType"}, {"groupId", "t2"}, {"gameid", "2"},
                          {"userid", "30003"}, {"teamUser", {{"userid", "30003"}}}})});
  // The game decides only about the chat row: the line is stored and the member recorded all the
  // same.
  EXPECT_EQ(teamRowCount("t2"), "(none)");
  EXPECT_EQ(linesOf("t2").size(), 1u);
  EXPECT_TRUE(DataStoreManager::getTeamUserState("30003", "t2").has_value());
  // The signed-in user: no member record of his own.
  deliver({change("ch2", {{"type", "teamAddType"}, {"groupId", "t3"}, {"gameid", "1"},
                          {"userid", kUser}, {"teamUser", {{"userid", kUser}}}})});
  // The reverse of the case before: the line is counted in the chat row, but the user is not
  // recorded as a member.
  EXPECT_FALSE(DataStoreManager::getTeamUserState(kUser, "t3").has_value());
  EXPECT_EQ(teamRowCount("t3"), "1");
  EXPECT_EQ(posts("teamMessage").size(), 2u);
  EXPECT_EQ(receipts().size(), 2u);
}

TEST_F(TeamHandlersTest, RemovalsAndDeparturesOfTheUserEndHisMembership) {
  watchOrder({"newMessageReceived", "teamMessage", "kickOffMyTeam"});
  signIn();
  // Removed, no own team record: the group is left before the line is announced.
  deliver({change("k1", {{"type", "teamKickType"}, {"groupId", kTeamHandlersGroup}, {"gameid", "1"},
                         {"userid", kUser}})});
  // The group had no messages before, so this record must come from handling the removal itself.
  EXPECT_EQ(groupState(kTeamHandlersGroup), std::make_pair(std::string("2"), std::string("3")));
  ASSERT_EQ(posts("kickOffMyTeam").size(), 1u);
  EXPECT_EQ(posts("kickOffMyTeam")[0].userInfo, (Json{{"groupId", kTeamHandlersGroup}, {"state", "2"}}));
  EXPECT_LT(positionOf("kickOffMyTeam"), positionOf("newMessageReceived"));
  EXPECT_EQ(linesOf(kTeamHandlersGroup).size(), 1u);
  EXPECT_EQ(receiptsFor("k1").size(), 1u);

  // His own departure, no team record: the team's traces go, the team assistant's row stays.
  requestFrom("30003", "rq1");
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    auto helper = context.create("DSThumbMsgs");
    helper->set("groupId", kTeamHandlersGroup);
    helper->set("msgType", "teamHelper");
  }));
  deliver({change("q1", {{"type", "teamQuitType"}, {"groupId", kTeamHandlersGroup}, {"gameid", "1"},
                         {"userid", kUser}})});
  // Both the removal's line and the request's line must be gone. A removal keeps the conversation
  // readable, whereas the user's own departure clears it.
  EXPECT_TRUE(linesOf(kTeamHandlersGroup).empty());
  EXPECT_TRUE(store::findAll("DSTeamNotificationMsg").empty());
  const auto rows = store::findAll("DSThumbMsgs", store::same("groupId", kTeamHandlersGroup));
  // The group's chat row is deleted by kind and not by group id alone, or the assistant's row
  // would go with it.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->text("msgType"), "teamHelper");
  EXPECT_EQ(receiptsFor("q1").size(), 1u);
  EXPECT_EQ(posts("kickOffMyTeam").size(), 2u);
  EXPECT_EQ(posts("newMessageReceived").size(), 2u);  // the kick's and the request's only

  // With a team record of his own stored, a removal still ends his membership (the open chat of
  // that team must stop taking his messages); his departure is only acknowledged.
  storeOwnTeam();
  // One delivery with a removal from t5 and a departure from t6, both under the stored team
  // record, so the two paths can be compared directly.
  deliver({change("k2", {{"type", "teamKickType"}, {"groupId", "t5"}, {"gameid", "1"},
                         {"userid", kUser}}),
           change("q2", {{"type", "teamQuitType"}, {"groupId", "t6"}, {"gameid", "1"},
                         {"userid", kUser}})});
  EXPECT_EQ(groupState("t5"), std::make_pair(std::string("2"), std::string("3")));
  EXPECT_EQ(linesOf("t5").size(), 1u);
  EXPECT_TRUE(linesOf("t6").empty());
  EXPECT_EQ(groupState("t6").first, "(none)");
  EXPECT_EQ(receiptsFor("k2").size(), 1u);
  EXPECT_EQ(receiptsFor("q2").size(), 1u);
  // The three are k1, q1 and k2; q2 posts none. The last one, at index 2, therefore belongs to t5.
  ASSERT_EQ(posts("kickOffMyTeam").size(), 3u);
  EXPECT_EQ(posts("kickOffMyTeam")[2].userInfo, (Json{{"groupId", "t5"}, {"state", "2"}}));
}

TEST_F(TeamHandlersTest, AnotherMembersDepartureAnnouncesTheTeamFirst) {
  watchOrder({"newMessageReceived", "teamMessage"});
  signIn();
  deliver({change("q1", {{"type", "teamQuitType"}, {"groupId", kTeamHandlersGroup}, {"gameid", "1"},
                         {"userid", "30003"}})});
  EXPECT_EQ(linesOf(kTeamHandlersGroup).size(), 1u);
  EXPECT_EQ(teamRowCount(kTeamHandlersGroup), "1");
  // The reverse of a joining, where newMessageReceived is posted before teamMessage.
  EXPECT_LT(positionOf("teamMessage"), positionOf("newMessageReceived"));
  EXPECT_EQ(receiptsFor("q1").size(), 1u);
  // Another member's departure must not touch the user's own membership, so no group record
  // appears.
  EXPECT_EQ(groupState(kTeamHandlersGroup).first, "(none)");
}

TEST_F(TeamHandlersTest, OtherChangeTypesAreOnlyAcknowledged) {
  watch({"newMessageReceived", "teamMessage", "kickOffMyTeam"});
  signIn();
  // Left without any payload, so there is no type to read; it must still be answered like an
  // unknown type.
  ChatMsg none = message("teamMemberChange", "x2", "sys00000100");
  // x3 differs from a real joining only in letter case, so the type has to be compared exactly.
  deliver({change("x1", {{"type", "teamMoveType"}, {"groupId", kTeamHandlersGroup}}), none,
           change("x3", {{"type", "TEAMADDTYPE"}, {"groupId", kTeamHandlersGroup}})});
  for (const char* id : {"x1", "x2", "x3"}) {
    const auto sent = receiptsFor(id);
    ASSERT_EQ(sent.size(), 1u) << id;
    EXPECT_EQ(sent[0].to, "sys00000100@chat.zorvi");
  }
  EXPECT_TRUE(store::findAll("DSGroupMsgs").empty());
  EXPECT_TRUE(posts("newMessageReceived").empty());
  EXPECT_TRUE(posts("teamMessage").empty());
  EXPECT_EQ(tones(), 0u);
}

TEST_F(TeamHandlersTest, DissolvedTeamsEndForTheCreatorAndLeaveALineForMembers) {
  watchOrder({"newMessageReceived", "disbandGroup", "disbandMyTeam"});
  signIn();
  requestFrom("30003", "rq1");
  ChatMsg creator = message("disbandTeam", "d1", "sys00000100");
  // Role "0" takes the creator's path, which clears the team's lines and notices and posts
  // disbandMyTeam, not disbandGroup.
  creator.payload = Json{{"groupId", kTeamHandlersGroup}, {"teamUsershipType", "0"}, {"gameid", "1"}}.dump();
  deliver({creator});
  // The group record outlives the deletion of its messages and keeps the state of the dissolved
  // team.
  EXPECT_EQ(groupState(kTeamHandlersGroup), std::make_pair(std::string("1"), std::string("3")));
  EXPECT_TRUE(linesOf(kTeamHandlersGroup).empty());
  EXPECT_TRUE(store::findAll("DSTeamNotificationMsg").empty());
  EXPECT_EQ(receiptsFor("d1").size(), 1u);
  ASSERT_EQ(posts("disbandMyTeam").size(), 1u);
  EXPECT_EQ(posts("disbandMyTeam")[0].userInfo, (Json{{"groupId", kTeamHandlersGroup}}));
  EXPECT_TRUE(posts("disbandGroup").empty());

  // A member's role, none, or a role that is no number: the member's path.
  order().clear();
  const std::vector<std::pair<std::string, Json>> members = {
      {"t21", "2"}, {"t22", nullptr}, {"t23", "creator"}};
  for (size_t i = 0; i < members.size(); ++i) {
    const auto& [group, role] = members[i];
    SCOPED_TRACE(group);
    ChatMsg member = message("disbandTeam", "dm" + std::to_string(i), "sys00000100");
    Json payload = {{"groupId", group}, {"gameid", "1"}};
    // A null role means the key is left out altogether, not sent as a JSON null.
    if (!role.is_null()) payload["teamUsershipType"] = role;
    member.payload = payload.dump();
    deliver({member});
    EXPECT_EQ(groupState(group), std::make_pair(std::string("1"), std::string("3")));
    // The member's path keeps the conversation and adds the line about the dissolution; the
    // creator's path leaves none.
    EXPECT_EQ(linesOf(group).size(), 1u);
    EXPECT_EQ(receiptsFor("dm" + std::to_string(i)).size(), 1u);
  }
  const auto disbanded = posts("disbandGroup");
  ASSERT_EQ(disbanded.size(), 3u);
  EXPECT_EQ(disbanded[0].userInfo, (Json{{"groupId", "t21"}}));
  EXPECT_EQ(posts("disbandMyTeam").size(), 1u);
  // Three pairs, one for each member case, with disbandGroup first, so the state of the group is
  // announced before its line.
  EXPECT_EQ(order(), (std::vector<std::string>{"disbandGroup", "newMessageReceived", "disbandGroup",
                                               "newMessageReceived", "disbandGroup",
                                               "newMessageReceived"}));

  // A dissolution of no group changes no group and deletes nothing, and is still acknowledged.
  ChatMsg nameless = message("disbandTeam", "d9", "sys00000100");
  // Role "0" without a groupId takes the creator's path, the one that deletes, so an absent id
  // must not match stored records.
  nameless.payload = Json{{"teamUsershipType", "0"}}.dump();
  const size_t linesBefore = store::findAll("DSGroupMsgs").size();
  deliver({nameless});
  EXPECT_EQ(store::findAll("DSGroupMsgs").size(), linesBefore);
  EXPECT_EQ(groupState("").first, "(none)");
  EXPECT_EQ(receiptsFor("d9").size(), 1u);
  // The creator's notification is still posted, bringing the count from one to two, even though no
  // group was changed.
  EXPECT_EQ(posts("disbandMyTeam").size(), 2u);
}

}  // namespace team_handlers_test
