// The base screen's character list comes from the signed-in user's stored characters.

#include <gtest/gtest.h>

#include <memory>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace base_view_controller_characters_test {

namespace {

using base::Json;

// The list must hold just this user's characters, in their sort order, and become null instead of
// an empty list once the user is signed out.
TEST(BaseViewControllerCharactersTest, TheSignedInUsersStoredCharactersInListOrder) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "1001");
  defaults.setString("MyToken", "token");
  DataStoreManager::setDefaultDataBase("1001", "LocalStore");
  // Clears records left in the store, since the size check counts everything saved for this user.
  store::saveNow([](db::Context& c) { c.deleteAll("DSCharacters", db::Predicate::all()); });
  // The sort values are text but must be ordered as numbers: 2 comes before 10, so a leads.
  // Compared as text, "10" would come first and put b ahead.
  DataStoreManager::saveDSCharacters2(Json::array({{{"id", "b"}, {"gameid", "2"}, {"sort", "10"}},
                                                   {{"id", "a"}, {"gameid", "1"}, {"sort", "2"}}}),
                                      "1001", nullptr);
  // Belongs to a different owner and must therefore not appear in the list.
  DataStoreManager::saveDSCharacters(Json{{"id", "x"}, {"gameid", "1"}}, "someone else");
  // Lets pending work from the two saves finish before the screen reads the store.
  base::drainAllLoops();

  auto screen = std::make_shared<BaseViewController>();
  const Json list = screen->characters();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], "a");
  EXPECT_EQ(list[1]["id"], "b");
  EXPECT_EQ(screen->firstCharacterInfo()["id"], "b") << "the first of game 2";

  // Removing the token is enough to count as signed out, even though the user id is still stored.
  defaults.removeObjectForKey("MyToken");
  EXPECT_TRUE(screen->characters().is_null()) << "nobody signed in";

  store::saveNow([](db::Context& c) { c.deleteAll("DSCharacters", db::Predicate::all()); });
  DataStoreManager::tearDownDataBase();
  defaults.removeObjectForKey("MyUserId");
}

}  // namespace

}  // namespace base_view_controller_characters_test
