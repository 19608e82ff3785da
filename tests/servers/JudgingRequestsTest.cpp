// Teammate judging at the stand-ins, on the demo world: profiles by character and by name, a
// judgement seen by the judged user and on the gag wall, the weight that judgements and likes
// add, the likers, the matches in which the demo users are teammates, the current match, the
// place by weight, and the seed on a state folder made before judgements had profiles.

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/JudgingRequests.h"
#include "serving/ServingStore.h"

namespace judging_requests_test {

namespace {

using Json = base::Json;

class JudgingRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(true);
  }
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  // Looking a name up is not a pure read: a name and realm not seen before get a profile at weight
  // 0. The empty ptmId makes the server go by name. EXPECT is used because ASSERT can't appear in
  // a function that returns a value, so after a failed call the caller still receives whatever
  // entity the reply holds.
  Json profileNamed(const std::string& name, const std::string& realm = "华东一区") {
    const auto reply = call("402", {{"charactername", name}, {"ptmId", ""}, {"realm", realm}}, token("10001"));
    EXPECT_TRUE(reply.ok) << reply.error.dump();
    return reply.entity;
  }
  std::string weightOf(const std::string& name) { return profileNamed(name).value("weight", ""); }
  // An entry without the key yields an empty string instead of being skipped, so the result keeps
  // one element per entry and a missing field shows up as a mismatch at its position.
  static std::vector<std::string> column(const Json& list, const char* key) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.value(key, ""));
    return out;
  }
};

TEST_F(JudgingRequestsTest, ProfilesAreFoundByCharacterOrNameAndMadeForCharactersNotSeenBefore) {
  const std::string me = token("10001");
  const auto own = call("401", {{"characterId", "c1003"}, {"gameid", "2"}, {"userid", "10001"}}, me);
  ASSERT_TRUE(own.ok) << own.error.dump();
  EXPECT_EQ(own.entity["charactername"], "晨风追光");
  EXPECT_EQ(own.entity["userid"], "10001");
  EXPECT_EQ(own.entity["realm"], "华东一区");
  // 35 to start with and one judgement.
  EXPECT_EQ(own.entity["weight"], "45");
  EXPECT_EQ(own.entity["maxWeight"], "100");
  EXPECT_EQ(column(own.entity["tags"], "name"), (std::vector<std::string>{"抢人头", "坑爹"}));
  EXPECT_EQ(own.entity["judgeContent"], "抢了我两个人头还说我不会玩，服气");
  // Asking again by id alone, with name and realm blank, must give the identical profile, weight
  // and tags included.
  EXPECT_EQ(call("402", {{"ptmId", own.entity["id"]}, {"charactername", ""}, {"realm", ""}}, me).entity, own.entity);

  // A character the demo world owns but nobody judged yet, and a player nobody owns.
  const auto bound = call("401", {{"characterId", "c1004"}, {"gameid", "1"}, {"userid", "10002"}}, me);
  ASSERT_TRUE(bound.ok);
  EXPECT_EQ(bound.entity["charactername"], "夜雨法师");
  EXPECT_EQ(bound.entity["userid"], "10002");
  EXPECT_EQ(bound.entity["weight"], "0");
  // A profile is identified by name and realm together. The first lookup makes it with no owner,
  // the same pair finds the same id again, and the same name in another realm gets a different id.
  const Json stranger = profileNamed("路人甲", "华北一区");
  EXPECT_EQ(stranger["weight"], "0");
  EXPECT_EQ(stranger["userid"], "");
  EXPECT_EQ(profileNamed("路人甲", "华北一区")["id"], stranger["id"]);
  EXPECT_NE(profileNamed("路人甲", "华东一区")["id"], stranger["id"]);

  struct Refused {
    const char* code;
    Json params;
  };
  // Three ways to name nobody: an unknown character id, an unknown profile id, and a realm with
  // neither id nor name. A realm alone must not make a profile.
  const Refused refused[] = {
      {"401", {{"characterId", "nobody"}, {"gameid", "2"}}},
      {"402", {{"ptmId", "99999"}, {"charactername", ""}, {"realm", ""}}},
      {"402", {{"ptmId", ""}, {"charactername", ""}, {"realm", "华东一区"}}},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.params.dump());
    EXPECT_EQ(call(c.code, c.params, me).errorCode(), "1");
  }
}

TEST_F(JudgingRequestsTest, AJudgementReachesTheJudgedUsersFeedAndTheGagWallAndItsLikesAddWeight) {
  const std::string chen = token("10001");
  const std::string ye = token("10002");
  const std::string yeId = profileNamed("夜雨星辰")["id"];
  // The baseline for the sums below: 62 + 10 for the judgement = 72, + 2 likes = 74, - 1 like
  // taken back = 73.
  ASSERT_EQ(weightOf("夜雨星辰"), "62");
  // The request names another user; the judgement is the session's.
  const auto sent = call("404",
                         {{"ptmId", yeId}, {"charactername", ""}, {"realm", ""}, {"gameid", ""}, {"gid", ""},
                          {"userId", "10002"}, {"content", "  团战永远慢半拍，还怪辅助不给视野\n"}, {"img", "k1,k2"},
                          {"anonymous", "0"}, {"fromCharacterName", "晨风追光"}},
                         chen);
  ASSERT_TRUE(sent.ok) << sent.error.dump();
  const std::string judgementId = sent.entity["id"];

  const auto feed = call("403", {{"maxSize", "20"}, {"ptmId", yeId}, {"userId", "10002"}}, ye);
  ASSERT_TRUE(feed.ok);
  // The new judgement plus the one the demo world already holds for this profile. The new one
  // comes first, so row 0 is the one just sent.
  ASSERT_EQ(feed.entity.size(), 2u);
  const Json& row = feed.entity[0];
  EXPECT_EQ(row["id"], judgementId);
  // The content went out with leading spaces and a trailing newline; it is kept trimmed.
  EXPECT_EQ(row["msg"], "团战永远慢半拍，还怪辅助不给视野");
  EXPECT_EQ(row["img"], "k1,k2");
  EXPECT_EQ(row["user"]["userid"], "10001");
  EXPECT_EQ(row["user"]["nickname"], "晨风");
  EXPECT_EQ(row["toUser"]["userid"], "10002");
  const auto wall = call("412", {{"maxSize", "1"}}, token("10003"));
  EXPECT_EQ(wall.entity[0]["id"], judgementId);
  // The profile shows the text of its newest judgement, so this replaces the demo one.
  EXPECT_EQ(profileNamed("夜雨星辰")["judgeContent"], "团战永远慢半拍，还怪辅助不给视野");

  // Ten for the judgement, one for each like while it stands.
  EXPECT_EQ(weightOf("夜雨星辰"), "72");
  ASSERT_TRUE(call("406", {{"judgeId", judgementId}, {"userId", "10003"}}, token("10003")).ok);
  ASSERT_TRUE(call("406", {{"judgeId", judgementId}, {"userId", "10004"}}, token("10004")).ok);
  EXPECT_EQ(weightOf("夜雨星辰"), "74");
  // Likers are listed newest first. A page of one holds 10004, who liked last; passing that row's
  // id as praiseId continues after it and leaves 10003.
  const auto likers = call("409", {{"judgeId", judgementId}, {"userid", "10002"}, {"maxSize", "1"}}, ye);
  ASSERT_EQ(column(likers.entity, "userid"), (std::vector<std::string>{"10004"}));
  const auto older = call(
      "409", {{"judgeId", judgementId}, {"userid", "10002"}, {"maxSize", "20"}, {"praiseId", likers.entity[0]["id"]}}, ye);
  EXPECT_EQ(column(older.entity, "userid"), (std::vector<std::string>{"10003"}));
  // The same request from a user who already likes the judgement takes the like back, which is why
  // the weight drops from 74 to 73.
  ASSERT_TRUE(call("406", {{"judgeId", judgementId}, {"userId", "10004"}}, token("10004")).ok);
  EXPECT_EQ(weightOf("夜雨星辰"), "73");

  // The next page starts after the key; an anonymous author stays unnamed.
  const auto next = call("403", {{"maxSize", "20"}, {"ptmId", yeId}, {"userId", "10002"}, {"judgeId", judgementId}}, ye);
  ASSERT_EQ(next.entity.size(), 1u);
  EXPECT_EQ(next.entity[0]["msg"], "中路对线一直在补刀，队友被抓三次都不来支援");
  const std::string xinId = profileNamed("峡谷新星")["id"];
  const auto xin = call("403", {{"maxSize", "20"}, {"ptmId", xinId}, {"userId", "10002"}}, ye);
  ASSERT_EQ(xin.entity.size(), 2u);
  EXPECT_EQ(xin.entity[0]["anonymous"], "1");
  EXPECT_EQ(xin.entity[0]["user"]["userid"], "");

  struct Refused {
    const char* name;
    Json params;
  };
  // The profile id in the first case is valid, so only the content can cause the refusal:
  // whitespace alone counts as blank once trimmed.
  const Refused refused[] = {
      {"blank content", {{"ptmId", yeId}, {"content", " \n "}}},
      {"unknown profile", {{"ptmId", "99999"}, {"content", "这个人真的很坑很坑"}}},
      {"no one named", {{"ptmId", ""}, {"charactername", ""}, {"content", "这个人真的很坑很坑"}}},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("404", c.params, chen).errorCode(), "1");
  }
}

TEST_F(JudgingRequestsTest, AJudgementByNameMakesTheProfileOfAPlayerNotSeenBefore) {
  const auto sent = call("404",
                         {{"charactername", "野区游荡者"}, {"realm", "华东一区"}, {"gameid", "2"}, {"gid", "g30001"},
                          {"userId", "10001"}, {"content", "整局都在野区游荡"}, {"img", ""}, {"anonymous", "1"},
                          {"fromCharacterName", "晨风追光"}},
                         token("10001"));
  ASSERT_TRUE(sent.ok) << sent.error.dump();
  // An anonymous author is blanked even in the reply to the author's own request.
  EXPECT_EQ(sent.entity["fromUser"]["userid"], "");
  const Json made = profileNamed("野区游荡者");
  // The profile begins at 0 when the judgement makes it, and that judgement adds 10.
  EXPECT_EQ(made["weight"], "10");
  EXPECT_EQ(made["judgeContent"], "整局都在野区游荡");
}

TEST_F(JudgingRequestsTest, TheSignedInCharactersCarryTheRealmTheMatchesAreAskedBy) {
  // The password has to be set before the sign-in below, which presents the same number, area code
  // and password.
  ASSERT_TRUE(servers_->accounts().setPassword("13800000001", "+86", "secret-1"));
  const auto signedIn = call("200", {{"username", "13800000001"}, {"password", "secret-1"}, {"areaCode", "+86"},
                                     {"deviceToken", ""}, {"appType", "production"}});
  ASSERT_TRUE(signedIn.ok) << signedIn.error.dump();
  std::vector<std::string> realms;
  for (const auto& character : signedIn.entity["characters"]) realms.push_back(character.value("simpleRealm", ""));
  // The second realm is the very text the match requests send as realm, so a client can pass it on
  // unchanged.
  EXPECT_EQ(realms, (std::vector<std::string>{"艾欧尼亚", "华东一区"}));
}

TEST_F(JudgingRequestsTest, MatchesComeOneAtATimeNewestFirstWithTheAskersTeam) {
  const std::string me = token("10001");
  struct Case {
    const char* name;
    const char* index;
    const char* gid;
    const char* isWin;
  };
  // The index counts back through the matches of the named character, not through all matches.
  // 晨风追光 has three, so index 3 is past the end; for 青柠不酸 index 1 is already g30003, as that
  // character is missing from one of the two newer matches. A null gid marks a case that expects
  // no match.
  const Case cases[] = {
      {"晨风追光", "0", "g30001", "0"},
      {"晨风追光", "1", "g30002", "1"},
      {"晨风追光", "2", "g30003", "0"},
      {"晨风追光", "3", nullptr, nullptr},
      {"夜雨星辰", "0", "g30001", "0"},
      {"青柠不酸", "1", "g30003", "0"},
      {"南国猎手", "0", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.index);
    const auto match = call("405", {{"charactername", c.name}, {"realm", "华东一区"}, {"index", c.index}}, me);
    ASSERT_TRUE(match.ok) << match.error.dump();
    // Past the last match, or for a character with none in that realm, the reply is a success with
    // an empty object. The loop moves on here because the null gid and isWin must not reach the
    // comparisons below.
    if (!c.gid) {
      EXPECT_EQ(match.entity, Json::object());
      continue;
    }
    EXPECT_EQ(match.entity["gid"], c.gid);
    EXPECT_EQ(match.entity["isWin"], c.isWin);
    const Json& team = match.entity["myTeam"];
    ASSERT_EQ(team.size(), 5u);
    int mine = 0;
    for (const auto& player : team) {
      SCOPED_TRACE(player.dump());
      EXPECT_EQ(player["gameid"], "2");
      // The flags isMe and isBot are inverted against what one might expect: "0" means yes. The
      // count must end at exactly one, so both a team without the asker and one marking several
      // players fail.
      if (player["isMe"] == "0") {
        ++mine;
        EXPECT_EQ(player["charactername"], c.name);
      }
      // A bot has no profile, so its ptmId is empty and the lookup by id below would be refused.
      if (player["isBot"] == "0") {
        EXPECT_EQ(player["ptmId"], "");
        continue;
      }
      // The ptmId of each human teammate must lead back to a profile of the same name, since that
      // id is what a judgement is sent with.
      EXPECT_EQ(call("402", {{"ptmId", player["ptmId"]}, {"charactername", ""}, {"realm", ""}}, me)
                    .entity["charactername"],
                player["charactername"]);
      EXPECT_NE(player["heroImg"].get<std::string>().find("demo/hero-"), std::string::npos);
    }
    EXPECT_EQ(mine, 1);
  }
  const auto first = call("405", {{"charactername", "晨风追光"}, {"realm", "华东一区"}, {"index", "0"}}, me).entity;
  const auto second = call("405", {{"charactername", "晨风追光"}, {"realm", "华东一区"}, {"index", "1"}}, me).entity;
  // The times are text and are compared as numbers; as strings "9" would sort after "10".
  EXPECT_GT(std::stoll(first["matchTime"].get<std::string>()), std::stoll(second["matchTime"].get<std::string>()));
}

TEST_F(JudgingRequestsTest, TheCurrentMatchShowsBothSidesFromTheAskedCharacter) {
  const std::string me = token("10002");
  const std::string yeId = profileNamed("夜雨星辰")["id"];
  // Asked by profile id here and by character name further down; the field not used is sent empty.
  const auto mine = call("410", {{"ptmId", yeId}, {"gameid", "2"}, {"characterName", ""}, {"realm", "华东一区"}}, me);
  ASSERT_TRUE(mine.ok) << mine.error.dump();
  EXPECT_EQ(mine.entity["winRate"], "62%");
  ASSERT_EQ(mine.entity["myTeam"].size(), 5u);
  ASSERT_EQ(mine.entity["enemyTeam"].size(), 5u);
  const Json& ye = mine.entity["myTeam"][1];
  EXPECT_EQ(ye["charactername"], "夜雨星辰");
  EXPECT_EQ(ye["weight"], "62");
  EXPECT_EQ(ye["judgeCount"], "1");
  EXPECT_EQ(ye["standings"], "场次:1234 胜率:53% 战力:7832");
  EXPECT_EQ(mine.entity["myTeam"][4]["isBot"], "0");

  const auto theirs =
      call("410", {{"ptmId", ""}, {"gameid", "2"}, {"characterName", "影流之主"}, {"realm", "华东一区"}}, me);
  // The same match seen from the other side: the win rates complement each other, 62 + 38 = 100,
  // and the teams swap places with their order unchanged.
  EXPECT_EQ(theirs.entity["winRate"], "38%");
  EXPECT_EQ(theirs.entity["myTeam"][0]["charactername"], "影流之主");
  EXPECT_EQ(column(theirs.entity["enemyTeam"], "charactername"), column(mine.entity["myTeam"], "charactername"));

  // A character who is not in a match gets an empty object, not an error.
  const auto idle = call("410", {{"ptmId", ""}, {"gameid", "2"}, {"characterName", "南国猎手"}, {"realm", "华南一区"}}, me);
  ASSERT_TRUE(idle.ok);
  EXPECT_EQ(idle.entity, Json::object());
}

TEST_F(JudgingRequestsTest, ThePlaceAndTheMaximumFollowTheWeights) {
  const std::string me = token("10001");
  // Resolves the profile id afresh on each call, then asks for its place; "1" is the heaviest
  // profile.
  const auto placeOf = [&](const std::string& name, const std::string& realm = "华东一区") {
    return call("460", {{"ptmId", profileNamed(name, realm)["id"]}}, me).entity.value("rank", "");
  };
  EXPECT_EQ(placeOf("老K的号", "华南二区"), "1");
  EXPECT_EQ(placeOf("青柠不酸"), "5");
  const std::string qing = profileNamed("青柠不酸")["id"];
  // Judgements by one user on one profile add up. Three of them bring 30, enough to climb from
  // place 5 to place 3.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(call("404", {{"ptmId", qing}, {"content", "抢蓝抢红还抢人头"}, {"anonymous", "0"}}, me).ok);
  EXPECT_EQ(placeOf("青柠不酸"), "3");
  const std::string k = profileNamed("老K的号", "华南二区")["id"];
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(call("404", {{"ptmId", k}, {"content", "全场演员，送了十个头"}, {"anonymous", "0"}}, me).ok);
  // The maximum is asked through an unrelated profile, as it is shared by all of them. It stays at
  // 100 while the heaviest profile is below that; three judgements lift 老K的号 from 76 to 106, and
  // the maximum follows.
  EXPECT_EQ(profileNamed("南国猎手", "华南一区")["maxWeight"], "106");

  EXPECT_TRUE(call("450", {{"ptmId", qing}}, me).ok);
  EXPECT_EQ(call("450", {{"ptmId", "99999"}}, me).errorCode(), "1");
  EXPECT_EQ(call("460", {{"ptmId", "99999"}}, me).errorCode(), "1");
}

TEST_F(JudgingRequestsTest, TheDemoJudgingIsMadeOnceAlsoOnAFolderMadeBefore) {
  // The setup has already started the servers once, so this is another start on the demo data.
  // Seeding again would double the two judgements to four.
  restart(true);
  const std::string xin = profileNamed("峡谷新星")["id"];
  EXPECT_EQ(call("403", {{"maxSize", "20"}, {"ptmId", xin}}, token("10001")).entity.size(), 2u);

  // A folder whose gag wall was made before its posts had profiles and pictures.
  servers_.reset();
  std::filesystem::remove_all(stateFolder_);
  {
    // The inner scope closes this store before the servers start on the same folder.
    serving::ServingStore old(stateFolder_);
    old.makeTables(
        "CREATE TABLE gag_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, poster TEXT NOT NULL, anonymous INTEGER NOT "
        "NULL, target TEXT NOT NULL, msg TEXT NOT NULL, game_id TEXT NOT NULL, gid TEXT NOT NULL, created INTEGER NOT "
        "NULL);"
        "INSERT INTO gag_posts (poster, anonymous, target, msg, game_id, gid, created)"
        " VALUES ('10003', 0, '{\"userid\":\"10001\"}', '老帖子', '2', '', 1);");
  }
  start(true);
  const auto wall = call("412", {{"maxSize", "50"}}, token("10001"));
  ASSERT_TRUE(wall.ok) << wall.error.dump();
  const std::vector<std::string> posts = column(wall.entity, "msg");
  // The old row must survive the start that brings its table up to date, and still be readable on
  // the wall.
  EXPECT_NE(std::find(posts.begin(), posts.end(), "老帖子"), posts.end());
  // The demo judgements must also arrive in full on the older folder, even though its wall was not
  // empty.
  EXPECT_EQ(call("403", {{"maxSize", "20"}, {"ptmId", profileNamed("峡谷新星")["id"]}}, token("10001")).entity.size(), 2u);
}

}  // namespace

}  // namespace judging_requests_test
