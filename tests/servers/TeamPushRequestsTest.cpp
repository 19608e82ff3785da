// Team push on the stand-ins: each user's preferences in the server's form, added, changed,
// switched and deleted only by him, the window and switch of all of them, the keywords of a
// category, and the demo users' preference with its one recommendation at the first sign-in.

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "support/RawChatClient.h"
#include "support/TestEnvironment.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamPushRequests.h"
#include "serving/TeamRequests.h"

namespace team_push_requests_test {

namespace {

using base::Json;

// Covers team push from both ends: the requests by which a user manages preferences (282 adds, 283
// changes, 284 switches, 289 deletes, 276 lists, 312 sets the window and switch of all), and the
// "teamHelper" messages that new teams cause. Those messages are seen either by a chat client that
// signs in or, for a user who is not connected, in the message keeper. Tests that need the demo
// users' preferences call restart(true) first; the others start with none and add their own.
class TeamPushRequestsTest : public test::StandInTest {
 protected:
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // The add request of user 10001 with his character c1001 of game "1".
  static Json add(Json changes = Json::object()) {
    Json params{{"gameid", "1"},         {"characterId", "c1001"}, {"description", "上分 语音 "},
                {"typeId", "3"},         {"forGirls", "1"},        {"powerable", "1"}};
    // Changes win over the defaults key by key, so each caller names only what differs from a
    // valid request.
    for (const auto& [key, value] : changes.items()) params[key] = value;
    return params;
  }
  Json added(Json changes = Json::object()) {
    const Reply reply = call("282", add(std::move(changes)), token("10001"));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // method that returns one. A refused add is reported here and the test goes on with whatever
    // entity came back.
    EXPECT_TRUE(reply.ok) << reply.errorCode();
    return reply.entity;
  }
  // Gives one value per listed preference, in list order, so comparing the vector checks the
  // number of preferences as well as their values. A preference without the key contributes an
  // empty string.
  std::vector<std::string> field(const std::string& user, const char* key) {
    std::vector<std::string> values;
    for (const auto& p : call("276", Json::object(), token(user)).entity)
      values.push_back(p.value(key, ""));
    return values;
  }
};

TEST_F(TeamPushRequestsTest, APreferenceIsKeptInTheServersFormAndChangedByItsOwnerOnly) {
  const Json made = added();
  const std::string id = made.value("preferenceId", "");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(made["desc"], "上分 语音 ");
  EXPECT_EQ(made["isOpen"], "1");
  // The add request sends no hours: 8 to 22 is the window the server gives a user who has not set
  // one.
  EXPECT_EQ(made["from"], "8");
  EXPECT_EQ(made["to"], "22");
  EXPECT_EQ(made["forGirls"], "1");
  EXPECT_EQ(made["powerable"], "1");
  EXPECT_EQ(made["typeId"], "3");
  EXPECT_EQ(made["type"]["value"], "排位");
  EXPECT_EQ(made["type"]["constId"], "3");
  EXPECT_EQ(made["createTeamUser"]["gameid"], "1");
  EXPECT_EQ(made["createTeamUser"]["characterId"], "c1001");
  EXPECT_EQ(made["createTeamUser"]["characterName"], "晨风剑客");
  EXPECT_EQ(made["createTeamUser"]["realm"], "艾欧尼亚");

  const Reply list = call("276", Json::object(), token("10001"));
  ASSERT_TRUE(list.ok);
  ASSERT_EQ(list.entity.size(), 1u);
  // The listed entry must equal the add reply as a whole, so a field present in only one of the
  // two forms fails here.
  EXPECT_EQ(list.entity[0], made);
  EXPECT_TRUE(call("276", Json::object(), token("10002")).entity.empty());
  EXPECT_EQ(call("276").errorCode(), "100001");

  // A change carries the full set of fields, with add() filling in the rest. The empty description
  // is accepted and clears the text, while a new team without one is refused.
  Json change = add({{"preferenceId", id}, {"typeId", "4"}, {"description", ""}, {"forGirls", "2"}});
  const Reply updated = call("283", change, token("10001"));
  ASSERT_TRUE(updated.ok) << updated.errorCode();
  EXPECT_EQ(updated.entity["preferenceId"], id);
  EXPECT_EQ(updated.entity["type"]["value"], "娱乐");
  EXPECT_EQ(updated.entity["desc"], "");
  EXPECT_EQ(updated.entity["forGirls"], "2");

  // Another user reaches none of it.
  for (const char* code : {"283", "284", "289"}) {
    SCOPED_TRACE(code);
    Json params = change;
    // Only 284 is about this field, but it is sent with all three codes. Had the switch worked for
    // 10002, the list of 10001 would show "0" afterwards.
    params["isOpen"] = "0";
    EXPECT_FALSE(call(code, params, token("10002")).ok);
  }
  // A single "1" rules out two things at once: a deletion would leave the vector empty, and a
  // switch would make it "0".
  EXPECT_EQ(field("10001", "isOpen"), std::vector<std::string>{"1"});

  ASSERT_TRUE(call("284", Json{{"gameid", "1"}, {"preferenceId", id}, {"isOpen", "0"}},
                   token("10001")).ok);
  EXPECT_EQ(field("10001", "isOpen"), std::vector<std::string>{"0"});
  ASSERT_TRUE(call("289", Json{{"gameid", "1"}, {"preferenceId", id}}, token("10001")).ok);
  EXPECT_TRUE(field("10001", "isOpen").empty());
  // Deleting is not repeatable: the second request finds no such preference and is refused.
  EXPECT_FALSE(call("289", Json{{"gameid", "1"}, {"preferenceId", id}}, token("10001")).ok);
}

TEST_F(TeamPushRequestsTest, WhatTheAppNeverSendsIsRefusedAndTheTenthIsTheLast) {
  const struct {
    const char* name;
    Json changes;
  } cases[] = {
      {"another's character", Json{{"characterId", "c1002"}, {"gameid", "2"}}},
      {"a character of another game", Json{{"gameid", "2"}}},
      {"an unknown category", Json{{"typeId", "99"}}},
      {"no leader condition", Json{{"forGirls", ""}}},
      {"a strength condition of another kind", Json{{"powerable", "2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These refusals must store nothing, or the count towards the limit further down would be
    // reached too early and one of the added() calls would fail.
    EXPECT_EQ(call("282", add(c.changes), token("10001")).errorCode(), "1");
  }
  // Serves as the target of the character change below and is also the first preference counted
  // towards the limit.
  Json first = added();
  const Reply otherCharacter =
      call("283", add({{"preferenceId", first["preferenceId"]}, {"characterId", "c9"}}),
           token("10001"));
  // The request is complete and comes from the owner, so the character is the only thing that can
  // refuse it.
  EXPECT_FALSE(otherCharacter.ok);
  // Starts at 1 because the preference made above already counts: with a limit of 10, nine more
  // are added here and the next request is one too many.
  for (int64_t i = 1; i < serving::TeamPushRequests::kMostPreferences; ++i) added();
  // The limit has a code of its own, distinct from the "1" given for bad parameters.
  EXPECT_EQ(call("282", add(), token("10001")).errorCode(),
            serving::TeamPushRequests::kTooManyCode);
}

TEST_F(TeamPushRequestsTest, TheSwitchAndTheWindowReachEveryPreferenceOfTheAsker) {
  // Two preferences of different categories are needed, so that a request reaching just one of
  // them shows up as unequal values.
  added();
  added({{"typeId", "4"}});
  // The cases run in order on the same two preferences, and each expected state builds on the one
  // before. The first sends no hours and leaves 8 to 22 alone. The second stores 23 to 1. The last
  // two are refused and must leave exactly that, so the valid "from" of "0" sent with the bad "to"
  // of "25" is not stored either.
  const struct {
    const char* name;
    Json params;
    bool ok;
    std::vector<std::string> isOpen, from, to;
  } cases[] = {
      {"switched off", Json{{"isOpen", "0"}}, true, {"0", "0"}, {"8", "8"}, {"22", "22"}},
      {"a window across midnight", Json{{"isOpen", "1"}, {"from", "23"}, {"to", "1"}}, true,
       {"1", "1"}, {"23", "23"}, {"1", "1"}},
      {"an hour out of the day", Json{{"isOpen", "1"}, {"from", "0"}, {"to", "25"}}, false,
       {"1", "1"}, {"23", "23"}, {"1", "1"}},
      {"no state", Json{{"from", "3"}, {"to", "4"}}, false, {"1", "1"}, {"23", "23"}, {"1", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("312", c.params, token("10001")).ok, c.ok);
    EXPECT_EQ(field("10001", "isOpen"), c.isOpen);
    EXPECT_EQ(field("10001", "from"), c.from);
    EXPECT_EQ(field("10001", "to"), c.to);
  }
  // A later preference takes the asker's window.
  EXPECT_EQ(added()["from"], "23");
}

TEST_F(TeamPushRequestsTest, KeywordsBelongToACategoryOfTheGame) {
  const Reply ranked =
      call("278", Json{{"gameid", "1"}, {"typeId", "3"}, {"characterId", "c1001"}}, token("10001"));
  ASSERT_TRUE(ranked.ok);
  ASSERT_GE(ranked.entity.size(), 2u);
  EXPECT_EQ(ranked.entity[0]["value"], "上分");
  const Reply casual =
      call("278", Json{{"gameid", "1"}, {"typeId", "4"}, {"characterId", "c1001"}}, token("10001"));
  // Both requests differ only in the category, so equal lists would mean that "typeId" is ignored.
  EXPECT_NE(casual.entity, ranked.entity);
  // A category without keywords yields an empty list.
  EXPECT_TRUE(call("278", Json{{"gameid", "1"}, {"typeId", "6"}}, token("10001")).entity.empty());
}

TEST_F(TeamPushRequestsTest, ADemoUserHasOnePreferenceAndOneRecommendationAtHisFirstSignIn) {
  // Starts the servers with the demo users' preferences, which the usual start leaves out: the
  // first test finds the list of 10002 empty.
  restart(true);
  const Reply list = call("276", Json::object(), token("10002"));
  ASSERT_TRUE(list.ok);
  ASSERT_EQ(list.entity.size(), 1u);
  const Json preference = list.entity[0];
  EXPECT_EQ(preference["createTeamUser"]["characterId"], "c1002");
  // A newer team of game 2 of another kind (娱乐) than her preference's (排位).
  ASSERT_FALSE(servers_->teams()
                   .createTeam("2", "10001", "c1003", "随便玩玩",
                               Json{{"constId", "4"}, {"mask", "5"}, {"type", "1"}, {"value", "娱乐"}}, 5,
                               base::nowMs())
                   .empty());

  // Picks out the recommendations, because a sign-in answer may carry kept messages of other types
  // as well.
  const auto helperIn = [](const std::vector<ChatMsg>& messages) {
    std::vector<ChatMsg> helper;
    for (const auto& m : messages)
      if (m.msgType == "teamHelper") helper.push_back(m);
    return helper;
  };
  // Declared outside the block so that the id outlives the first client and can be compared after
  // the restart.
  std::string msgId;
  {
    // The first sign-in hands over what was kept, then the recommendation comes.
    test::RawChatClient b(servers_->chat().port());
    // Limits the wait for a frame, so a recommendation that never comes fails the test instead of
    // hanging it.
    b.setReadLimit(std::chrono::seconds(10));
    const auto answer = b.signIn("10002", token("10002"));
    ASSERT_TRUE(answer && answer->status == 0);
    // At the first sign-in the recommendation is not part of the answer; it follows as a frame of
    // its own, read next.
    EXPECT_TRUE(helperIn(answer->msg).empty());
    const auto recommended = b.nextMsg();
    ASSERT_TRUE(recommended);
    ASSERT_EQ(recommended->msgType, "teamHelper");
    msgId = recommended->msgId;
    const Json payload = base::parseJson(recommended->payload.value_or("")).value_or(Json());
    EXPECT_EQ(payload["type"], "teamRecommend");
    const Json room = payload["roomInfo"];
    // The push names the preference it answers, which ties it to the one listed above.
    EXPECT_EQ(room["preferenceId"], preference["preferenceId"]);
    EXPECT_EQ(room["gameid"], "2");
    EXPECT_FALSE(room.value("roomId", "").empty());
    // The recommended team belongs to 10005, not to 10001, who leads the newer team made above.
    // This tells the two apart.
    EXPECT_EQ(room["createTeamUser"]["userid"], "10005");
    EXPECT_EQ(room["memberCount"], "1");
    // A team of the kind the preference asks for (排位), not the newest of any kind.
    EXPECT_EQ(room["typeId"], preference["typeId"]);
    EXPECT_EQ(GameCommon::fieldText(room["type"], "value"), "排位");
  }

  // Not acknowledged, it comes again at the next sign-in under the same id; never a second one.
  restart(true);
  // Starting with the demo preferences a second time on the same state must not add another copy.
  EXPECT_EQ(call("276", Json::object(), token("10002")).entity.size(), 1u);
  test::RawChatClient b(servers_->chat().port());
  b.setReadLimit(std::chrono::seconds(10));
  const auto answer = b.signIn("10002", token("10002"));
  ASSERT_TRUE(answer && answer->status == 0);
  const auto kept = helperIn(answer->msg);
  // This time the recommendation arrives inside the sign-in answer, because it was kept and never
  // acknowledged.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].msgId, msgId);
  // A chat line of her own gives the server something to send back, so the read below ends on a
  // frame instead of waiting for the limit. A second recommendation sent after the sign-in would
  // be read before it and fail the last check.
  ChatMsg line;
  line.msgId = "b-line";
  line.from = "10002@chat.zorvi";
  line.toUser = "500@group.chat.zorvi";
  line.msgType = "groupchat";
  line.msgTime = "1781488800000";
  line.body = "来了";
  b.send(encodeChatFrame(line));
  const auto next = b.nextMsg();
  ASSERT_TRUE(next);
  EXPECT_NE(next->msgType, "teamHelper");
}


// A new team is pushed only within the asker's daily window, read in the players' hours; a
// window whose end comes before its start runs over midnight.
TEST_F(TeamPushRequestsTest, ANewTeamIsPushedOnlyWithinTheAskersWindow) {
  restart(true);
  // Collects the rooms of all recommendations kept for 10002, who has no chat connection in this
  // test. The list grows from case to case, as nothing acknowledges the messages.
  const auto pushedRooms = [&] {
    std::vector<std::string> rooms;
    for (const auto& message : servers_->keeper().kept("10002")) {
      if (message.text(serving::msg::kMsgType) != "teamHelper") continue;
      const Json payload = base::parseJson(message.text(serving::msg::kPayload), false).value_or(Json());
      rooms.push_back(payload["roomInfo"].value("roomId", ""));
    }
    return rooms;
  };
  // The start hour is inside the window and the end hour is outside: for 8 to 22, hour 8 is pushed
  // and 22 is not. With 23 to 1 the start is the larger number, so the hour must be at least 23 or
  // below 1: 23 and 0 are pushed, 1 is not. From 0 to 24 covers the whole day, which is why "24"
  // has to be accepted as an end.
  const struct {
    const char* from;
    const char* to;
    int hour;
    bool pushed;
  } cases[] = {
      {"8", "22", 10, true},  {"11", "22", 10, false}, {"8", "22", 22, false}, {"8", "22", 8, true},
      {"23", "1", 23, true},  {"23", "1", 0, true},    {"23", "1", 1, false},  {"0", "24", 0, true},
  };
  int day = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to + " at " + std::to_string(c.hour));
    // The window has to be in place before the team is made, since the push is decided for the new
    // team. "isOpen" goes along because 312 refuses a request without it.
    ASSERT_TRUE(call("312", Json{{"isOpen", "1"}, {"from", c.from}, {"to", c.to}}, token("10002")).ok);
    // Each case takes the next day, so the clock moves forward even where the hour is smaller than
    // in the case before, as from 22 to 8. The half hour shows that whole hours are compared:
    // 22:30 is already outside a window ending at 22.
    test::clock().setNow(test::shanghaiTime(++day, c.hour, 30));
    const Reply made = call("265",
                            Json{{"characterId", "c1003"}, {"gameid", "2"}, {"typeId", "3"}, {"maxVol", "5"},
                                 {"roomName", "华东一区-晨风追光"}, {"description", "冲分"}},
                            token("10001"));
    ASSERT_TRUE(made.ok) << made.errorCode();
    const std::string room = made.entity.value("roomId", "");
    const auto rooms = pushedRooms();
    // Looks for this case's own room rather than counting messages, since rooms pushed in earlier
    // cases are still kept.
    EXPECT_EQ(std::ranges::find(rooms, room) != rooms.end(), c.pushed);
  }
}


// A preference for teams led by a girl ("forGirls" "1") hears of 夜雨's new team, not of 晨风's;
// one without that condition hears of both.
TEST_F(TeamPushRequestsTest, APreferenceForGirlsTeamsHearsOnlyOfTeamsAGirlLeads) {
  restart(true);
  // Searches by room id, so recommendations left from earlier cases or from the demo data can't be
  // mistaken for the new team's.
  const auto pushedTo = [&](const std::string& user, const std::string& room) {
    for (const auto& message : servers_->keeper().kept(user)) {
      if (message.text(serving::msg::kMsgType) != "teamHelper") continue;
      const Json payload = base::parseJson(message.text(serving::msg::kPayload), false).value_or(Json());
      if (payload["roomInfo"].value("roomId", "") == room) return true;
    }
    return false;
  };
  // The first two cases differ only in "forGirls", so the missing push in the first is due to that
  // condition and nothing else. The third keeps the condition and changes the leader, which shows
  // that "1" does not simply stop all pushes.
  const struct {
    const char* leader;
    const char* character;
    const char* asker;
    const char* forGirls;
    bool pushed;
  } cases[] = {
      {"10001", "c1003", "10002", "1", false},
      {"10001", "c1003", "10002", "2", true},
      {"10002", "c1002", "10001", "1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.leader) + " leads, " + c.asker + " asks with forGirls " + c.forGirls);
    // The asker's one preference of ranked teams of game 2, with the leader condition.
    for (const auto& p : call("276", Json::object(), token(c.asker)).entity)
      ASSERT_TRUE(call("289", Json{{"gameid", p["createTeamUser"].value("gameid", "")},
                                   {"preferenceId", p.value("preferenceId", "")}},
                       token(c.asker))
                      .ok);
    // The asker needs a character of his or her own in game "2": c1003 for 10001 and c1002 for
    // 10002. "powerable" is "0" here, unlike in add(), to leave the leader condition as the one
    // under test.
    const Json asked{{"gameid", "2"}, {"characterId", std::string(c.asker) == "10001" ? "c1003" : "c1002"},
                     {"description", "上分 "}, {"typeId", "3"}, {"forGirls", c.forGirls}, {"powerable", "0"}};
    // Must come before the team is made: the check below is about what that creation pushes, not
    // about teams that existed earlier.
    ASSERT_TRUE(call("282", asked, token(c.asker)).ok);
    const Reply made = call("265",
                            Json{{"characterId", c.character}, {"gameid", "2"}, {"typeId", "3"}, {"maxVol", "5"},
                                 {"roomName", "华东一区"}, {"description", "冲分"}},
                            token(c.leader));
    ASSERT_TRUE(made.ok) << made.errorCode();
    EXPECT_EQ(pushedTo(c.asker, made.entity.value("roomId", "")), c.pushed);
  }
}


// 夜雨 unbinds her character of game 2: its preference is no longer listed, and a new ranked team
// of that game is not pushed to her.
TEST_F(TeamPushRequestsTest, ThePreferencesOfAnUnboundCharacterGoWithIt) {
  restart(true);
  // Makes sure there is a preference to lose; without this the empty list after the unbinding
  // would prove nothing.
  ASSERT_EQ(call("276", Json::object(), token("10002")).entity.size(), 1u);
  // This request spells its key "characterid", in lower case, while the team requests use
  // "characterId".
  ASSERT_TRUE(call("119", Json{{"gameid", "2"}, {"characterid", "c1002"}}, token("10002")).ok);
  EXPECT_TRUE(call("276", Json::object(), token("10002")).entity.empty());
  // A ranked team of game "2" led by someone else, the kind her demo preference asked for, so a
  // preference still in use behind the empty list could show itself here.
  const Reply made = call("265",
                          Json{{"characterId", "c1003"}, {"gameid", "2"}, {"typeId", "3"}, {"maxVol", "5"},
                               {"roomName", "华东一区"}, {"description", "冲分"}},
                          token("10001"));
  ASSERT_TRUE(made.ok) << made.errorCode();
  for (const auto& message : servers_->keeper().kept("10002")) {
    if (message.text(serving::msg::kMsgType) != "teamHelper") continue;
    const Json payload = base::parseJson(message.text(serving::msg::kPayload), false).value_or(Json());
    // Only the new room is ruled out. A recommendation kept for an earlier team does not fail the
    // test.
    EXPECT_NE(payload["roomInfo"].value("roomId", ""), made.entity.value("roomId", ""))
        << "a team was pushed to a character she unbound";
  }
}

}  // namespace

}  // namespace team_push_requests_test
