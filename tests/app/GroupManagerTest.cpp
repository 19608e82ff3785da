/*
 * Checks that reading a group's message setting turns whatever is stored under the user's key into
 * a number, and writes "0" back when nothing usable is there.
 */
#include "groups/GroupManager.h"

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"

namespace group_manager_test {

TEST(GroupManagerTest, MessageSettingDefaultsToZeroAndStoresIt) {
  auto& defaults = base::UserDefaults::standard();
  struct Case {
    const char* name;
    // nullopt means the key is absent, which is a different case from a stored empty text.
    std::optional<base::Json> stored;
    int64_t setting;
    bool storesDefault;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, 0, true},
      {"empty text", "", 0, true},
      {"single space", " ", 0, true},
      {"text null", "null", 0, true},
      {"blocked", "1", 1, false},
      {"quiet", "2", 2, false},
      {"stored as number", 2, 2, false},
      {"padded text", " 1 ", 1, false},
  };
  for (const auto& c : cases) {
    // Clearing the key first keeps the "0" written by one case from being read by the next.
    defaults.removeObjectForKey(GameCommon::perUserKey("id77"));
    if (c.stored) defaults.setObject(GameCommon::perUserKey("id77"), *c.stored);
    EXPECT_EQ(GroupManager::getGroupMsgSettingState("77"), c.setting) << c.name;
    if (c.storesDefault) {
      EXPECT_EQ(defaults.stringForKey(GameCommon::perUserKey("id77")), "0") << c.name;
    }
  }
  // Reading group 77 must leave no default behind for a group nobody asked about.
  EXPECT_FALSE(defaults.hasKey(GameCommon::perUserKey("id78")));
  EXPECT_EQ(&GroupManager::singleton(), &GroupManager::singleton());
}

}  // namespace group_manager_test
