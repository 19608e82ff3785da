// Team-push preferences, creators' characters and the team recommendations with their
// "teamHelper" row.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Json.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"
#include "support/TestEnvironment.h"

namespace team_push_test {

namespace {

using base::Json;

// Preferences, team creators and recommendations each have an entity of their own, and
// recommendations also raise one shared "teamHelper" row in "DSThumbMsgs". The builders below make
// messages that differ only in the fields a test cares about, so records in one test share game
// "1", room "r1" and preference "p1" unless it says otherwise.
class TeamPushTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    // The purge test works out its dates from this start time, so the clock is put back to it
    // before each test, whatever an earlier one did.
    test::clock().setNow(test::kDefaultStartTime);
    for (const char* entity :
         {"DSPreferenceInfo", "DSCreateTeamUserInfo", "DSPreferenceMsg", "DSThumbMsgs"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }

  // The id is taken as JSON so that a test can pass a number or a text. The spaces and the line
  // break around "desc" are there to be trimmed on saving.
  static Json preference(const Json& id, const std::string& gameId = "1") {
    return {{"preferenceId", id},
            {"typeId", "t5"},
            {"isOpen", 1},
            {"desc", " 周末 \n"},
            {"createTeamUser", {{"gameid", gameId}, {"characterId", "c1"}, {"realm", "艾欧"}}},
            {"type", {{"value", "团本"}, {"constId", "k"}}}};
  }
  // "createDate" is what pages are ordered by. "createTeamUser" deliberately has no "gameid", so
  // that the export has to supply it from the room.
  static Json recommendation(const std::string& msgId, const std::string& createDate = "1") {
    const Json room = {{"roomId", "r1"},
                       {"gameid", "1"},
                       {"groupId", "g1"},
                       {"preferenceId", "p1"},
                       {"memberCount", 2},
                       {"maxVol", 5},
                       {"typeId", "t5"},
                       {"teamInfo", "信息"},
                       {"description", "描述"},
                       {"createDate", createDate},
                       {"type", {{"value", "团本"}}},
                       {"createTeamUser", {{"nickname", "团长"}}}};
    return {{"msgId", msgId},
            {"msgType", "teamHelper"},
            {"sender", "sys1"},
            {"toId", "42"},
            {"msg", "新队伍"},
            {"time", "1781488800"},
            {"payload", Json{{"roomInfo", room}}.dump()}};
  }
  // Nothing is drained here: the flag is read as soon as the save returns, so the callback has to
  // have run by then.
  static bool save(const Json& message) {
    bool repeat = false;
    DataStoreManager::savePreferenceMsg(message, [&](const Json&, bool again) { repeat = again; });
    return repeat;
  }
  // Gives null while no recommendation has raised the row, so a test checks for that before
  // reading fields.
  static db::RecordPtr helperRow() {
    return store::findFirst("DSThumbMsgs", store::same("msgType", "teamHelper"));
  }
};

TEST_F(TeamPushTest, PreferencesAreKeyedByGameAndIdAndListedByIdAsText) {
  // The number 9 and the text "9" in the same game are one preference. The array therefore leaves
  // three records, and "77" saved below makes four.
  DataStoreManager::savePreferenceArray(
      Json::array({preference(10), preference(100), preference(9), preference("9", "1")}), nullptr);
  Json bare = preference("77");
  bare.erase("createTeamUser");
  DataStoreManager::savePreferenceInfo(bare, nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSPreferenceInfo").size(), 4u);

  const Json list = DataStoreManager::queryPreferenceInfos();
  std::vector<std::string> ids;
  for (const auto& p : list) ids.push_back(p["preferenceId"]);
  // Descending order as text, character by character: "9" comes before "77", and "100" before "10"
  // because it is longer with the same start. By number, 100 would lead.
  EXPECT_EQ(ids, (std::vector<std::string>{"9", "77", "100", "10"}));
  const Json nine = list[0];
  // The export spells the key "typeid", while the message has "typeId"; a reader of the list must
  // use the exported spelling.
  EXPECT_EQ(nine["typeid"], "t5");
  EXPECT_FALSE(nine.contains("typeId"));
  EXPECT_EQ(nine["desc"], "周末");
  EXPECT_EQ(nine["isOpen"], "1");
  EXPECT_EQ(nine["type"]["value"], "团本");
  EXPECT_EQ(nine["createTeamUser"]["gameid"], "1");
  // Pins the number of exported keys, so a field added to or dropped from the export shows up
  // here.
  EXPECT_EQ(nine.size(), 16u);

  // Without "createTeamUser" the preference is keyed by the empty game id.
  EXPECT_EQ(DataStoreManager::queryPreferenceInfo("", "77")["characterId"], "");
  // "77" was stored under the empty game id, so asking for it in game "1" finds nothing.
  EXPECT_TRUE(DataStoreManager::queryPreferenceInfo("1", "77").is_null());

  // The order matters: the first call sets all preferences to "0", then the second sets only "100"
  // in game "1" back to "1". That is why the query for "1" below gives a single entry. The
  // two-value form puts "22" into "to", as seen on preference "9".
  DataStoreManager::changPreferenceInfo("0", nullptr);
  DataStoreManager::changPreferenceInfo("1", "100", "1", nullptr);
  DataStoreManager::changPreferenceInfo("8", "22", nullptr);
  base::drainAllLoops();
  ASSERT_EQ(DataStoreManager::queryPreferenceInfos("1").size(), 1u);
  EXPECT_EQ(DataStoreManager::queryPreferenceInfo("1", "9")["to"], "22");

  // Three of the four preferences carry character "c1", matched in either case. "77" came without
  // a creator and so stays.
  DataStoreManager::deletePreferenceInfoByCharacterId("C1", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSPreferenceInfo").size(), 1u);
  SaveReport report;
  DataStoreManager::clearferenceInfo(nullptr);
  // An empty array saves nothing, and the report says so by staying unsaved.
  DataStoreManager::savePreferenceArray(Json::array(), report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(all("DSPreferenceInfo").empty());
  EXPECT_FALSE(report.saved);
}

TEST_F(TeamPushTest, CreatorsAreKeptPerGameAndTeamCharacter) {
  const Json creator = {
      {"gameid", "1"}, {"teamUserId", "tu"}, {"userid", "u1"}, {"characterName", "甲"}};
  DataStoreManager::saveCreateTeamUserInfo(creator, nullptr);
  Json renamed = creator;
  // Only the case of the team character's id changes, so the second save updates the first record
  // and replaces its name.
  renamed["teamUserId"] = "TU";
  renamed["characterName"] = "乙";
  DataStoreManager::saveCreateTeamUserInfo(renamed, nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSCreateTeamUserInfo").size(), 1u);
  EXPECT_EQ(DataStoreManager::queryCreateTeamUserInfo("1", "U1")["characterName"], "乙");
  EXPECT_TRUE(DataStoreManager::queryCreateTeamUserInfo("2", "u1").is_null());
  // Despite its name, this call removes the creator's record, which is what the last check looks
  // at.
  DataStoreManager::deletePreferenceInfoByTeamUserId("1", "tu", nullptr);
  base::drainAllLoops();
  EXPECT_TRUE(all("DSCreateTeamUserInfo").empty());
}

TEST_F(TeamPushTest, RecommendationsCountOnTheTeamHelperRowOncePerMessage) {
  EXPECT_FALSE(save(recommendation("m1")));
  ASSERT_NE(helperRow(), nullptr);
  // The row shows a fixed helper name, not the "团长" of the room's creator.
  EXPECT_EQ(helperRow()->text("senderNickname"), "组队助手");
  EXPECT_EQ(helperRow()->text("unRead"), "1");
  EXPECT_EQ(helperRow()->text("groupId"), "g1");
  EXPECT_FALSE(save(recommendation("m2")));
  EXPECT_EQ(helperRow()->text("unRead"), "2");
  // "M1" is the stored "m1" again: the call reports a repeat, the counter stays at "2" and no
  // third record appears.
  EXPECT_TRUE(save(recommendation("M1")));
  EXPECT_EQ(helperRow()->text("unRead"), "2");
  ASSERT_EQ(all("DSPreferenceMsg").size(), 2u);

  // m1 and m2 both belong to game "1" and preference "p1", so the checks below look only at values
  // the two have in common.
  const Json stored = DataStoreManager::getPreferenceMsg("1", "P1");
  EXPECT_EQ(stored["msgCount"], "1");
  EXPECT_EQ(stored["teamInfoStr"], "信息");
  EXPECT_FALSE(stored.contains("teamInfo"));
  EXPECT_EQ(stored["description"], "描述");
  EXPECT_EQ(stored["userCount"], "2");
  // "roomCount" carries the room's "typeId", not a number of rooms; the number of members comes
  // out as "userCount".
  EXPECT_EQ(stored["roomCount"], "t5");
  EXPECT_EQ(stored["msgTime"], "1781488800.000000");
  EXPECT_EQ(stored["createTeamUser"]["nickname"], "团长");
  // The creator in the message had no "gameid", so this "1" is the room's.
  EXPECT_EQ(stored["createTeamUser"]["gameid"], "1");
  EXPECT_EQ(stored.size(), 30u);

  // The form with one id sets that message's "msgCount" to "0"; the longer form addresses messages
  // by game and room.
  DataStoreManager::updatePreferenceMsg("m1", nullptr);
  DataStoreManager::updatePreferenceMsg("1", "r1", "4", "6", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSPreferenceMsg", store::same("msgId", "m1"))[0]->text("msgCount"), "0");

  // Without "roomInfo" the recommendation is kept all the same, its room fields empty.
  Json bare = recommendation("m3");
  bare["payload"] = "不是JSON";
  save(bare);
  // The helper row takes on the group of the latest recommendation, so one without a room replaces
  // "g1" with an empty text.
  EXPECT_EQ(helperRow()->text("groupId"), "");
  EXPECT_EQ(all("DSPreferenceMsg", store::same("msgId", "m3"))[0]->text("roomId"), "");
}

TEST_F(TeamPushTest, RaisesFromTheChatQueueAndTheMainThreadAtOnceLoseNone) {
  // The ids "q0" to "q19" and "main0" to "main19" are all different, so none is a repeat and the
  // row must reach 40. If two saves read the same old count, one raise would be lost and the total
  // would fall short.
  constexpr int kEach = 20;
  auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
  chatQueue->async([] {
    for (int i = 0; i < kEach; ++i) save(recommendation("q" + std::to_string(i)));
  });
  for (int i = 0; i < kEach; ++i) save(recommendation("main" + std::to_string(i)));
  // The queue may still be saving when the main loop ends, so the totals are read only after
  // draining.
  base::drainAllLoops();
  EXPECT_EQ(helperRow()->text("unRead"), std::to_string(2 * kEach));
  EXPECT_EQ(all("DSPreferenceMsg").size(), 2u * kEach);
}

TEST_F(TeamPushTest, PagesFollowTheTeamDateAndThePurgeKeepsSevenDays) {
  for (int i = 1; i <= 4; ++i) save(recommendation("m" + std::to_string(i), std::to_string(i)));
  std::vector<std::string> ids;
  // The first argument skips records and is not a page number. Newest first the order is m4, m3,
  // m2, m1; skipping one and taking two gives m3 and m2. Skipping all four gives an empty list.
  for (const auto& r : DataStoreManager::getPrefernceMsgs(1, 2)) ids.push_back(r["msgId"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"m3", "m2"}));
  EXPECT_TRUE(DataStoreManager::getPrefernceMsgs(4, 10).empty());
  EXPECT_EQ(DataStoreManager::getPrefernceMsgs().size(), 4u);

  // Arrival times: m1 exactly seven days before the purge, m2 one millisecond earlier, m3 empty.
  const int64_t now = static_cast<int64_t>(test::kDefaultStartTime * 1000) + 604800000;
  store::saveNow([&](db::Context& c) {
    c.findFirst("DSPreferenceMsg", store::same("msgId", "m1"))
        ->set("msgreceiveTime", std::to_string(now - 604800000));
    // One millisecond decides: an age of 604800000 is kept and 604800001 is purged. The empty time
    // of m3 is purged as well.
    c.findFirst("DSPreferenceMsg", store::same("msgId", "m2"))
        ->set("msgreceiveTime", std::to_string(now - 604800001));
    c.findFirst("DSPreferenceMsg", store::same("msgId", "m3"))->set("msgreceiveTime", "");
  });
  // The clock counts in seconds, so the milliseconds are divided, and it has to be moved before
  // the purge reads it.
  test::clock().setNow(static_cast<double>(now) / 1000);
  DataStoreManager::clearPreferenceWithTime(nullptr);
  base::drainAllLoops();
  std::vector<std::string> left;
  for (const auto& r : all("DSPreferenceMsg")) left.push_back(r->text("msgId"));
  // Sorted first, so the check does not depend on the order in which the store returns the
  // records.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"m1", "m4"}));
  EXPECT_NE(helperRow(), nullptr);

  // m1 and m4 are both in room "r1" of game "1", yet one call removes just one of them.
  DataStoreManager::deletePreferenceMsgByGameIdRoomId("1", "R1", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("DSPreferenceMsg").size(), 1u);
  DataStoreManager::clearPreference(nullptr);
  base::drainAllLoops();
  EXPECT_TRUE(all("DSPreferenceMsg").empty());
}

}  // namespace

}  // namespace team_push_test
