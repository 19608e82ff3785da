// The stand-ins' teams: the team list and one team as each asker sees them, leaving, dissolving
// and going online again, with the team's chat group and the news for the members who stay.

#include <algorithm>

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/AccountBook.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamRequests.h"

namespace team_requests_test {

namespace {

using base::Json;

// Plays the captain, a member and outsiders against one server and holds the answers to the team
// requests to what each of them may see and do. SetUp puts two teams straight into the server's
// teams; the cases then send requests through call() with a token for the asker. What came of them
// is read back in three places: the team as one asker sees it, the members of the team's chat
// group, and the messages kept for a user. The asker's role comes back as teamUsershipType: "0"
// for the captain, "1" for a member, "2" for an outsider, "4" for an applicant.
class TeamRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    const Json ranked{{"constId", "3"}, {"mask", "5"}, {"type", "1"}, {"value", "排位"}};
    // 10001 becomes captain by making the team, and 10002 comes in as a plain member below. A
    // fatal failure in SetUp keeps the case's body from running, so the cases can rely on room_
    // being a real id.
    room_ = servers_->teams().createTeam("2", "10001", "c1001", "来打排位", ranked, 5, 1781488000000);
    ASSERT_FALSE(room_.empty());
    ASSERT_TRUE(servers_->teams().addMember("2", room_, "10002", "c1002"));
    // Made second but with a time 8,000,000 ms before room_'s, so a list in the order of making
    // and a list by time come out differently. 10002 leads this one, and 10001 is not in it.
    older_ = servers_->teams().createTeam("2", "10002", "c1002", "早的队伍", ranked, 5, 1781480000000);
  }

  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  // A refusal is recorded as a failure but the entity is returned all the same, since a fatal
  // assertion cannot stand in a method that returns a value. Cases that expect a refusal send
  // "266" themselves.
  Json team(const std::string& asker) {
    const Reply reply = call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(asker));
    EXPECT_TRUE(reply.ok) << reply.errorCode();
    return reply.entity;
  }

  // The chat messages kept for the user of that type.
  std::vector<serving::WireTexts> news(const std::string& user, const std::string& msgType) {
    // The keeper's order is kept, so a case can take a later message by its index. The sizes cover
    // everything kept for the user since the case began, which is why a refused request that still
    // sent news would show up as one too many.
    std::vector<serving::WireTexts> found;
    for (const auto& message : servers_->keeper().kept(user))
      if (message.text(serving::msg::kMsgType) == msgType) found.push_back(message);
    return found;
  }

  // The ids come from createTeam, where an empty one means that no team was made; the cases pass
  // them on and never write them out.
  std::string room_;
  std::string older_;
};

TEST_F(TeamRequestsTest, TheListShowsEachAskerHisRoleAndBadgeNewestFirst) {
  struct Case {
    const char* asker;
    const char* role;
    const char* rank;
  };
  // Both askers get the same two teams, and only the role and the badge depend on who asks: "0"
  // with "9" for the captain, "1" with "2" for the member.
  const Case cases[] = {{"10001", "0", "9"}, {"10002", "1", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asker);
    const Reply reply = call("264",
                             Json{{"characterId", "c"}, {"gameid", "2"}, {"preferenced", "1"},
                                  {"firstResult", "0"}, {"maxSize", "20"}},
                             token(c.asker));
    ASSERT_TRUE(reply.ok);
    // The size has to be a fatal check, because the first row is read right after it.
    ASSERT_EQ(reply.entity.size(), 2u);
    const Json& row = reply.entity[0];
    EXPECT_EQ(row["roomId"], room_) << "newest first";
    EXPECT_EQ(row["teamUsershipType"], c.role);
    EXPECT_EQ(row["myRank"], c.rank);
    EXPECT_EQ(row["memberCount"], "2");
    EXPECT_EQ(row["userMaps"].size(), 2u);
    EXPECT_EQ(row["type"]["value"], "排位");
    EXPECT_EQ(row["createTeamUser"]["userid"], "10001");
    EXPECT_EQ(row["createTeamUser"]["characterId"], "c1001");
    EXPECT_EQ(row["createTeamUser"]["nickname"], "晨风");
  }
  // firstResult counts the rows to skip: of the two rows, skipping one leaves older_ alone. The
  // list gives an empty role for a team the asker is not in, where the single team from "266"
  // gives an outsider "2".
  const Reply page = call("264", Json{{"gameid", "2"}, {"firstResult", "1"}, {"maxSize", "20"}},
                          token("10001"));
  ASSERT_EQ(page.entity.size(), 1u);
  EXPECT_EQ(page.entity[0]["roomId"], older_);
  EXPECT_EQ(page.entity[0]["teamUsershipType"], "") << "not a member";
  // Both teams belong to game 2, so game 1 lists nothing. Without a token the same request is
  // refused before any list is made.
  EXPECT_TRUE(call("264", Json{{"gameid", "1"}}, token("10001")).entity.empty());
  EXPECT_EQ(call("264", Json{{"gameid", "2"}}).errorCode(), "100001");
}

TEST_F(TeamRequestsTest, ATeamComesWithItsMembersAndItsChatGroupHasThem) {
  // Asked as 10002 because his row is the second: an answer that gave the captain's member id to
  // everyone would pass for 10001 but not for him.
  const Json mine = team("10002");
  EXPECT_EQ(mine["teamUsershipType"], "1");
  ASSERT_EQ(mine["memberList"].size(), 2u);
  EXPECT_EQ(mine["memberList"][1]["userid"], "10002");
  EXPECT_EQ(mine["myMemberId"], mine["memberList"][1]["memberId"]);
  EXPECT_EQ(mine["memberList"][1]["teamUser"]["characterId"], "c1002");
  const std::string groupId = mine["groupId"];
  // No case step fills the chat group: making the team and adding the member in SetUp did, in the
  // same order as the member rows.
  EXPECT_EQ(servers_->groups().members(groupId), (std::vector<std::string>{"10001", "10002"}));
  // An unknown room id has its own error code, 1000104, apart from the "1" that stands for a
  // request the asker may not make.
  EXPECT_EQ(call("266", Json{{"roomId", "nope"}, {"gameid", "2"}}, token("10001")).errorCode(),
            "1000104");
}

// A member's row sums his character up by the figure its owner's own list of characters shows
// beside its realm, each member by his own, not one tier for everyone.
TEST_F(TeamRequestsTest, EachMembersRowShowsTheFigureHisOwnCharacterListShows) {
  const Json seen = team("10001");
  ASSERT_EQ(seen["memberList"].size(), 2u);
  for (const Json& member : seen["memberList"]) {
    const std::string owner = member.value("userid", "");
    const std::string characterId = member["teamUser"].value("characterId", "");
    SCOPED_TRACE(owner + " " + characterId);
    // "202" takes no user id and goes by the token, so each member's list has to be asked for with
    // that member's own token.
    const Reply listed = call("202", Json::object(), token(owner));
    ASSERT_TRUE(listed.ok) << listed.errorCode();
    // This placeholder and the "(none)" used below differ on purpose. Were they the same text, a
    // character missing from the list and a row without memberInfo would compare as equal and the
    // case would pass with nothing shown.
    std::string figure = "(not listed)";
    for (const Json& character : listed.entity)
      if (GameCommon::fieldText(character, "id") == characterId) figure = GameCommon::fieldText(character, "value1");
    EXPECT_FALSE(figure.empty());
    EXPECT_EQ(member["teamUser"].value("memberInfo", "(none)"), figure);
  }
}

TEST_F(TeamRequestsTest, ALeavingMemberLeavesTheGroupAndTheOthersHearOfIt) {
  // The member id and the group id are read while 10002 is still in the team, as both are needed
  // for the request and for looking at the group afterwards.
  const Json mine = team("10002");
  const std::string groupId = mine["groupId"];
  // Leaving needs the asker's own member id, not just his token. Both refusals come before the
  // real request, so the checks further down also show that they changed nothing and told nobody.
  EXPECT_EQ(call("269", Json{{"roomId", room_}, {"gameid", "2"}, {"memberId", "wrong"}}, token("10002"))
                .errorCode(),
            "1");
  EXPECT_EQ(call("269", Json{{"roomId", room_}, {"gameid", "2"}, {"memberId", team("10001")["myMemberId"]}},
                 token("10001"))
                .errorCode(),
            "1")
      << "the captain dissolves instead";

  // The same request with the id "266" gave 10002 as myMemberId goes through. Team and chat group
  // must then agree: one member is counted, and only 10001 is left in the group.
  const Reply quit =
      call("269", Json{{"roomId", room_}, {"gameid", "2"}, {"memberId", mine["myMemberId"]}}, token("10002"));
  ASSERT_TRUE(quit.ok);
  EXPECT_EQ(servers_->groups().members(groupId), std::vector<std::string>{"10001"});
  EXPECT_EQ(team("10001")["memberCount"], "1");
  // The captain who stays hears of it, and so does the one who left: the same change, about him.
  for (const char* user : {"10001", "10002"}) {
    SCOPED_TRACE(user);
    const auto told = news(user, "teamMemberChange");
    // Exactly one, so neither of the two refused requests above sent anything.
    ASSERT_EQ(told.size(), 1u);
    const Json payload = base::parseJson(told[0].text(serving::msg::kPayload)).value_or(Json());
    EXPECT_EQ(payload["type"], "teamQuitType");
    EXPECT_EQ(payload["userid"], "10002");
    EXPECT_EQ(payload["groupId"], groupId);
    EXPECT_EQ(payload["gameid"], "2");
  }
}

TEST_F(TeamRequestsTest, OnlyTheCaptainDissolvesAndTheMembersHearOfIt) {
  // Read before the team is dissolved, since "266" no longer answers for it afterwards while the
  // group still has to be looked at.
  const std::string groupId = team("10001")["groupId"];
  // A member may neither dissolve the team nor put it online again. The captain's own requests
  // follow on the same team, which shows that the refused "270" left it standing.
  EXPECT_EQ(call("270", Json{{"roomId", room_}, {"gameid", "2"}}, token("10002")).errorCode(), "1");
  EXPECT_EQ(call("274", Json{{"roomId", room_}, {"description", ""}, {"gameid", "2"}}, token("10002"))
                .errorCode(),
            "1");
  ASSERT_TRUE(call("274", Json{{"roomId", room_}, {"description", ""}, {"gameid", "2"}}, token("10001")).ok);
  // createDate is a number written as text, in the same milliseconds that SetUp passed in, so it
  // has to be converted: as texts the two would be compared character by character.
  EXPECT_GT(std::stoll(team("10001")["createDate"].get<std::string>()), 1781488000000LL)
      << "online again from now";
  EXPECT_EQ(team("10001")["description"], "来打排位") << "an empty description changes nothing";

  ASSERT_TRUE(call("270", Json{{"roomId", room_}, {"gameid", "2"}}, token("10001")).ok);
  // Once dissolved the room is unknown even to its former captain. Dissolving it a second time
  // gives 1000104 as well and not "1", so the room is looked up before the captain's right is
  // judged.
  EXPECT_EQ(call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token("10001")).errorCode(), "1000104");
  EXPECT_EQ(call("270", Json{{"roomId", room_}, {"gameid", "2"}}, token("10001")).errorCode(), "1000104");
  EXPECT_TRUE(servers_->groups().members(groupId).empty());
  const auto told = news("10002", "disbandTeam");
  ASSERT_EQ(told.size(), 1u);
  const Json payload = base::parseJson(told[0].text(serving::msg::kPayload)).value_or(Json());
  EXPECT_EQ(payload["groupId"], groupId);
  // The message carries the role of the one who receives it, here a member's.
  EXPECT_EQ(payload["teamUsershipType"], "1");
}

TEST_F(TeamRequestsTest, TheDemoWorldHasTeamsOfBothGamesOnce) {
  // The restart brings in the demo teams, which SetUp's server did not have: the first case finds
  // only its own two teams in game 2 and none in game 1.
  restart(true);
  const Reply first = call("264", Json{{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}}, token("10001"));
  ASSERT_TRUE(first.ok);
  const auto led = std::count_if(first.entity.begin(), first.entity.end(),
                                 [](const Json& row) { return row["teamUsershipType"] == "0"; });
  EXPECT_EQ(led, 1) << "13800000001 leads one game-1 team";
  const Reply second = call("264", Json{{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "20"}}, token("10002"));
  // Besides the two teams this case made.
  const auto joined = std::count_if(second.entity.begin(), second.entity.end(), [&](const Json& row) {
    // 10002 is a plain member of room_, so wherever it is listed it would count here too and make
    // two. He leads older_, which the role alone already rules out.
    return row["teamUsershipType"] == "1" && row["roomId"] != room_ && row["roomId"] != older_;
  });
  EXPECT_EQ(joined, 1) << "13800000002 is in a game-2 team";
  const size_t teams = second.entity.size();
  // 北辰's game-1 team holds a reserved place.
  const auto claimsOfDemoTeam = [&] {
    const Reply list = call("264", Json{{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}}, token("10001"));
    for (const auto& row : list.entity) {
      if (row["createTeamUser"]["userid"] != "10003") continue;
      return call("266", Json{{"roomId", row["roomId"]}, {"gameid", "1"}}, token("10001")).entity["claimedList"];
    }
    // Without such a team the answer is a null value, whose size is 0, so the checks for one place
    // fail and do not pass by accident.
    return Json();
  };
  ASSERT_EQ(claimsOfDemoTeam().size(), 1u);
  // A second start with the demo world must not add its teams or its reserved place again: both
  // counts have to stay what they were after the first.
  restart(true);
  EXPECT_EQ(call("264", Json{{"gameid", "2"}, {"maxSize", "20"}}, token("10002")).entity.size(), teams);
  EXPECT_EQ(claimsOfDemoTeam().size(), 1u);
}

TEST_F(TeamRequestsTest, AnOutsiderJoinsWithHisCharacterAndTheMembersHearOfIt) {
  const std::string groupId = team("10001")["groupId"];
  const auto third = servers_->accounts().create("13800000099", "86", "密码123", Json{{"nickname", "丙"}});
  ASSERT_TRUE(third);
  const std::string outsider = third->userId;
  // Asked before joining, for the outsider's view: role "2", no application of his own, and lists
  // that are there even when they have nothing in them.
  const Json before = call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(outsider)).entity;
  EXPECT_EQ(before["teamUsershipType"], "2");
  EXPECT_EQ(before["requested"], "0");
  EXPECT_TRUE(before["requestList"].empty());
  EXPECT_TRUE(before["claimedList"].is_array());

  // This team takes joiners in at once, so the answer is already the team as its new member sees
  // it: role "1" and three members counted.
  const Reply joined =
      call("267", Json{{"roomId", room_}, {"characterId", "c99"}, {"gameid", "2"}}, token(outsider));
  ASSERT_TRUE(joined.ok) << joined.errorCode();
  EXPECT_EQ(joined.entity["teamUsershipType"], "1");
  EXPECT_EQ(joined.entity["groupId"], groupId);
  EXPECT_EQ(joined.entity["memberCount"], "3");
  EXPECT_EQ(servers_->groups().members(groupId),
            (std::vector<std::string>{"10001", "10002", outsider}));
  // Every member hears of it, the one who joined too.
  for (const std::string& member : {std::string("10001"), std::string("10002"), outsider}) {
    const auto told = news(member, "teamMemberChange");
    ASSERT_EQ(told.size(), 1u) << member;
    const Json payload = base::parseJson(told[0].text(serving::msg::kPayload)).value_or(Json());
    EXPECT_EQ(payload["type"], "teamAddType");
    EXPECT_EQ(payload["teamUser"]["userid"], outsider);
  }
  // Joining twice is refused with "1", so the same user cannot take up two places.
  EXPECT_EQ(call("267", Json{{"roomId", room_}, {"characterId", "c99"}, {"gameid", "2"}}, token(outsider))
                .errorCode(),
            "1");

  // The captain removes him again: the group and every member hear of it.
  const std::string memberId = joined.entity["memberId"];
  // Only the captain may remove someone: the same member id is refused for 10002 and accepted for
  // 10001.
  EXPECT_EQ(call("268", Json{{"gameid", "2"}, {"roomId", room_}, {"memberId", memberId}}, token("10002"))
                .errorCode(),
            "1");
  ASSERT_TRUE(call("268", Json{{"gameid", "2"}, {"roomId", room_}, {"memberId", memberId}}, token("10001")).ok);
  EXPECT_EQ(servers_->groups().members(groupId), (std::vector<std::string>{"10001", "10002"}));
  // The one removed is told as well. His first message is the join and the second the removal, and
  // the size is made certain before index 1 is read.
  ASSERT_EQ(news(outsider, "teamMemberChange").size(), 2u);
  EXPECT_EQ(base::parseJson(news(outsider, "teamMemberChange")[1].text(serving::msg::kPayload))
                .value_or(Json())["type"],
            "teamKickType");
}

TEST_F(TeamRequestsTest, ApplicationsAreListedRefusedWithdrawnAndAgreedTo) {
  const auto made = servers_->accounts().create("13800000098", "86", "密码123", Json{{"nickname", "丁"}});
  ASSERT_TRUE(made);
  const std::string applicant = made->userId;
  // Applies straight through the server's teams, because "267" on this team would take him in
  // without an application.
  ASSERT_TRUE(servers_->teams().apply("2", room_, applicant, "c98"));
  const Json asApplicant = call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(applicant)).entity;
  EXPECT_EQ(asApplicant["teamUsershipType"], "4");
  EXPECT_EQ(asApplicant["requested"], "1");
  const Json asCaptain = team("10001");
  ASSERT_EQ(asCaptain["requestList"].size(), 1u);
  EXPECT_EQ(asCaptain["requestList"][0]["userid"], applicant);
  // The captain is told of it, in his team's chat, with the applicant and his character; the
  // members are not.
  const auto told = news("10001", "requestJoinTeam");
  ASSERT_EQ(told.size(), 1u);
  const Json application = base::parseJson(told[0].text(serving::msg::kPayload)).value_or(Json());
  EXPECT_EQ(application["groupId"], asCaptain["groupId"]);
  EXPECT_EQ(application["userid"], applicant);
  EXPECT_EQ(application["nickname"], "丁");
  EXPECT_EQ(application["characterId"], "c98");
  EXPECT_EQ(application["roomId"], room_);
  EXPECT_EQ(application["gameid"], "2");
  EXPECT_TRUE(news("10002", "requestJoinTeam").empty());

  // A member may not refuse; the applicant withdraws; the captain refuses a new one.
  const Json params{{"gameid", "2"}, {"userid", applicant}, {"roomId", room_}};
  // "273" drops a pending application. The applicant may send it for himself, but another member
  // may not, and with nothing pending even the applicant gets "1".
  EXPECT_EQ(call("273", params, token("10002")).errorCode(), "1");
  ASSERT_TRUE(call("273", params, token(applicant)).ok);
  EXPECT_TRUE(team("10001")["requestList"].empty());
  EXPECT_EQ(call("273", params, token(applicant)).errorCode(), "1") << "nothing pending";
  // Withdrawing takes him from "4" back to "2", the same as someone who never applied.
  EXPECT_EQ(call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(applicant)).entity["teamUsershipType"], "2");

  // Applying again after a withdrawal is allowed. "288" takes the same three parameters as "273"
  // but agrees to the application, which is the captain's right alone.
  ASSERT_TRUE(servers_->teams().apply("2", room_, applicant, "c98"));
  EXPECT_EQ(call("288", params, token("10002")).errorCode(), "1");
  ASSERT_TRUE(call("288", params, token("10001")).ok);
  const Json after = team("10001");
  // Agreeing does both halves: the applicant becomes the third member and his application leaves
  // the list.
  EXPECT_EQ(after["memberCount"], "3");
  EXPECT_TRUE(after["requestList"].empty());
  EXPECT_EQ(call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(applicant)).entity["teamUsershipType"], "1");
  // The members hear of the join, the captain who agreed to it too.
  for (const char* member : {"10001", "10002"}) EXPECT_EQ(news(member, "teamMemberChange").size(), 1u) << member;
}

// A team whose captain takes joiners in himself: the join is an application he is told of, the
// joiner is told it went to him, and the captain's agreement reaches the joiner.
TEST_F(TeamRequestsTest, AJoinOfATeamThatAsksItsCaptainIsAnApplicationHeAnswers) {
  // Changes only how "267" ends for this team. The return value tells whether the room was found.
  ASSERT_TRUE(servers_->teams().askApproval("2", room_));
  EXPECT_FALSE(servers_->teams().askApproval("2", "nope"));
  const auto made = servers_->accounts().create("13800000095", "86", "密码123", Json{{"nickname", "己"}});
  ASSERT_TRUE(made);
  const std::string joiner = made->userId;
  const Json join{{"roomId", room_}, {"characterId", "c95"}, {"gameid", "2"}};

  const Reply asked = call("267", join, token(joiner));
  // The answer is an error although the application has been kept. The failMessage is what tells
  // the joiner so, and the group, his role "4" and the captain's requestList confirm it.
  EXPECT_FALSE(asked.ok) << "taken in at once";
  EXPECT_EQ(asked.errorCode(), "1000124");
  EXPECT_EQ(asked.error.value("failMessage", ""), "申请已发送，请等待队长同意");
  const std::string groupId = team("10001")["groupId"];
  EXPECT_EQ(servers_->groups().members(groupId), (std::vector<std::string>{"10001", "10002"}));
  const Json asJoiner = call("266", Json{{"roomId", room_}, {"gameid", "2"}}, token(joiner)).entity;
  EXPECT_EQ(asJoiner["teamUsershipType"], "4");
  ASSERT_EQ(team("10001")["requestList"].size(), 1u);
  const auto told = news("10001", "requestJoinTeam");
  ASSERT_EQ(told.size(), 1u) << "the captain is not told of the application";
  EXPECT_EQ(base::parseJson(told[0].text(serving::msg::kPayload)).value_or(Json())["userid"], joiner);
  // A repeated join while one is pending gets "1" instead of 1000124 and does not tell the captain
  // a second time.
  EXPECT_EQ(call("267", join, token(joiner)).errorCode(), "1") << "an application waits already";
  EXPECT_EQ(news("10001", "requestJoinTeam").size(), 1u);

  ASSERT_TRUE(call("288", Json{{"gameid", "2"}, {"userid", joiner}, {"roomId", room_}}, token("10001")).ok);
  EXPECT_EQ(servers_->groups().members(groupId), (std::vector<std::string>{"10001", "10002", joiner}));
  const auto answer = news(joiner, "teamMemberChange");
  // One message only: the application itself sent the joiner no teamMemberChange, so this one
  // comes from the captain's agreement.
  ASSERT_EQ(answer.size(), 1u) << "the joiner hears nothing of the agreement";
  const Json payload = base::parseJson(answer[0].text(serving::msg::kPayload)).value_or(Json());
  EXPECT_EQ(payload["type"], "teamAddType");
  EXPECT_EQ(payload["teamUser"]["userid"], joiner);
}

// The new member's card is a text of the room's after what was said in it: its id carries the
// room's next serial number, as the members' own texts do (the program places a group text by it).
TEST_F(TeamRequestsTest, TheNewMembersCardFollowsWhatWasSaidInTheRoom) {
  const std::string groupId = team("10001")["groupId"];
  // Something has to be said first. The line takes serial number 1, so the card must get 2; in a
  // silent room a card that always carried 1 would look right.
  ASSERT_TRUE(servers_->chat().keepGroupLine("10002", groupId, "来了"));
  const auto made = servers_->accounts().create("13800000094", "86", "密码123", Json{{"nickname", "庚"}});
  ASSERT_TRUE(made);
  ASSERT_TRUE(servers_->teams().apply("2", room_, made->userId, "c94"));
  ASSERT_TRUE(call("288", Json{{"gameid", "2"}, {"userid", made->userId}, {"roomId", room_}}, token("10001")).ok);
  std::vector<serving::WireTexts> cards;
  // The line said by 10002 is a groupchat text too, so the type inside the payload is what picks
  // out the card.
  for (const auto& text : news("10001", "groupchat"))
    if (GameCommon::fieldText(base::parseJson(text.text(serving::msg::kPayload)).value_or(Json()), "type") == "passRequest")
      cards.push_back(text);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].text(serving::msg::kMsgId), "group_" + groupId + "_2");
  EXPECT_EQ(cards[0].text(serving::msg::kSerialNum), "2");
}

TEST_F(TeamRequestsTest, AFullTeamRefusesAJoinAndLabelsComeByGameAndType) {
  const Json ranked{{"constId", "3"}, {"mask", "5"}, {"type", "1"}, {"value", "排位"}};
  // With a size of 1 the captain alone fills the team, so the first joiner is already refused. The
  // error code is the one a join waiting for approval gets too, so the code alone does not tell
  // the two apart.
  const std::string small = servers_->teams().createTeam("1", "10002", "c1002", "两人队", ranked, 1, 1781488000000);
  EXPECT_EQ(call("267", Json{{"roomId", small}, {"characterId", "c1001"}, {"gameid", "1"}}, token("10001"))
                .errorCode(),
            "1000124");
  const Reply labels = call("279", Json{{"gameid", "2"}, {"characterId", "c1"}, {"typeId", "7"}}, token("10001"));
  ASSERT_TRUE(labels.ok);
  ASSERT_FALSE(labels.entity.empty());
  EXPECT_EQ(labels.entity[0]["value"], "上分");
}

TEST_F(TeamRequestsTest, ReservedPlacesAreListedAndOnlyTheCaptainGivesThemUp) {
  // Two places, so that giving one up can be seen to leave the other. They are listed in the order
  // they were claimed.
  ASSERT_TRUE(servers_->teams().claimPlace("2", room_, "10003", "c1005"));
  ASSERT_TRUE(servers_->teams().claimPlace("2", room_, "10004", "c1006"));
  EXPECT_FALSE(servers_->teams().claimPlace("2", "nope", "10004", "c1006"));
  const Json seen = team("10002");
  ASSERT_EQ(seen["claimedList"].size(), 2u);
  const Json& place = seen["claimedList"][0];
  EXPECT_EQ(place["userid"], "10003");
  EXPECT_EQ(place["roomId"], room_);
  EXPECT_EQ(place["gameid"], "2");
  EXPECT_EQ(place.value("characterId", ""), "c1005");
  EXPECT_EQ(place.value("teamUsershipType", ""), "1") << "no captain mark on a reserved place";
  EXPECT_EQ(seen["memberCount"], "2") << "a reserved place is no member";
  // A reserved place has a memberId of its own though its holder is no member. It has to be
  // unique, as it alone says which place is given up.
  const std::string placeId = place["memberId"];
  EXPECT_NE(placeId, seen["claimedList"][1]["memberId"]);

  const Json params{{"gameid", "2"}, {"roomId", room_}, {"memberId", placeId}};
  EXPECT_EQ(call("268", params, token("10002")).errorCode(), "1");
  // The request that removes a member also gives up a reserved place, by the id it is sent. Here
  // the claimed places go from two to one while both members stay.
  ASSERT_TRUE(call("268", params, token("10001")).ok);
  const Json after = team("10001");
  ASSERT_EQ(after["claimedList"].size(), 1u);
  EXPECT_EQ(after["claimedList"][0]["userid"], "10004");
  EXPECT_EQ(after["memberList"].size(), 2u);
  EXPECT_EQ(call("268", params, token("10001")).errorCode(), "1") << "given up already";
  // Giving up a place changes no membership, so its holder gets no news of it.
  EXPECT_TRUE(news("10003", "teamMemberChange").empty());
}

TEST_F(TeamRequestsTest, ANewDescriptionIsSeenByEveryUser) {
  ASSERT_TRUE(call("274", Json{{"roomId", room_}, {"description", "今晚九点开黑"}, {"gameid", "2"}}, token("10001")).ok);
  // 10003 is not in the team at all, yet sees the new text both in the single team and in the
  // list, where room_ comes first as the newest.
  for (const char* asker : {"10001", "10002", "10003"}) EXPECT_EQ(team(asker)["description"], "今晚九点开黑") << asker;
  const Reply list = call("264", Json{{"gameid", "2"}, {"firstResult", "0"}, {"maxSize", "20"}}, token("10003"));
  ASSERT_FALSE(list.entity.empty());
  EXPECT_EQ(list.entity[0]["description"], "今晚九点开黑");
}

}  // namespace

}  // namespace team_requests_test
