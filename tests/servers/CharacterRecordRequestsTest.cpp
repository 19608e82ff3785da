// The stand-in application server's records of the characters in the demo world, through the
// program's own request sender: a League of Legends match with the demo users among its players,
// the rankings among friends, in the realm and nationwide, and the titles with the one shown,
// which the user's page tells too and which holds across a restart.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CharacterRecordRequests.h"

namespace character_record_requests_test {

namespace {

using base::Json;

// Works on the seeded demo accounts: a test takes a session for a demo user, sends numbered
// requests through call() and compares the fields of the replies. Several checks read one answer
// against another, such as a battle row against the match it opens, so the records must agree
// among themselves and not only with fixed values.
class CharacterRecordRequestsTest : public test::StandInTest {
 protected:
  // The base set-up has to come first, because restart acts on the servers that it provides.
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  // The session comes straight from the account book, without a login request. Passing another
  // user id lets a test look at the same record as a different reader.
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  // The ids of the titles with their hide flags, "1:0,2:1".
  std::string titleFlags(const std::string& token) {
    // The list asked for is always that of 10001; the token only decides who is asking.
    const Reply list = call("352", {{"userid", "10001"}}, token);
    // A non-fatal check is needed here, as gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_TRUE(list.ok) << list.error;
    std::string flags;
    // The entries are joined in the order of the answer, so a comparison with the text checks the
    // order of the titles as well as their flags.
    for (const auto& title : list.entity)
      flags += (flags.empty() ? "" : ",") + GameCommon::fieldText(title, "id") + ":" + GameCommon::fieldText(title, "hide");
    return flags;
  }
};

TEST_F(CharacterRecordRequestsTest, TheShownTitleChangesInTheStoreAndTheUserPageTellsIt) {
  const std::string token = tokenOf("10001");
  // A hide flag of 0 marks the title that is shown, so title 1 is the one shown at first.
  EXPECT_EQ(titleFlags(token), "1:0,2:1,3:1");
  const Reply listed = call("352", {{"userid", "10001"}}, token);
  ASSERT_TRUE(listed.ok);
  EXPECT_EQ(GameCommon::fieldText(listed.entity[0]["titleObj"], "title"), "峡谷之巅");
  EXPECT_EQ(GameCommon::fieldText(listed.entity[0], "charactername"), "晨风追光");

  // Showing title 2 must also hide title 1: the flags go from "1:0,2:1,3:1" to "1:1,2:0,3:1", with
  // a single 0 throughout.
  ASSERT_TRUE(call("353", {{"titleShipId", "2"}}, token).ok);
  EXPECT_EQ(titleFlags(token), "1:1,2:0,3:1");
  // The page is read with the session of 10002, so the new title must be visible to another user
  // and not just to its owner.
  const Reply page = call("201", {{"userid", "10001"}}, tokenOf("10002"));
  ASSERT_TRUE(page.ok) << page.error;
  // The user's page carries the shown title alone, whereas "352" lists all three with their flags.
  ASSERT_EQ(page.entity["title"].size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(page.entity["title"][0], "id"), "2");
  EXPECT_EQ(GameCommon::fieldText(page.entity["titleObj"], "title"), "五杀达人");

  // Another account's holding and no holding are refused and change nothing.
  for (const char* holding : {"4", ""}) {
    const Reply refused = call("353", {{"titleShipId", holding}}, token);
    EXPECT_FALSE(refused.ok) << holding;
    // The code is compared as well, so that a refusal for some other reason, such as a lost
    // session, does not pass.
    EXPECT_EQ(refused.errorCode(), serving::CharacterRecordRequests::kNoSuchTitleCode) << holding;
  }
  // Were the seed made again, title 1 would be back as the shown one and the flags would read
  // "1:0,2:1,3:1".
  restart(true);
  EXPECT_EQ(titleFlags(tokenOf("10001")), "1:1,2:0,3:1") << "the choice holds and the seed is not made again";
}

TEST_F(CharacterRecordRequestsTest, AMatchHasBothTeamsWithTheDemoUsersAndAComputer) {
  const std::string token = tokenOf("10001");
  const Json asked = {{"realm", "华东一区"}, {"characterName", "晨风追光"}, {"gid", "c1003-m1"}};
  const Reply match = call("803", asked, token);
  ASSERT_TRUE(match.ok) << match.error;
  ASSERT_EQ(match.entity["winList"].size(), 5u);
  ASSERT_EQ(match.entity["loseList"].size(), 5u);
  // Keyed by character name, so that a player can be looked up below without knowing the side.
  std::map<std::string, Json> players;
  int computers = 0;
  // Added up from the winners' own rows, to be held against the total that the match states in
  // winKill.
  int64_t winKills = 0;
  for (const char* side : {"winList", "loseList"}) {
    for (const auto& player : match.entity[side]) {
      players[GameCommon::fieldText(player, "characterName")] = player;
      if (GameCommon::fieldText(player, "isComputer") == "1") {
        ++computers;
        // A computer has no account behind it, so its entry must leave userMap out altogether.
        EXPECT_FALSE(player.contains("userMap"));
      }
      // The kills arrive as text; std::stoll throws on text without a number, which also fails the
      // test.
      if (std::string(side) == "winList") winKills += std::stoll(GameCommon::fieldText(player, "kill"));
      EXPECT_EQ(player["battle_tag_list"].is_array(), true);
      EXPECT_FALSE(GameCommon::fieldText(player, "game_score").empty());
    }
  }
  EXPECT_EQ(computers, 1);
  // This has to be settled before the lookups, since operator[] of a map would insert an empty
  // entry for a missing name.
  ASSERT_TRUE(players.contains("晨风追光"));
  EXPECT_EQ(GameCommon::fieldText(players["晨风追光"]["userMap"], "userid"), "10001");
  // The flag depends on who asks: 1 here for the session of 10001, and 0 for the same character
  // further down, where 10002 asks.
  EXPECT_EQ(GameCommon::fieldText(players["晨风追光"], "isMyself"), "1");
  ASSERT_TRUE(players.contains("夜雨星辰"));
  EXPECT_EQ(GameCommon::fieldText(players["夜雨星辰"]["userMap"], "userid"), "10002");
  EXPECT_EQ(GameCommon::fieldText(players["夜雨星辰"], "isMyself"), "0");
  const Json& common = match.entity["battleCommonInfo"];
  EXPECT_EQ(GameCommon::fieldText(common, "winKill"), std::to_string(winKills));
  EXPECT_FALSE(GameCommon::fieldText(common, "duration").empty());
  // The whole answer is compared, so no field may be drawn anew for each request.
  EXPECT_EQ(call("803", asked, token).entity, match.entity) << "the same match every time";

  // Seen by 夜雨, the same character is another user's.
  const Reply seen = call("803", asked, tokenOf("10002"));
  ASSERT_TRUE(seen.ok);
  for (const char* side : {"winList", "loseList"})
    for (const auto& player : seen.entity[side])
      if (GameCommon::fieldText(player, "characterName") == "晨风追光") {
        EXPECT_EQ(GameCommon::fieldText(player, "isMyself"), "0");
      }

  // The first case has a name that no character bears, the second a known character with an empty
  // gid; both must end in the same code.
  for (const Json& unknown : {Json{{"realm", "华东一区"}, {"characterName", "无此人"}, {"gid", "x-m1"}},
                              Json{{"realm", "华东一区"}, {"characterName", "晨风追光"}, {"gid", ""}}}) {
    const Reply refused = call("803", unknown, token);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode(), serving::CharacterRecordRequests::kNoMatchCode);
  }
}

// Each battle row of a character's records opens a match that tells the same battle: the
// player's kills, deaths and assists, the mode, the day and the side, and the character's tier;
// another demo user's character in it plays at the tier his own page gives.
TEST_F(CharacterRecordRequestsTest, AMatchAgreesWithTheBattleRowThatOpensIt) {
  // The session is that of the user who has 夜雨星辰, which is why isMyself must be 1 for this
  // character in each match.
  const std::string token = tokenOf("10002");
  const Json character = {{"realm", "华东一区"}, {"characterName", "夜雨星辰"}};
  const Reply base = call("502", character, token);
  ASSERT_TRUE(base.ok) << base.error;
  const std::string tier = GameCommon::fieldText(base.entity["characterBase"], "tier");
  // An empty tier would let the comparison below hold between two missing fields.
  ASSERT_FALSE(tier.empty());
  Json page = character;
  page["firstResult"] = 0;
  page["maxSize"] = 8;
  const Reply rows = call("503", page, token);
  ASSERT_TRUE(rows.ok) << rows.error;
  ASSERT_EQ(rows.entity["battles"].size(), 8u);
  // The other demo users' characters of the game, at the tiers of their own pages.
  std::map<std::string, std::string> ownTiers;
  // Each name goes with its realm because "502" looks a character up by both, and 老K的号 is in a
  // different realm from the others.
  for (const auto& [name, realm] : std::map<std::string, std::string>{
           {"晨风追光", "华东一区"}, {"青柠不酸", "华东一区"}, {"老K的号", "华南二区"}}) {
    const Reply own = call("502", {{"realm", realm}, {"characterName", name}}, token);
    ASSERT_TRUE(own.ok) << name << ": " << own.error;
    ownTiers[name] = GameCommon::fieldText(own.entity["characterBase"], "tier");
  }
  size_t othersSeen = 0;
  // Gathers the distinct outcomes; a size of 2 at the end means that both the winning and the
  // losing branch were taken.
  std::set<bool> outcomes;
  for (const auto& row : rows.entity["battles"]) {
    const std::string gid = GameCommon::fieldText(row, "gid");
    SCOPED_TRACE(gid);
    Json asked = character;
    asked["gid"] = gid;
    const Reply match = call("803", asked, token);
    ASSERT_TRUE(match.ok) << match.error;
    // The row's outcome decides in which of the two lists the character is looked for.
    const bool won = GameCommon::fieldText(row, "win") == "1";
    outcomes.insert(won);
    // Points into match.entity, so it is valid only within this turn of the loop, while match
    // lives.
    const Json* player = nullptr;
    for (const auto& candidate : match.entity[won ? "winList" : "loseList"])
      if (GameCommon::fieldText(candidate, "characterName") == "夜雨星辰") player = &candidate;
    // Fatal on purpose, as the checks that follow dereference the pointer.
    ASSERT_NE(player, nullptr) << "the character plays on the side the row says";
    for (const char* key : {"kill", "deaths", "assists"})
      EXPECT_EQ(GameCommon::fieldText(*player, key), GameCommon::fieldText(row, key)) << key;
    EXPECT_EQ(GameCommon::fieldText(*player, "tier"), tier);
    EXPECT_EQ(GameCommon::fieldText(*player, "isMyself"), "1");
    for (const char* side : {"winList", "loseList"}) {
      for (const auto& other : match.entity[side]) {
        const std::string name = GameCommon::fieldText(other, "characterName");
        // Only other demo users' characters have a tier to compare: a player without userMap
        // belongs to no user, and the character itself was checked above.
        if (!other.contains("userMap") || name == "夜雨星辰") continue;
        ASSERT_TRUE(ownTiers.contains(name)) << name;
        EXPECT_EQ(GameCommon::fieldText(other, "tier"), ownTiers[name]) << name << " as on his own page";
        ++othersSeen;
      }
    }
    const Json& common = match.entity["battleCommonInfo"];
    EXPECT_EQ(GameCommon::fieldText(common, "battleType"), GameCommon::fieldText(row, "battleType"));
    // The row gives month and day only. With the year put before it, a date such as "03-09"
    // becomes "2026-03-09", which is the ten characters cut from startTime.
    EXPECT_EQ(GameCommon::fieldText(common, "startTime").substr(0, 10), "2026-" + GameCommon::fieldText(row, "date"));
  }
  EXPECT_EQ(outcomes.size(), 2u) << "the rows hold wins and losses";
  // Eight rows with one such player in each match make 8.
  EXPECT_EQ(othersSeen, 8u) << "another demo user's character plays in every match";
  {
    Json asked = character;
    // The gid has the right form and the character's own id, but a battle number beyond the
    // records.
    asked["gid"] = "c1002-m999";
    EXPECT_EQ(call("803", asked, token).errorCode(), serving::CharacterRecordRequests::kNoMatchCode)
        << "no battle of the records";
  }
}

TEST_F(CharacterRecordRequestsTest, RankingsListFriendsTheRealmAndTheCountryInPlaceOrder) {
  const std::string token = tokenOf("10001");
  // Asks for one kind of ranking, checks its order on the way and returns the names as a set. The
  // optional list receives the raw entries, for checks on other fields.
  auto names = [&](const std::string& rankType, Json* list = nullptr) {
    const Reply ranking = call("130", {{"realm", "艾欧尼亚"}, {"gameid", "1"}, {"characterid", "c1001"},
                                       {"ranktype", rankType}, {"rankvaltype", "pvp"}},
                               token);
    EXPECT_TRUE(ranking.ok) << ranking.error;
    std::set<std::string> found;
    int64_t place = 0;
    // Starts above the values expected, so that the first entry passes; after that each value may
    // equal the one before but not exceed it.
    double last = 1e18;
    for (const auto& entry : ranking.entity) {
      // Places are counted from 1 without gaps, also where two values are equal.
      EXPECT_EQ(GameCommon::fieldText(entry, "rank"), std::to_string(++place));
      const double value = std::stod(GameCommon::fieldText(entry, "value"));
      EXPECT_LE(value, last);
      last = value;
      found.insert(GameCommon::fieldText(entry, "charactername"));
    }
    if (list) *list = ranking.entity;
    return found;
  };
  const auto friends = names("1");
  EXPECT_TRUE(friends.contains("晨风剑客"));
  EXPECT_TRUE(friends.contains("夜雨法师")) << "the demo users are friends";
  EXPECT_FALSE(friends.contains("星河旅人")) << "nobody bound it";
  Json realm;
  const auto inRealm = names("2", &realm);
  EXPECT_TRUE(inRealm.contains("北辰游侠"));
  EXPECT_FALSE(inRealm.contains("老K打野")) << "another realm";
  for (const auto& entry : realm) {
    if (GameCommon::fieldText(entry, "charactername") == "星河旅人") {
      // An unbound character has no user to name: its nickname is a single space, while its userid
      // is empty.
      EXPECT_EQ(entry["nickname"], " ");
      EXPECT_EQ(GameCommon::fieldText(entry, "userid"), "");
    }
  }
  // Needed besides the loop, which would check nothing if the character were absent from the list.
  EXPECT_TRUE(inRealm.contains("星河旅人"));
  const auto country = names("3");
  // The same character was left out of the realm's list above, so the wider ranking must really
  // reach beyond the realm asked for.
  EXPECT_TRUE(country.contains("老K打野"));
  EXPECT_FALSE(country.contains("晨风追光")) << "another game";
}

}  // namespace

}  // namespace character_record_requests_test
