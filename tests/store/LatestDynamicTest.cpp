/*
 * Checks how the latest post of each author is stored, read back, given new names and deleted
 * through DataStoreManager. Both tests start with user 42's database open and DSLatestDynamic
 * emptied. Save, update and delete calls are only queued, so a test has to drain the run loops
 * before it looks at the outcome, either as the Json of queryLatestDynamic or as raw records of
 * the table.
 */
#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace latest_dynamic_test {

namespace {

using base::Json;

class LatestDynamicTest : public LocalStoreTest {
 protected:
  // The base SetUp comes first because it opens the database that saveNow writes to. The wipe lets
  // the tests count the records of the whole table.
  void SetUp() override {
    LocalStoreTest::SetUp();
    store::saveNow([](db::Context& c) { c.deleteAll("DSLatestDynamic", db::Predicate::all()); });
  }
};

TEST_F(LatestDynamicTest, APostIsKeptPerAuthorAndReplacedWhole) {
  DataStoreManager::saveDSlatestDynamic(Json{{"userid", "42"},
                                             {"id", 901},
                                             {"msg", " 今晚开黑\n"},
                                             {"zannum", 3},
                                             {"alias", nullptr},
                                             {"title", "战报"}});
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("42"), Json::object())
      << "a query in the same turn sees the old state";
  base::drainAllLoops();
  Json post = DataStoreManager::queryLatestDynamic("42");
  // The post's id is stored under msgId, and numbers come back as text: 901 as "901" and zannum 3
  // as "3". A null alias becomes an empty text.
  EXPECT_EQ(post["msgId"], "901");
  EXPECT_FALSE(post.contains("id"));
  EXPECT_EQ(post["msg"], "今晚开黑");
  EXPECT_EQ(post["zannum"], "3");
  EXPECT_EQ(post["alias"], "");
  EXPECT_EQ(post["userid"], "42");
  // Six fields went in and 17 come out, so a field the post lacked is present.
  EXPECT_EQ(post.size(), 17u);
  EXPECT_FALSE(post.contains("titleObj"));

  // The next post of the same author (any case of the id) blanks what it lacks.
  DataStoreManager::saveDSlatestDynamic(Json{{"userid", "42"}, {"id", "902"}, {"msg", "新动态"}});
  // Three saves for two authors end as two records.
  DataStoreManager::saveDSlatestDynamic(Json{{"userid", "7"}, {"id", "700"}});
  base::drainAllLoops();
  post = DataStoreManager::queryLatestDynamic("42");
  EXPECT_EQ(post["msgId"], "902");
  EXPECT_EQ(post["title"], "");
  EXPECT_EQ(post["zannum"], "");
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("7")["msgId"], "700");
  EXPECT_EQ(all("DSLatestDynamic").size(), 2u);

  // Something that is not a post stores nothing.
  DataStoreManager::saveDSlatestDynamic(Json("not a post"));
  base::drainAllLoops();
  EXPECT_EQ(all("DSLatestDynamic").size(), 2u);
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("unknown"), Json::object());
}

TEST_F(LatestDynamicTest, TheAuthorsNamesFollowTheProfileAndAnEmptyListDeletesThePost) {
  DataStoreManager::updateDSlatestDynamic("42", "夜雨", "img7", "小夜");
  base::drainAllLoops();
  EXPECT_TRUE(all("DSLatestDynamic").empty()) << "no post of the user: nothing is created";

  DataStoreManager::saveDSlatestDynamic(Json{{"userid", "42"}, {"id", "1"}, {"nickname", "旧"}});
  // An empty nickname is written like any other value, so it blanks the stored one.
  DataStoreManager::updateDSlatestDynamic("42", "", "img7", "小夜");
  base::drainAllLoops();
  const Json post = DataStoreManager::queryLatestDynamic("42");
  EXPECT_EQ(post["nickname"], "");
  EXPECT_EQ(post["userimg"], "img7");
  EXPECT_EQ(post["alias"], "小夜");

  // The author nobody has no post; the delete queued behind this one must still take effect.
  DataStoreManager::deleteDSlatestDynamic("nobody");
  DataStoreManager::deleteDSlatestDynamic("42");
  base::drainAllLoops();
  EXPECT_TRUE(all("DSLatestDynamic").empty());
}

}  // namespace

}  // namespace latest_dynamic_test
