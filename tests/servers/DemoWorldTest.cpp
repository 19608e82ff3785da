// The first start of a state folder makes the demo world: both demo users with a character in
// each game and A's standing, further users with pictures, a group both are in, and a first
// message to each from their friend 北辰 and the server's news of one of their characters, kept
// for its recipient, and A's notice of B's application to A's team; a later start leaves it as
// it is.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "support/RawChatClient.h"
#include "support/TestEnvironment.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace demo_world_test {

namespace {

using base::Json;

class DemoWorldTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(true);
  }
};

TEST_F(DemoWorldTest, TheFirstStartMakesTheWorldOnceAndTheDemoUsersCanStartTalking) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "second start");
    const std::string token = servers_->accounts().issueToken("10001");
    // Each demo user has a character in both games; A is at level 5 with fans.
    for (const std::string user : {"10001", "10002"}) {
      const Reply record = call("201", {{"userid", user}}, token);
      ASSERT_TRUE(record.ok);
      std::vector<std::string> games;
      for (const auto& character : record.entity["characters"])
        games.push_back(GameCommon::fieldText(character, "gameid"));
      std::sort(games.begin(), games.end());
      EXPECT_EQ(games, (std::vector<std::string>{"1", "2"})) << user;
      // Their pictures are in the cloud storage.
      const std::string picture = GameCommon::fieldText(record.entity["user"], "img");
      EXPECT_TRUE(servers_->cloud().file(picture)) << picture;
    }
    const Reply a = call("201", {{"userid", "10001"}}, token);
    EXPECT_EQ(a.entity["level"], "5");
    EXPECT_GE(std::stoi(GameCommon::fieldText(a.entity, "fansnum")), 10);
    // Further users with characters and signatures, nobody signs in as them.
    const Reply other = call("201", {{"userid", "10003"}}, token);
    ASSERT_TRUE(other.ok);
    EXPECT_FALSE(GameCommon::fieldText(other.entity["user"], "signature").empty());
    EXPECT_FALSE(other.entity["characters"].empty());
    EXPECT_FALSE(call("200", {{"username", "13800000003"}, {"password", ""}, {"areaCode", "+86"}}).ok);

    // One group with both demo users in it.
    const auto members = servers_->groups().members("500");
    EXPECT_NE(std::find(members.begin(), members.end(), "10001"), members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), "10002"), members.end());
    EXPECT_EQ(servers_->groups().find("500").value_or(Json())["groupName"], "周末开黑群");

    // A first message from 北辰 to each, the group's first one, a stranger's greeting and a
    // character's news, kept once; then for 夜雨 what 青柠 said in their team's chat, and for 晨风,
    // a captain, 夜雨's application to his team; last each hears of the two things done to his
    // channel posts.
    for (const auto& [user, from] : std::vector<std::pair<std::string, std::string>>{
             {"10001", "10003@chat.zorvi"}, {"10002", "10003@chat.zorvi"}}) {
      SCOPED_TRACE(user);
      const auto kept = servers_->keeper().kept(user);
      ASSERT_EQ(kept.size(), 7u);
      for (size_t i = kept.size() - 2; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].text(serving::msg::kMsgType), "ravezivodAboutMe") << i;
      // 夜雨 finds what 青柠 said in their team's room.
      if (user == "10002") {
        const auto& line = kept[4];
        EXPECT_EQ(line.text(serving::msg::kMsgType), "groupchat");
        EXPECT_NE(line.text(serving::msg::kGroupId), "500") << "not a team's room";
        const auto said = base::parseJson(line.text(serving::msg::kBody), false);
        ASSERT_TRUE(said && said->is_object());
        EXPECT_EQ(GameCommon::fieldText(*said, "userNickName"), "青柠");
        EXPECT_EQ(GameCommon::fieldText(*said, "content"), "九点准时开，到点我拉你们进房间");
        // Marked as a member's line in his team's room is: the room's game and id.
        const auto room = base::parseJson(line.text(serving::msg::kPayload), false);
        ASSERT_TRUE(room && room->is_object()) << line.text(serving::msg::kPayload);
        EXPECT_EQ(GameCommon::fieldText(*room, "team"), "teamchat");
        EXPECT_EQ(GameCommon::fieldText(*room, "gameid"), "2");
        EXPECT_FALSE(GameCommon::fieldText(*room, "roomId").empty());
      }
      if (user == "10001") {
        EXPECT_EQ(kept[4].text(serving::msg::kMsgType), "requestJoinTeam");
        const auto application = base::parseJson(kept[4].text(serving::msg::kPayload), false);
        ASSERT_TRUE(application && application->is_object());
        EXPECT_EQ((*application)["userid"], "10002");
        EXPECT_FALSE(GameCommon::fieldText(*application, "groupId").empty());
      }
      EXPECT_EQ(kept[0].text(serving::msg::kFrom), from);
      EXPECT_EQ(kept[0].text(serving::msg::kMsgType), "normalchat");
      EXPECT_FALSE(kept[0].text(serving::msg::kBody).empty());
      EXPECT_EQ(kept[1].text(serving::msg::kMsgType), "groupchat");
      EXPECT_EQ(kept[1].text(serving::msg::kGroupId), "500");
      EXPECT_EQ(kept[1].text(serving::msg::kMsgId), "group_500_1");
      const auto body = base::parseJson(kept[1].text(serving::msg::kBody), false);
      ASSERT_TRUE(body && body->is_object());
      EXPECT_EQ((*body)["userNickName"], "北辰");
      EXPECT_FALSE(GameCommon::fieldText(*body, "content").empty());
      // A greeting from a player he does not know, whose id is longer than any friend's.
      EXPECT_EQ(kept[2].text(serving::msg::kFrom), "100007@chat.zorvi");
      EXPECT_EQ(kept[2].text(serving::msg::kMsgType), "normalchat");
      EXPECT_TRUE(servers_->accounts().findByUserId("100007"));
      // The server's news of one of his characters: the news as JSON text, its heading in the payload.
      EXPECT_EQ(kept[3].text(serving::msg::kFrom), "10000@chat.zorvi");
      EXPECT_EQ(kept[3].text(serving::msg::kMsgType), "character");
      const auto news = base::parseJson(kept[3].text(serving::msg::kBody), false);
      ASSERT_TRUE(news && news->is_object());
      EXPECT_FALSE(GameCommon::fieldText(*news, "msg").empty());
      EXPECT_FALSE(GameCommon::fieldText(*news, "gameid").empty());
      const auto heading = base::parseJson(kept[3].text(serving::msg::kPayload), false);
      ASSERT_TRUE(heading && heading->is_object());
      EXPECT_FALSE(GameCommon::fieldText(*heading, "title").empty());
    }
    restart(true);
  }
  // B signs in and gets 北辰's first message; B's answer reaches A through the group too.
  test::RawChatClient b(servers_->chat().port());
  const auto answer = b.signIn("10002", servers_->accounts().issueToken("10002"));
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 0);
  ASSERT_EQ(answer->msg.size(), 7u);
  EXPECT_EQ(answer->msg[0].from, "10003@chat.zorvi");
  // 青柠's line in their team's room comes with the rest.
  EXPECT_EQ(answer->msg[4].from, "10004@chat.zorvi");
  EXPECT_NE(answer->msg[4].body.find("九点准时开，到点我拉你们进房间"), std::string::npos) << answer->msg[4].body;
  ChatMsg reply;
  reply.msgId = "b-first";
  reply.from = "10002@chat.zorvi";
  reply.toUser = "500@group.chat.zorvi";
  reply.msgType = "groupchat";
  reply.msgTime = "1781488800000";
  reply.body = "来了";
  // Right after his first sign-in the team assistant brings him a recommended team ...
  const auto recommended = b.nextMsg();
  ASSERT_TRUE(recommended);
  EXPECT_EQ(recommended->msgType, "teamHelper");
  // ... and the players he might follow.
  const auto players = b.nextMsg();
  ASSERT_TRUE(players);
  EXPECT_EQ(players->msgType, "recommendfriend");
  // ... and the day's news of his games, the newest article of each.
  for (int game = 0; game < 2; ++game) {
    const auto news = b.nextMsg();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->msgType, "dailynews");
    const auto item = base::parseJson(news->payload.value_or(""), false);
    ASSERT_TRUE(item && item->is_object());
    EXPECT_EQ(GameCommon::fieldText(*item, "editorNote"), news->body);
    EXPECT_FALSE(GameCommon::fieldText(*item, "gameid").empty());
  }
  b.send(encodeChatFrame(reply));
  const auto receipt = b.nextMsg();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->serverId.value_or(""), "group_500_2");
}

// A demo world made days ago still brings each of a user's games its day's news at his first
// sign-in: the game's account writes the day's article when none came out in the last day.
TEST_F(DemoWorldTest, AWorldDaysOldBringsEachGameItsDaysNewsAtSignIn) {
  test::clock().setNow(base::now() + 3 * 86400.0);
  const int64_t signedIn = base::nowMs();
  test::RawChatClient b(servers_->chat().port());
  b.setReadLimit(std::chrono::seconds(10));
  const auto answer = b.signIn("10002", servers_->accounts().issueToken("10002"));
  ASSERT_TRUE(answer && answer->status == 0);
  std::vector<std::string> games;
  for (int i = 0; i < 8 && games.size() < 2; ++i) {
    const auto next = b.nextMsg();
    if (!next) break;
    if (next->msgType != "dailynews") continue;
    const auto item = base::parseJson(next->payload.value_or(""), false);
    ASSERT_TRUE(item && item->is_object());
    EXPECT_GE(std::stoll(GameCommon::fieldText(*item, "time")), signedIn - 86400000) << "an article of the day";
    EXPECT_FALSE(next->body.empty());
    games.push_back(GameCommon::fieldText(*item, "gameid"));
  }
  std::sort(games.begin(), games.end());
  EXPECT_EQ(games, (std::vector<std::string>{"1", "2"}));
}

// A one-to-one message is kept for its recipient only: its sender never gets a copy of it. So the
// demo world writes none in the name of an account a person signs in with, or he would find the
// other side of a conversation without his own first line.
TEST_F(DemoWorldTest, NoSeededOneToOneMessageIsSentByAnAccountOneSignsInWith) {
  std::vector<std::string> signInUsers;
  for (const std::string phone : {"13800000001", "13800000002"}) {
    const auto account = servers_->accounts().findByPhone(phone);
    ASSERT_TRUE(account.has_value()) << phone;
    signInUsers.push_back(account->userId + "@chat.zorvi");
  }
  int seeded = 0;
  for (const auto& account : servers_->accounts().all()) {
    for (const auto& message : servers_->keeper().kept(account.userId)) {
      if (message.text(serving::msg::kMsgType) != "normalchat") continue;
      ++seeded;
      const std::string from = message.text(serving::msg::kFrom);
      EXPECT_EQ(std::find(signInUsers.begin(), signInUsers.end(), from), signInUsers.end())
          << account.userId << " keeps a first message from " << from;
    }
  }
  // The demo users still each find a conversation in their messages tab.
  EXPECT_GE(seeded, 2);
}

// The demo users and their friends keep birthdays, and their pages tell the age counted from it
// today (a page without an age shows a bare gender sign).
TEST_F(DemoWorldTest, TheDemoUsersKeepBirthdaysAndTheirPagesTellTheAgeOfThem) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::time_point(milliseconds(base::nowMs())))};
  const std::string token = servers_->accounts().issueToken("10001");
  for (const std::string userId : {"10001", "10002", "10003", "10004", "10005", "10006"}) {
    SCOPED_TRACE(userId);
    const Reply page = call("201", {{"userid", userId}}, token);
    ASSERT_TRUE(page.ok) << page.error;
    const Json& user = page.entity["user"];
    const std::string birthdate = GameCommon::fieldText(user, "birthdate");
    ASSERT_EQ(birthdate.size(), 8u) << "kept as yyyyMMdd";
    const month_day born{month{unsigned(std::stoi(birthdate.substr(4, 2)))},
                         day{unsigned(std::stoi(birthdate.substr(6, 2)))}};
    const int age = int(today.year()) - std::stoi(birthdate.substr(0, 4)) -
                    (month_day{today.month(), today.day()} < born ? 1 : 0);
    EXPECT_EQ(GameCommon::fieldText(user, "age"), std::to_string(age));
  }
}

// A user's fans are one figure wherever they are told: on his page ("201", asked by himself or by
// another), in his relation counters ("517") and in the fans count his own tab pulls ("337").
TEST_F(DemoWorldTest, AUsersFansAreOneFigureOnHisPageAndInHisCounters) {
  // A follower of the demo world's own on top of the fans a record brings.
  ASSERT_TRUE(call("109", {{"frienduserid", "10002"}, {"type", "1"}}, servers_->accounts().issueToken("10005")).ok);
  for (const auto& [user, other] : std::vector<std::pair<std::string, std::string>>{{"10001", "10002"}, {"10002", "10001"}}) {
    SCOPED_TRACE(user);
    const std::string own = servers_->accounts().issueToken(user);
    const std::string page = GameCommon::fieldText(call("201", {{"userid", user}}, own).entity, "fansnum");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(GameCommon::fieldText(call("201", {{"userid", user}}, servers_->accounts().issueToken(other)).entity, "fansnum"),
              page);
    EXPECT_EQ(GameCommon::fieldText(call("517", Json::object(), own).entity, "totalFansNum"), page);
    EXPECT_EQ(GameCommon::fieldText(call("337", Json::object(), own).entity, "totalFansNum"), page);
  }
}

}  // namespace

}  // namespace demo_world_test
