#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace {

using base::Json;

TEST_F(LocalStoreTest, TheSignedInUsersLatestPostIsKeptOnceAndRefreshed) {
  base::UserDefaults::standard().setString("MyUserId", "42");
  DataStoreManager::saveDSlatestDynamic(
      Json{{"id", 901}, {"msg", "今晚开黑"}, {"zannum", 3}, {"alias", nullptr}, {"title", "战报"}});
  base::drainAllLoops();
  Json post = DataStoreManager::queryLatestDynamic("42");
  EXPECT_EQ(post["msgId"], "901");
  EXPECT_EQ(post["msg"], "今晚开黑");
  EXPECT_EQ(post["zannum"], "3");
  EXPECT_EQ(post["alias"], "");  // null is stored as the empty text
  EXPECT_EQ(post["userid"], "42");

  // A newer post replaces it: still one record for the user.
  DataStoreManager::saveDSlatestDynamic(Json{{"id", "902"}, {"msg", "新动态"}});
  base::drainAllLoops();
  post = DataStoreManager::queryLatestDynamic("42");
  EXPECT_EQ(post["msgId"], "902");
  EXPECT_EQ(post["title"], "");
  EXPECT_EQ(all("DSLatestDynamic").size(), 1u);

  // The name and pictures follow the user's profile.
  DataStoreManager::updateDSlatestDynamic("42", "夜雨", "img7", "小夜");
  base::drainAllLoops();
  post = DataStoreManager::queryLatestDynamic("42");
  EXPECT_EQ(post["nickname"], "夜雨");
  EXPECT_EQ(post["userimg"], "img7");
  EXPECT_EQ(post["alias"], "小夜");

  // Something that is not a post stores nothing.
  DataStoreManager::saveDSlatestDynamic(Json("not a post"));
  base::drainAllLoops();
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("42")["msgId"], "902");
}

}  // namespace
