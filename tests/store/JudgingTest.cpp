// Teammate-judging profiles with their tags, and teammate-card messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace judging_test {

namespace {

using base::Json;

class JudgingTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    for (const char* entity : {"DSPigInfo", "DSPigTags", "DSLolTeammateItemMsg"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }

  static Json profile(const Json& tags) {
    Json p = {{"id", "p1"},      {"characterId", "c1"}, {"gameid", "1"},  {"charactername", "盖伦"},
              {"realm", "艾欧"}, {"weight", 12},        {"userid", "u1"}, {"voice", "v"}};
    if (!tags.is_null()) p["tags"] = tags;
    return p;
  }
  static std::vector<std::string> tagIds(const Json& profile) {
    std::vector<std::string> ids;
    for (const auto& tag : profile["tags"]) ids.push_back(tag["id"]);
    return ids;
  }
};

TEST_F(JudgingTest, TagsReadBackByNumberAndAreNeverDeleted) {
  SaveReport report;
  DataStoreManager::savePigInfo(profile(Json::array({{{"id", 10}, {"name", "十"}},
                                                     {{"id", "2"}, {"name", "二"}},
                                                     {{"id", 1}, {"name", "一"}}})),
                                "ignored", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  Json stored = DataStoreManager::getPigInfo("P1");
  EXPECT_EQ(tagIds(stored), (std::vector<std::string>{"1", "2", "10"}));
  EXPECT_EQ(stored["weight"], "12");
  EXPECT_EQ(stored["userid"], "u1");
  EXPECT_EQ(stored.size(), 13u);

  DataStoreManager::savePigInfo(profile(Json::array({{{"id", 2}, {"name", "新二"}}})), "", nullptr);
  DataStoreManager::savePigInfo(profile(nullptr), "", nullptr);
  base::drainAllLoops();
  stored = DataStoreManager::getPigInfo("C1", "1");
  EXPECT_EQ(tagIds(stored), (std::vector<std::string>{"1", "2", "10"}));
  EXPECT_EQ(stored["tags"][1]["name"], "新二");
  EXPECT_EQ(all("DSPigInfo").size(), 1u);
  EXPECT_EQ(DataStoreManager::getPigInfoByRealm("盖伦", "艾欧")["id"], "p1");

  for (const char* empty : {"", " ", "null"})
    EXPECT_TRUE(DataStoreManager::getPigInfo(empty).is_null());

  DataStoreManager::deletePigInfo("c1", "1");
  EXPECT_TRUE(DataStoreManager::getPigInfo("p1").is_null());
  EXPECT_EQ(all("DSPigTags").size(), 3u);
}

TEST_F(JudgingTest, TeammateCardsAreKeptPerMessageIdAndClearedByType) {
  const Json card = {{"msgId", "m1"},      {"msgType", "lolTeammateItemA"},
                     {"sender", "u1"},     {"toId", "42"},
                     {"time", 1781488800}, {"msg", "卡片"},
                     {"serialNumber", "9"}};
  DataStoreManager::saveLolTeammateItemMsg(card, nullptr);
  Json second = card;
  second["msgId"] = "M1";
  second["msg"] = "新卡片";
  DataStoreManager::saveLolTeammateItemMsg(second, nullptr);
  base::drainAllLoops();
  const Json list = DataStoreManager::getLolTemmateItemMessages("LOLTEAMMATEITEMA");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["msg"], "新卡片");
  EXPECT_EQ(list[0]["serialNumber"], "");
  EXPECT_EQ(list[0]["time"], "1781488800");
  EXPECT_EQ(list[0].size(), 12u);

  SaveReport none;
  DataStoreManager::clearLolTeammetItemMessages("other", none.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(none.saved);
  EXPECT_TRUE(DataStoreManager::getLolTemmateItemMessages("other").empty());
  DataStoreManager::clearLolTeammetItemMessages("lolTeammateItemA", nullptr);
  base::drainAllLoops();
  EXPECT_TRUE(all("DSLolTeammateItemMsg").empty());
}

}  // namespace

}  // namespace judging_test
