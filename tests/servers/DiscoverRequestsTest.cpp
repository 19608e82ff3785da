// The stand-ins' discover requests: positions and the players near them or of a city, check-ins,
// the hot cities, the same-realm cards with their tags, and the games a group's members play,
// on the demo world a new state folder gets.

#include <string>
#include <vector>

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/DiscoverRequests.h"
#include "serving/WebPages.h"

namespace discover_requests_test {

namespace {

using base::Json;

class DiscoverRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(true);
  }
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }

  static std::vector<std::string> users(const Json& rows, const char* userKey = "userMap") {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[userKey].value("userid", ""));
    return out;
  }
};

TEST_F(DiscoverRequestsTest, NearbyPlayersAreSortedByDistanceFromThePositionOrOfTheCity) {
  const std::string me = token("10001");
  // An unknown position of 0, 0 falls back to the one the user reported.
  ASSERT_TRUE(call("108", Json{{"latitude", "31.230400"}, {"longitude", "121.473700"}}, me).ok);
  EXPECT_FALSE(call("108", Json{{"latitude", "91"}, {"longitude", "1"}}, me).ok);
  const Json near = call("794", Json{{"pageIndex", "0"}, {"myLat", "0.000000"}, {"myLng", "0.000000"},
                                     {"filterGender", "2"}},
                         me)
                        .entity;
  ASSERT_EQ(users(near), (std::vector<std::string>{"10002", "10003", "10004", "10005", "10006"}));
  EXPECT_EQ(near[0]["distance"], "864");
  EXPECT_EQ(near[0]["userMap"]["nickname"], "夜雨");
  EXPECT_EQ(near[0]["userMap"]["gameids"], "2,1");
  // The demo check-ins: 青柠 "好无聊" five minutes ago.
  EXPECT_EQ(near[2]["checkType"], "1");
  EXPECT_FALSE(near[2]["checkTime"].get<std::string>().empty());
  EXPECT_EQ(near[0]["checkType"], "");
  EXPECT_TRUE(call("794", Json{{"pageIndex", "1"}, {"myLat", "31.2"}, {"myLng", "121.4"}, {"filterGender", "2"}}, me)
                  .entity.empty());

  struct Case {
    const char* cityCode;
    std::vector<std::string> found;
  };
  for (const Case& c : {Case{"310100", {"10004"}}, Case{"330100", {}}, Case{"999999", {}}}) {
    SCOPED_TRACE(c.cityCode);
    const Json rows = call("794", Json{{"pageIndex", "0"}, {"myLat", "31.2"}, {"myLng", "121.4"},
                                       {"filterGender", "2"}, {"cityCode", c.cityCode}},
                           me)
                          .entity;
    EXPECT_EQ(users(rows), c.found);
  }
}

TEST_F(DiscoverRequestsTest, ACheckInPutsTheUserFirstOnTheCheckInList) {
  const std::string her = token("10002");
  const Json before = call("793", Json{{"pageIndex", 0}}, her).entity;
  EXPECT_EQ(users(before), (std::vector<std::string>{"10004", "10006"}));
  for (const Json& refused : {Json{{"checkType", 4}}, Json{{"checkType", -1}}, Json::object()}) {
    EXPECT_FALSE(call("792", refused, her).ok) << refused.dump();
  }
  const auto checked = call("792", Json{{"checkType", 2}}, her);
  ASSERT_TRUE(checked.ok);
  EXPECT_EQ(checked.entity["checkType"], "2");
  const Json after = call("793", Json{{"pageIndex", 0}}, her).entity;
  ASSERT_EQ(users(after), (std::vector<std::string>{"10002", "10004", "10006"}));
  EXPECT_EQ(after[0]["checkType"], "2");
  EXPECT_TRUE(call("793", Json{{"pageIndex", 1}}, her).entity.empty());
}

TEST_F(DiscoverRequestsTest, HotCitiesAndTagsComeFromTheSeed) {
  const std::string me = token("10001");
  const Json cities = call("211", Json::object(), me).entity;
  ASSERT_EQ(cities.size(), 6u);
  EXPECT_EQ(cities[0], (Json{{"cityName", "北京"}, {"cityCode", "110100"}}));
  EXPECT_EQ(call("385", Json{{"gameid", "1"}}, me).entity.size(), 8u);
  EXPECT_TRUE(call("385", Json{{"gameid", "9"}}, me).entity.empty());
}

TEST_F(DiscoverRequestsTest, ACardIsWrittenOncePerCharacterChangedByItsIdAndListedByRealmAndTag) {
  const std::string me = token("10001");
  const Json realm{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"}, {"firstResult", "0"},
                   {"maxSize", "20"}};
  const Json seeded = call("383", realm, me).entity;
  ASSERT_EQ(users(seeded, "user"), (std::vector<std::string>{"10003", "10006"}));
  EXPECT_EQ(seeded[0]["tagList"].size(), 3u);
  EXPECT_EQ(seeded[0]["tagList"][0]["tagName"], "副本常客");
  EXPECT_EQ(seeded[0]["characterName"], "北辰游侠");
  EXPECT_EQ(seeded[0]["extraInfo"], "公会长");
  Json byTag = realm;
  byTag["tagId"] = "8";
  EXPECT_EQ(users(call("383", byTag, me).entity, "user"), (std::vector<std::string>{"10006"}));

  struct Case {
    const char* name;
    Json params;
    const char* refusal;
  };
  const Json card{{"gameid", "1"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"}, {"msg", "一起打副本"}};
  auto with = [&](const char* key, const Json& value) {
    Json changed = card;
    changed[key] = value;
    return changed;
  };
  for (const Case& c : {Case{"another's character", with("characterId", "c1005"), "角色不存在"},
                        Case{"a tag of another game", with("tagIds", "7,3,12"), "标签无效"},
                        Case{"four tags", with("tagIds", "1,2,3,4"), "最多只能选择3个标签"},
                        Case{"16 characters", with("msg", "一二三四五六七八九十一二三四五六"), "请将字数控制在15个以内"},
                        Case{"nothing", with("msg", ""), "请把信息填写完整"}}) {
    SCOPED_TRACE(c.name);
    const auto reply = call("384", c.params, me);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error.value("failMessage", ""), c.refusal);
  }
  const auto created = call("384", with("tagIds", "7,3,5"), me);
  ASSERT_TRUE(created.ok);
  const std::string id = created.entity.value("sameRealmId", "");
  ASSERT_FALSE(id.empty());
  EXPECT_FALSE(call("384", card, me).ok) << "one card per character";
  Json change = with("tagIds", "7,5");
  change["msg"] = "改一下";
  change["sameRealmId"] = "999";
  EXPECT_FALSE(call("386", change, me).ok);
  change["sameRealmId"] = id;
  ASSERT_TRUE(call("386", change, me).ok);
  const Json listed = call("383", realm, me).entity;
  ASSERT_EQ(users(listed, "user"), (std::vector<std::string>{"10001", "10003", "10006"}));
  EXPECT_EQ(listed[0]["msg"], "改一下");
  EXPECT_EQ(listed[0]["tagList"].size(), 2u);
  EXPECT_EQ(listed[0]["sameRealmId"], id);
  Json next = realm;
  next["firstResult"] = "2";
  EXPECT_EQ(users(call("383", next, me).entity, "user"), (std::vector<std::string>{"10006"}));
}

TEST_F(DiscoverRequestsTest, AGroupsGamesListTheirPlayersAndThePlayersTheirFirstGame) {
  const std::string me = token("10001");
  const auto answer = call("710", Json{{"groupId", "500"}}, me);
  ASSERT_TRUE(answer.ok);
  const Json& games = answer.entity["games"];
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0]["gameid"], "1");
  EXPECT_EQ(games[0]["name"], "远古征途");
  EXPECT_EQ(games[0]["cooperation"], "0");
  EXPECT_EQ(games[0]["userTotal"], std::to_string(games[0]["gameUser"].size()));
  // The canyon game's page is one of the stand-ins', at the address the program asked.
  const std::string canyonPage = servers_->app().baseUrl() + serving::WebPages::kCanyonGamePath;
  EXPECT_EQ(games[1]["urlLink"], canyonPage);
  for (const Json& user : answer.entity["users"])
    EXPECT_EQ(user["urlLink"], user["gameid"] == "2" ? canyonPage : "") << user["nickname"];
  EXPECT_EQ(answer.entity["users"].size(), 5u);
  EXPECT_FALSE(call("710", Json{{"groupId", "nope"}}, me).ok);
}

}  // namespace

}  // namespace discover_requests_test
