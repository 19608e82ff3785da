// Creating teams on the stand-ins: the team types of the games with teams, a new team led by the
// asker (listed and answered like the others, its chat room a group of the chat server) with the
// refusals of what the app never sends, and posting a team to the asker's groups.

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/GroupBook.h"
#include "serving/TeamCreateRequests.h"

namespace team_create_requests_test {

namespace {

using base::Json;

class TeamCreateRequestsTest : public test::StandInTest {
 protected:
  // Issues a session straight from the account book, so no password sign-in is needed. A call made
  // without this argument is the unsigned case, answered with "100001".
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // The create request of user 10001 with his character c1001 of game "1".
  static Json create(Json changes = Json::object()) {
    Json params{{"characterId", "c1001"}, {"gameid", "1"},        {"typeId", "3"},
                {"maxVol", "5"},          {"roomName", "艾欧-晨风"}, {"description", "周末上分来人"}};
    // Replaces or adds keys but can't remove one, so an absent value is tested as an empty string,
    // as with {"maxVol", ""}.
    for (const auto& [key, value] : changes.items()) params[key] = value;
    return params;
  }
};

TEST_F(TeamCreateRequestsTest, TheGamesWithTeamsHaveTheirTypes) {
  for (const char* game : {"1", "2"}) {
    SCOPED_TRACE(game);
    const Reply reply = call("277", Json{{"gameid", game}}, token("10001"));
    ASSERT_TRUE(reply.ok);
    ASSERT_GE(reply.entity.size(), 2u);
    EXPECT_EQ(reply.entity[0]["value"], "排位");
    for (const auto& type : reply.entity) {
      EXPECT_FALSE(type.value("constId", "").empty());
      EXPECT_NE(type.value("value", ""), "全部");  // the app adds it itself
    }
  }
  // A game without teams gives an empty list here; the check does not look at whether the reply is
  // ok.
  EXPECT_TRUE(call("277", Json{{"gameid", "9"}}, token("10001")).entity.empty());
  EXPECT_EQ(call("277", Json{{"gameid", "1"}}).errorCode(), "100001");
}

TEST_F(TeamCreateRequestsTest, ANewTeamIsLedByTheAskerAndListedWithItsChatRoom) {
  const Reply made = call("265", create(), token("10001"));
  ASSERT_TRUE(made.ok) << made.errorCode();
  const Json& team = made.entity;
  const std::string roomId = team.value("roomId", "");
  const std::string groupId = team.value("groupId", "");
  ASSERT_FALSE(roomId.empty());
  EXPECT_EQ(team["teamUsershipType"], "0");
  EXPECT_EQ(team["description"], "周末上分来人");
  EXPECT_EQ(team["maxVol"], "5");
  EXPECT_EQ(team["type"]["value"], "排位");
  EXPECT_EQ(team["createTeamUser"]["userid"], "10001");
  EXPECT_FALSE(team.value("myMemberId", "").empty());
  // The group's member list is compared whole: the asker is in the chat room from the start, and
  // nobody else is.
  EXPECT_EQ(servers_->groups().members(groupId), std::vector<std::string>{"10001"});

  // Asked by 10002, who is not in the team, so the listing is shown to reach users other than the
  // leader.
  const Reply list = call("264", Json{{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}},
                          token("10002"));
  ASSERT_TRUE(list.ok);
  ASSERT_FALSE(list.entity.empty());
  EXPECT_EQ(list.entity[0]["roomId"], roomId);
  const Reply info = call("266", Json{{"roomId", roomId}, {"gameid", "1"}}, token("10001"));
  ASSERT_TRUE(info.ok);
  // The member id must be the same in both replies, since it identifies the asker's place in the
  // team.
  EXPECT_EQ(info.entity["myMemberId"], team["myMemberId"]);
}

TEST_F(TeamCreateRequestsTest, WhatTheAppNeverSendsIsRefused) {
  const struct {
    const char* name;
    Json changes;
  } cases[] = {
      {"another's character", Json{{"characterId", "c1002"}, {"gameid", "2"}}},
      {"a character of another game", Json{{"gameid", "2"}}},
      {"an unknown type", Json{{"typeId", "99"}}},
      {"no declaration", Json{{"description", ""}}},
      {"no size", Json{{"maxVol", ""}}},
      {"a team of one", Json{{"maxVol", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "Another's character" also changes the game to "2", the game of c1002, so that only the
    // ownership is wrong.
    EXPECT_EQ(call("265", create(c.changes), token("10001")).errorCode(), "1");
  }
  EXPECT_EQ(call("265", create()).errorCode(), "100001");
  // No refused request may leave a team behind in game "1". This relies on the fixture starting
  // without teams there.
  EXPECT_TRUE(call("264", Json{{"gameid", "1"}}, token("10001")).entity.empty());
}

TEST_F(TeamCreateRequestsTest, ATeamIsPostedOnlyToGroupsOfItsMember) {
  const Reply made = call("265", create(), token("10001"));
  ASSERT_TRUE(made.ok);
  const std::string roomId = made.entity["roomId"];
  // User 10001 belongs to 501 only and 10002 to both groups, which lets the refusals below tell a
  // wrong group from a wrong team member.
  servers_->groups().save("501", "周末群", "10001", Json::object());
  servers_->groups().setMembers("501", {"10001", "10002"});
  servers_->groups().save("502", "别人的群", "10002", Json::object());
  servers_->groups().setMembers("502", {"10002"});

  EXPECT_TRUE(call("287", Json{{"gameid", "1"}, {"roomId", roomId}, {"groupIds", "501"}}, token("10001")).ok);
  // A trailing comma in the id list is accepted, so the empty piece after it must not count as an
  // unknown group.
  EXPECT_TRUE(call("287", Json{{"gameid", "1"}, {"roomId", roomId}, {"groupIds", "501,"}}, token("10001")).ok);
  // One group the asker is not in refuses the request, even though 501 alone was accepted.
  EXPECT_EQ(call("287", Json{{"gameid", "1"}, {"roomId", roomId}, {"groupIds", "501,502"}}, token("10001"))
                .errorCode(),
            "1");
  // 10002 is a member of 502, so the group is fine and only the missing team membership can refuse
  // this.
  EXPECT_EQ(call("287", Json{{"gameid", "1"}, {"roomId", roomId}, {"groupIds", "502"}}, token("10002"))
                .errorCode(),
            "1")
      << "not in the team";
  EXPECT_EQ(call("287", Json{{"gameid", "1"}, {"roomId", "nope"}, {"groupIds", "501"}}, token("10001"))
                .errorCode(),
            "1000104");
}

}  // namespace

}  // namespace team_create_requests_test
