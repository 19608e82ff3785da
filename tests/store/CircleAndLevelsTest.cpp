// Friend-circle counts, discover-page topics, level tasks and group activity in the local store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace circle_and_levels_test {

namespace {

using base::Json;

// Checks the DataStoreManager calls for circle counts, topics, level tasks and group activity by
// saving small records and reading them back. SetUp fixes the current user as "42" and clears the
// five entities involved, so exact counts can be expected. Saves that take a completion are
// followed by base::drainAllLoops() before their effect is read, while topics are read straight
// after saving. The list tests use ids of different lengths, because sorting them as text would
// give another order than sorting them as numbers.
class CircleAndLevelsTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    // getUserLevelInfo reads the user record of this id, which is why the level test stores a
    // DSuser record with userId "42".
    base::UserDefaults::standard().setString("MyUserId", "42");
    for (const char* entity : {"DSCircleCount", "DSTopic", "DSUserLevel", "GroupActive", "DSuser"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }
};

// An entry without the key yields "?" and so shows up as a mismatch in the comparison. The list's
// order is kept, so comparing the result checks sorting as well.
std::vector<std::string> values(const Json& list, const char* key) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry.value(key, "?"));
  return out;
}

TEST_F(CircleAndLevelsTest, CountsAddUpPerKindAndKeepTheFirstPicture) {
  // The form without a number adds 1 and the other adds its third argument, so friendsCount
  // becomes 1 + 1 + 3 = 5.
  DataStoreManager::saveCricleCountWithType(2, "a,b", "42", nullptr);
  DataStoreManager::saveCricleCountWithType(2, "c", "42", nullptr);
  SaveReport report;
  DataStoreManager::saveCricleCountWithType(2, " ", 3, "42", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  auto count = DataStoreManager::querymessageWithUserid("42");
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(count->friendsCount, 5);
  EXPECT_EQ(count->mineCount, 0) << "0 on a new record";
  // The picture follows the latest call, and a blank one clears it: after "a,b" and "c", the " "
  // leaves an empty text. The first picture is the first name in the comma-separated text, as
  // myImg shows below with "a" from "a,b".
  EXPECT_EQ(count->img, "");

  DataStoreManager::saveCricleCountWithType(1, "a,b", 2, "42", nullptr);
  // Type 0 is handled like type 2: it raises friendsCount from 5 to 6 and sets img, leaving
  // mineCount and myImg alone.
  DataStoreManager::saveCricleCountWithType(0, "x", 1, "42", nullptr);
  base::drainAllLoops();
  count = DataStoreManager::querymessageWithUserid("42");
  EXPECT_EQ(count->mineCount, 2);
  EXPECT_EQ(count->myImg, "a");
  EXPECT_EQ(count->img, "x");
  EXPECT_EQ(count->friendsCount, 6) << "any type but 1 is a friends' post";
}

TEST_F(CircleAndLevelsTest, CountsStopAt32Bits) {
  DataStoreManager::saveCricleCountWithType(1, "", 2147483600, "42", nullptr);
  // 2147483600 + 100 is 53 above the 32-bit limit of 2147483647, so the sum has to stop there
  // instead of wrapping to a negative number.
  DataStoreManager::saveCricleCountWithType(1, "", 100, "42", nullptr);
  // Here a single number is already too large. Cut to 32 bits it would become 410065408, so it
  // must be limited before it is narrowed.
  DataStoreManager::saveCricleCountWithType(2, "", 9000000000, "42", nullptr);
  base::drainAllLoops();
  // The record itself is read here, which shows that the limit applies to the stored value and not
  // just to the query's result.
  EXPECT_EQ(store::findFirst("DSCircleCount", store::same("userid", "42"))->value("mineCount"),
            2147483647);
  EXPECT_EQ(DataStoreManager::querymessageWithUserid("42")->friendsCount, 2147483647);
}

TEST_F(CircleAndLevelsTest, ClearingPostsRefreshEvenWithoutARecord) {
  int refreshes = 0;
  auto observer = base::NotificationCenter::defaultCenter().addObserver(
      "refreshCircleCount", [&](const base::Notification&) { ++refreshes; });
  DataStoreManager::clearMeCircleCountWithUserid("nobody");
  base::drainAllLoops();
  EXPECT_EQ(refreshes, 1);
  // Clearing an unknown user posts the notification but must not create a record for that user.
  EXPECT_TRUE(all("DSCircleCount").empty());

  DataStoreManager::saveCricleCountWithType(1, "", 4, "42", nullptr);
  DataStoreManager::saveCricleCountWithType(2, "", 7, "42", nullptr);
  DataStoreManager::clearFriendCircleCountWithUserid("42");
  base::drainAllLoops();
  // Two saves and one clear have run since the last check, and the count rose by one: the saves do
  // not post this notification.
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(DataStoreManager::querymessageWithUserid("42")->friendsCount, 0);
  EXPECT_EQ(DataStoreManager::querymessageWithUserid("42")->mineCount, 4);
  DataStoreManager::clearMeCircleCountWithUserid("42");
  base::drainAllLoops();
  EXPECT_EQ(refreshes, 3);
  EXPECT_EQ(DataStoreManager::querymessageWithUserid("42")->mineCount, 0);
  // The observer holds a reference to the local refreshes, so it has to be removed before the test
  // returns.
  base::NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(CircleAndLevelsTest, TopicsAreKeptPerGameAndListedHighestIdFirst) {
  for (const char* id : {"7", "12", "9"})
    DataStoreManager::saveTopicInfo(Json{{"id", id},
                                         {"gameid", "1"},
                                         {"title", std::string("话题") + id},
                                         {"description", " 说明 "}});
  // A topic is identified by id and game together. This one has the id 12 as a number and another
  // game, so it is a new record; the next save matches both and replaces the title in place,
  // giving 3 + 1 = 4 records.
  DataStoreManager::saveTopicInfo(Json{{"id", 12}, {"gameid", "2"}});
  DataStoreManager::saveTopicInfo(Json{{"id", "12"}, {"gameid", "1"}, {"title", "改"}});
  EXPECT_EQ(all("DSTopic").size(), 4u);

  const Json topics = DataStoreManager::getTopicInfos("1");
  // Ids are compared as numbers: as text, "9" would come before "12".
  EXPECT_EQ(values(topics, "id"), (std::vector<std::string>{"12", "9", "7"}));
  EXPECT_EQ(topics[0]["title"], "改");
  EXPECT_EQ(topics[1]["description"], "说明");
  // Ten keys are returned although four were saved, so a reader finds the unset ones too.
  EXPECT_EQ(topics[1].size(), 10u);
  EXPECT_EQ(DataStoreManager::getTopicInfos("2").size(), 1u);
  // Two games hold a topic 12 and this lookup has no game, so just the id is checked.
  EXPECT_EQ(DataStoreManager::getTopicInfoDict("12")["id"], "12");
  EXPECT_TRUE(DataStoreManager::getTopicInfoDict("99").is_null());

  SaveReport report;
  DataStoreManager::clearTopicList(report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_TRUE(DataStoreManager::queryTopicList().empty());
}

TEST_F(CircleAndLevelsTest, TasksAreListedByMainIdAndTheLevelComesFromTheUserRecord) {
  for (const char* mainId : {"10", "2", "1"})
    DataStoreManager::saveUserLevel(Json{{"taskId", std::string("t") + mainId},
                                         {"mainId", mainId},
                                         {"taskState", 0},
                                         {"taskName", "签到"},
                                         {"type", "1"}},
                                    nullptr);
  base::drainAllLoops();
  // Saved as 10, 2, 1 and listed by number; sorting as text would put "10" before "2".
  EXPECT_EQ(values(DataStoreManager::getUserLevelInf(), "mainId"),
            (std::vector<std::string>{"1", "2", "10"}));

  // Nobody's record is stored: the user's four values are empty, the tasks are there.
  Json level = DataStoreManager::getUserLevelInfo();
  for (const char* key : {"level", "baseExperience", "needExperience", "experience"})
    EXPECT_EQ(level[key], "") << key;
  EXPECT_EQ(level["taskLis"].size(), 3u);
  // The four user values and taskLis.
  EXPECT_EQ(level.size(), 5u);

  put("DSuser", {{"userId", "42"}, {"level", " 7"}, {"experience", "120"}});
  level = DataStoreManager::getUserLevelInfo();
  EXPECT_EQ(level["level"], " 7") << "as stored";
  EXPECT_EQ(level["experience"], "120");
  EXPECT_EQ(level["needExperience"], "");

  SaveReport report;
  // "T2" must find the task saved as "t2". It is at index 1 below because its mainId is 2.
  DataStoreManager::changeLevelInfoStateBy("T2", "2", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(DataStoreManager::getUserLevelInf()[1]["taskState"], "2");
  // The report still holds true from the call before, so the false below proves that this
  // completion ran.
  DataStoreManager::changeLevelInfoStateBy("none", "2", report.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(all("DSUserLevel").size(), 3u);
}

TEST_F(CircleAndLevelsTest, GroupActivityIsOneRecordPerGroup) {
  // "G1" and "g1" are one group: the second save updates the first record, and activeL goes from 2
  // to 3.
  DataStoreManager::saveGroupActive(Json{{"groupId", "G1"}, {"activeL", 2}}, nullptr);
  DataStoreManager::saveGroupActive(
      Json{{"groupId", "g1"}, {"activeL", 3}, {"groupActivePoints", " 88 "}}, nullptr);
  base::drainAllLoops();
  EXPECT_EQ(all("GroupActive").size(), 1u);
  const Json active = DataStoreManager::getGroupActiveDict("G1");
  EXPECT_EQ(active["activeL"], "3");
  EXPECT_EQ(active["groupActivePoints"], "88");
  // A field that was not saved reads as empty text, whereas an unknown group gives null instead of
  // a dictionary.
  EXPECT_EQ(active["groupMaxMemberNum"], "");
  EXPECT_EQ(active.size(), 6u);
  EXPECT_TRUE(DataStoreManager::getGroupActiveDict("g2").is_null());
}

}  // namespace

}  // namespace circle_and_levels_test
