// Teams, their members, team characters and memberships, and the team manager that keeps the
// stored members in step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"
#include "teams/TeamManager.h"

namespace teams_test {

namespace {

using base::Json;

// Teams, members and memberships are saved through the data store manager or the team manager and
// read back from the store. Each "changMemberList" notification is collected in `changes_`, so a
// test can tell whether the team manager announced a change or the store was merely written.
class TeamsTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    for (const char* entity :
         {"DSTeamList", "DSMemberUserInfo", "DSTeamUserInfo", "DSTeamUser", "DSCreateTeamUserInfo",
          "DSPreferenceMsg", "DSThumbMsgs", "DSGroupMsgs", "DSGroupApplyMsg",
          "DSTeamNotificationMsg", "DSPrepared"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
    // The observer captures the fixture, so its token is kept and given back in TearDown; a later
    // notification would otherwise reach a destroyed object.
    observer_ = base::NotificationCenter::defaultCenter().addObserver(
        "changMemberList", [this](const base::Notification& n) { changes_.push_back(n.userInfo); });
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(observer_);
    LocalStoreTest::TearDown();
  }

  // Drains before returning, so that the follow-up work of a save, such as handing over departed
  // members, has run when the test checks.
  static void saveTeam(const Json& team, const std::string& gameId = "1") {
    DataStoreManager::saveTeamInfoWithDict(team, gameId, nullptr);
    base::drainAllLoops();
  }
  // The count is kept and compared as text, which is why values that are not numbers can be stored
  // and checked too.
  static std::string count(const std::string& roomId = "r1") {
    return DataStoreManager::queryDSTeamInfo("1", roomId)["memberCount"];
  }

  base::NotificationCenter::Token observer_ = 0;
  std::vector<Json> changes_;
};

// The other ids derive from the user id: "a" gives team character "tua" and character "cha".
// "memberTeamUserId" has to equal the "teamUserId" inside "teamUser", since that links a member to
// his character.
Json member(const std::string& userId, const std::string& memberId, const std::string& type = "1") {
  return {{"userid", userId},
          {"memberId", memberId},
          {"gameid", "1"},
          {"roomId", "r1"},
          {"groupId", "g1"},
          {"nickname", "队员" + userId},
          {"teamUsershipType", type},
          {"memberTeamUserId", "tu" + userId},
          {"position", {{"constId", "c1"}, {"mask", "m"}, {"type", "pos"}, {"value", "坦克"}}},
          {"teamUser",
           {{"teamUserId", "tu" + userId},
            {"gameid", "1"},
            {"userid", userId},
            {"characterId", "ch" + userId},
            {"characterName", "角色"},
            {"realm", "艾欧"}}}};
}

// Both counts are texts so that tests can pass an empty or non-numeric limit.
Json team(const std::string& memberCount, const std::string& maxVol,
          const Json& members = nullptr) {
  Json t = {
      {"roomId", "r1"},
      {"groupId", "g1"},
      {"roomName", "开荒团"},
      {"description", "周末开荒"},
      {"typeId", 7},
      {"memberCount", memberCount},
      {"maxVol", maxVol},
      {"minPower", "3000"},
      {"teamUsershipType", "0"},
      {"createTeamUser",
       {{"characterId", "c9"},
        {"characterName", "团长"},
        {"gameid", "1"},
        {"teamUserId", "tu9"},
        {"userid", "u9"},
        {"realm", "艾欧"}}},
      {"type",
       {{"constId", "k"}, {"mask", "1"}, {"order", "2"}, {"type", "raid"}, {"value", "团本"}}}};
  // Without members the key is left out altogether, so the message says nothing about members and
  // does not claim that the team has none.
  if (!members.is_null()) t["memberList"] = members;
  return t;
}

TEST_F(TeamsTest, ATeamSavesItsCreatorAndExportsInTheServerKeys) {
  saveTeam(team("2", "5"));
  const Json stored = DataStoreManager::queryDSTeamInfo("1", "R1");
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["roomName"], "开荒团");
  EXPECT_EQ(stored["description"], "周末开荒");
  EXPECT_EQ(stored["typeId"], "7");
  EXPECT_EQ(stored["gameId"], "1");
  // A field of the message is not automatically part of the export: "minPower" is sent but does
  // not come out.
  EXPECT_FALSE(stored.contains("minPower"));
  ASSERT_TRUE(stored["type"].is_object());
  EXPECT_EQ(stored["type"]["type"], "raid");
  // The fields of "type" come out twice, nested under "type" and, as here, flat on the team. The
  // creator's name is flat as well.
  EXPECT_EQ(stored["value"], "团本");
  EXPECT_EQ(stored["characterName"], "团长");
  EXPECT_EQ(stored.size(), 29u);

  // No member list: no member, but the creator's character and the team.
  EXPECT_TRUE(all("DSMemberUserInfo").empty());
  EXPECT_TRUE(all("DSTeamUser").empty());
  // Saving the team also writes its creator's record, which can then be asked for on its own by
  // game and user.
  EXPECT_EQ(DataStoreManager::queryCreateTeamUserInfo("1", "U9")["characterName"], "团长");
  EXPECT_TRUE(changes_.empty());

  // Saved again: still one record.
  saveTeam(team("3", "5"));
  EXPECT_EQ(all("DSTeamList").size(), 1u);
  EXPECT_EQ(count(), "3");
  EXPECT_TRUE(DataStoreManager::queryDSTeamInfo("1", "other").is_null());
}

TEST_F(TeamsTest, MemberCountsKeepTheirBounds) {
  struct Case {
    std::string count, maxVol;
    bool add;
    std::string expected;
  };
  // With a numeric limit, adding stops there: 5 of 5 stays 5, while 4 of 5 becomes 5. An empty or
  // non-numeric limit sets no bound, so 2 becomes 3. Removing never goes below zero: 0 stays 0,
  // and -2 becomes 0, not -3.
  const std::vector<Case> cases = {{"5", "5", true, "5"},  {"4", "5", true, "5"},
                                   {"2", "", true, "3"},   {"2", "很多", true, "3"},
                                   {"0", "5", false, "0"}, {"3", "5", false, "2"},
                                   {"-2", "5", false, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count + "/" + c.maxVol);
    // Each case saves the same room again, which overwrites the count left by the case before.
    saveTeam(team(c.count, c.maxVol));
    if (c.add)
      DataStoreManager::addMemBerCount("1", "r1", nullptr);
    else
      DataStoreManager::removeMemBerCount("1", "r1", nullptr);
    base::drainAllLoops();
    EXPECT_EQ(count(), c.expected);
  }

  // By group id there is no upper bound.
  saveTeam(team("5", "5"));
  SaveReport report;
  // The form with one argument finds the team by group id and takes 5 to 6 although "maxVol" is 5.
  DataStoreManager::addMemBerCount("G1", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(count(), "6");
  DataStoreManager::removeMemBerCount("g1", nullptr);
  // Sets the count to the given text as it is, without requiring a number.
  DataStoreManager::updateMemBerCount("1", "r1", "九", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(count(), "九");

  // An unknown team changes nothing and says so.
  SaveReport none;
  // The callback is still called when no team matches, with a result that says nothing was saved.
  DataStoreManager::addMemBerCount("1", "nowhere", none.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(none.called);
  EXPECT_FALSE(none.saved);
}

TEST_F(TeamsTest, TheCountOfTheRecommendationFollowsTheTeam) {
  // The recommendation starts full at 4 of 4 while the team has 1 of 4, so the two counts can be
  // told apart. "R1" also shows that the room matches in either case.
  put("DSPreferenceMsg",
      {{"msgId", "p1"}, {"gameid", "1"}, {"roomId", "R1"}, {"memberCount", "4"}, {"maxVol", "4"}});
  saveTeam(team("1", "4"));
  DataStoreManager::addMemBerCount("1", "r1", nullptr);
  base::drainAllLoops();
  // Each count moves from its own value within its own limit. The team goes from 1 to 2, but the
  // recommendation is already at 4 and stays there.
  EXPECT_EQ(all("DSPreferenceMsg")[0]->text("memberCount"), "4");
  DataStoreManager::removeMemBerCount("1", "r1", nullptr);
  base::drainAllLoops();
  // The removal takes the recommendation from 4 to 3 and the team from 2 back to 1, so the team's
  // count is not copied over.
  EXPECT_EQ(all("DSPreferenceMsg")[0]->text("memberCount"), "3");
  EXPECT_EQ(count(), "1");
}

TEST_F(TeamsTest, OnlyAStoredMemberMissingFromTheListGoesToTheTeamManager) {
  // The team manager saves the teams it fetches; being made, it takes the departed members.
  TeamManager::singleton();
  saveTeam(team("3", "5", Json::array({member("a", "m1"), member("b", "m2"), member("c", "m3")})));
  // With two arguments the list is asked for by room and game; the form with one argument used
  // below takes the group id.
  ASSERT_EQ(DataStoreManager::getMemberList("r1", "1").size(), 3u);
  EXPECT_EQ(all("DSTeamUser").size(), 3u);
  // A first list has no stored members to compare with, so nobody counts as departed.
  EXPECT_TRUE(changes_.empty());

  // "A" in another case is still listed; "b" has left.
  saveTeam(team("2", "5", Json::array({member("A", "m1"), member("c", "m3")})));
  // saveTeam has drained already; this lets work queued in turn by the team manager finish before
  // the changes are read.
  base::drainAllLoops();
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0]["userid"], "b");
  const Json members = DataStoreManager::getMemberList("g1");
  ASSERT_EQ(members.size(), 2u);
  // Both records of the departed member are gone: the member himself and his membership of the
  // group.
  EXPECT_TRUE(DataStoreManager::getMemberInfo("g1", "b").is_null());
  EXPECT_FALSE(DataStoreManager::getTeamUserState("b", "g1").has_value());
  EXPECT_EQ(count(), "1") << "the team manager takes one off the saved count";
}

TEST_F(TeamsTest, AMemberExportsPositionStateAndTeamCharacter) {
  // Saves the member alone. No membership is written, which is why the state below falls back to
  // "0".
  DataStoreManager::saveMemberUserInfo(member("a", "m1"), "g1", nullptr);
  base::drainAllLoops();
  Json a = DataStoreManager::getMemberInfo("G1", "A");
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["value"], "坦克");
  EXPECT_EQ(a["type"], "pos");
  // The position comes out as JSON text, while "teamUser" is an object; its "value" and "type"
  // also appear flat on the member.
  EXPECT_EQ(a["position"], R"({"constId":"c1","mask":"m","type":"pos","value":"坦克"})");
  EXPECT_EQ(a["state"], "0") << "no membership yet";
  EXPECT_EQ(a["teamUser"]["characterId"], "cha");
  EXPECT_EQ(a.size(), 19u);
  EXPECT_EQ(DataStoreManager::getMemberPosition("g1", "a"), "坦克");
  // An unknown member gets the same "未选" as a member without a position, so the answer does not
  // tell the two apart.
  EXPECT_EQ(DataStoreManager::getMemberPosition("g1", "nobody"), "未选");

  // A member without a team character has no "teamUser"; saved again he stays one record.
  Json plain = member("a", "M1");
  plain.erase("teamUser");
  // The character from the first save is still stored under "tua". Pointing the member at an
  // unknown id keeps the export from finding it, so "teamUser" is really absent.
  plain["memberTeamUserId"] = "tu-unknown";
  // A null position replaces the stored one, so the earlier "坦克" must not survive the second save.
  plain["position"] = nullptr;
  DataStoreManager::saveMemberUserInfo(plain, "g1", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSMemberUserInfo").size(), 1u);
  a = DataStoreManager::getMemberInfo("g1", "a");
  EXPECT_FALSE(a.contains("teamUser"));
  EXPECT_EQ(DataStoreManager::getMemberPosition("g1", "a"), "未选");
}

TEST_F(TeamsTest, MembershipsKeepTheirStatesAcrossSaves) {
  DataStoreManager::saveTeamUser("a", "g1", std::string("1"), "0");
  DataStoreManager::updateTeamUser("a", "g1", "7", "1", nullptr);
  // The same membership in other letter case: the save replaces the user id and the type, now "2",
  // but leaves the state "7" and the click state 1 set by the update before.
  DataStoreManager::saveTeamUser("A", "G1", std::string("2"), "0");
  DataStoreManager::saveTeamUser("b", "g1", std::nullopt, "0");
  DataStoreManager::saveTeamUser("c", "g1", std::string(""), "0");
  base::drainAllLoops();
  // "a" and "A" share one record, so with b and c there are three.
  EXPECT_EQ(all("DSTeamUser").size(), 3u);
  EXPECT_EQ(DataStoreManager::getTeamUserState("a", "g1"), "7");
  EXPECT_EQ(DataStoreManager::getTeamUserOnClickState("g1", "a"), 1);
  EXPECT_EQ(DataStoreManager::getTeamUser("g1", "2")["userid"], "A") << "the later save's id";
  // The second argument is the membership type. a has moved on to type "2", so "1" finds b.
  EXPECT_EQ(DataStoreManager::getTeamUser("g1", "1")["userid"], "b") << "nil type gives \"1\"";
  EXPECT_EQ(DataStoreManager::getTeamUser("g1", "")["userid"], "c") << "\"\" stays \"\"";

  // The bulk update: types reading 0 (also non-numbers) get "2", the rest the state given.
  DataStoreManager::saveTeamUser("d", "g1", std::string("0"), "0");
  DataStoreManager::saveTeamUser("e", "g1", std::string("队长"), "0");
  // The types are now a "2", b "1", c empty, d "0" and e "队长". So a and b get "5", and the other
  // three read as 0 and get "2". The click state 3 goes to all five.
  DataStoreManager::updateTeamUser("g1", "5", "3", nullptr);
  base::drainAllLoops();
  for (const auto& [user, state] : std::vector<std::pair<std::string, std::string>>{
           {"a", "5"}, {"b", "5"}, {"c", "2"}, {"d", "2"}, {"e", "2"}}) {
    SCOPED_TRACE(user);
    EXPECT_EQ(DataStoreManager::getTeamUserState(user, "g1"), state);
    EXPECT_EQ(DataStoreManager::getTeamUserOnClickState("g1", user), 3);
  }
  DataStoreManager::resetTeamUser("g1", "9", "0", nullptr);
  base::drainAllLoops();
  // The reset takes the click state from 3 to 0, while the state of a keeps its "5" and does not
  // become "9".
  EXPECT_EQ(DataStoreManager::getTeamUserState("a", "g1"), "5");
  EXPECT_EQ(DataStoreManager::getTeamUserOnClickState("g1", "a"), 0);
}

TEST_F(TeamsTest, TheTeamManagerStoresAJoinedMemberAndClearsATeamsTraces) {
  saveTeam(team("1", "5"));
  // Going through the team manager does more than the plain save: it raises the team's count from
  // 1 to 2, writes a membership in state "0" and announces one change.
  TeamManager::singleton().saveMemberUserInfo(member("a", "m1"), "g1");
  base::drainAllLoops();
  EXPECT_EQ(count(), "2");
  EXPECT_EQ(DataStoreManager::getTeamUserState("a", "g1"), "0");
  ASSERT_EQ(changes_.size(), 1u);

  put("DSThumbMsgs", {{"groupId", "g1"}, {"msgType", "groupchat"}, {"sayHiType", "1"}});
  // Same group as the chat row, but of type "teamHelper", to show that clearing a team spares this
  // row.
  put("DSThumbMsgs", {{"groupId", "g1"}, {"msgType", "teamHelper"}, {"sayHiType", "1"}});
  put("DSTeamNotificationMsg", {{"msgId", "n1"}, {"groupId", "g1"}});
  put("DSPrepared", {{"msgId", "p1"}, {"groupId", "g1"}});
  put("DSGroupMsgs", {{"messageuuid", "l1"}, {"groupId", "g1"}});
  // A record whose group id is empty would be the one hit if an empty id were taken as a value to
  // match.
  put("DSTeamNotificationMsg", {{"msgId", "n2"}, {"groupId", ""}});

  TeamManager::singleton().clearTeamMessage("");
  base::drainAllLoops();
  EXPECT_EQ(all("DSTeamNotificationMsg").size(), 2u) << "an empty id deletes nothing";

  // Takes the group's chat row, join request, ready check and messages, finding "g1" from "G1".
  // The "teamHelper" row and n2, which has no group, are left.
  TeamManager::singleton().clearTeamMessage("G1");
  base::drainAllLoops();
  ASSERT_EQ(all("DSThumbMsgs").size(), 1u);
  EXPECT_EQ(all("DSThumbMsgs")[0]->text("msgType"), "teamHelper");
  EXPECT_EQ(all("DSTeamNotificationMsg").size(), 1u);
  EXPECT_TRUE(all("DSPrepared").empty());
  EXPECT_TRUE(all("DSGroupMsgs").empty());
}

}  // namespace

}  // namespace teams_test
