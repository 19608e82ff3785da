// The group manager's writes of the user's state and role in a group, and its memory cache.

#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "db/Predicate.h"
#include "groups/GroupManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace group_manager_state_test {

namespace {

// Each test runs on a fresh local store for user "42", while GroupManager is a singleton that
// outlives the test, so its cache has to be put back by hand.
class GroupManagerStateTest : public ::testing::Test {
 protected:
  void SetUp() override { DataStoreManager::setDefaultDataBase("42", "LocalStore"); }
  void TearDown() override {
    // The cache is emptied first, then work still queued on the loops runs while the database is
    // open; only after that is the database torn down.
    GroupManager::singleton().setGroupCache(base::Json::object());
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
  }

  // Caches both groups, as a read of them would.
  static void cacheBoth() {
    GroupManager::singleton().setGroupCache({{"1001", {{"groupId", "1001"}, {"groupName", "甲"}}},
                                             {"2002", {{"groupId", "2002"}, {"groupName", "乙"}}}});
  }
  static bool cached(const std::string& groupId) {
    return GroupManager::singleton().groupCache().contains(groupId);
  }
};

TEST_F(GroupManagerStateTest, AStateChangeIsStoredBeforeReturningAndDropsOnlyThatGroup) {
  auto& groups = GroupManager::singleton();
  cacheBoth();
  groups.changGroupState("1001", "2", "3");  // removed: the record is made when missing
  // No loop is drained between the change and this query, so it finds the record only if the write
  // finished inside the call.
  base::Json info = DataStoreManager::queryGroupInfoByGroupId("1001");
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info["available"], "2");
  EXPECT_EQ(info["groupUsershipType"], "3");
  EXPECT_FALSE(cached("1001"));
  EXPECT_TRUE(cached("2002"));

  // The record exists by now, so this call changes it in place: "2"/"3" becomes "1"/"0".
  groups.changGroupState("1001", "1", "0");
  info = DataStoreManager::queryGroupInfoByGroupId("1001");
  EXPECT_EQ(info["available"], "1");
  EXPECT_EQ(info["groupUsershipType"], "0");
}

TEST_F(GroupManagerStateTest, AnEmptyGroupIdNamesNoGroupAndWritesNothing) {
  cacheBoth();
  GroupManager::singleton().changGroupState("", "2", "3");
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("").is_null());
  // Looking at the whole table also catches a record made under some other id.
  EXPECT_TRUE(store::findAll("DSGroupList", db::Predicate::all()).empty());
  EXPECT_TRUE(cached("1001"));
  EXPECT_TRUE(cached("2002"));
}

TEST_F(GroupManagerStateTest, ARoleChangeOnlyChangesAStoredGroupAndDropsItFromTheCache) {
  auto& groups = GroupManager::singleton();
  // This comes before cacheBoth because a state change drops the group from the cache, and the
  // check below needs 1001 cached when the role changes.
  groups.changGroupState("1001", "0", "2");
  cacheBoth();
  groups.updateGroupShipType("1001", "1");
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("1001")["groupUsershipType"], "1");
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("1001")["available"], "0");
  EXPECT_FALSE(cached("1001"));

  groups.updateGroupShipType("2002", "1");  // not stored: nothing is made
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("2002").is_null());
  // The cached entry goes even though no record was there to change.
  EXPECT_FALSE(cached("2002"));

  groups.clearGroupCache("9999");  // not cached: nothing happens
  EXPECT_TRUE(groups.groupCache().empty());
}

}  // namespace

}  // namespace group_manager_state_test
