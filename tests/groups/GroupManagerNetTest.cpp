// The group cache against the fake application server: one "231" per group at a time, what a
// refused or lost "231" leaves in the store, the group list's "230", and the message setting's
// "240".

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"

namespace group_manager_net_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// Exercises the group manager's requests together with the local store, the kept groups in memory
// and the notice sent on success. Each test scripts an answer, starts a request, runs the main
// loop until it has ended, and compares all three places. The manager is a singleton that outlives
// every test, so the fixture resets it, and settings and database are prepared before the first
// call. Tests that need a request still in flight hold its answer with a promise.
constexpr const char* kMe = "10001";
constexpr const char* kToken = "tok-5f3a9c1e7b";

// Signs a user in with an open database and a server of its own, and collects the user info of
// every success notice, so a test can tell both that one came and that none did.
class GroupManagerNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before a test makes its first call, so the requests go to this fixture's server.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    server_.answer("141", Answer::entity("登录已过期"));
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        this, "groupInfoUpdatedSuccess", nullptr,
        [this](const base::Notification& note) { posted_.push_back(note.userInfo); });
  }

  void TearDown() override {
    // The order matters: the observer goes first, so late work can't reach the fixture's list;
    // queued work then runs while manager and database still exist; the database closes last.
    base::NotificationCenter::defaultCenter().removeObserver(token_);
    base::drainAllLoops();
    groups().resetForTesting();
    DataStoreManager::tearDownDataBase();
  }

  static GroupManager& groups() { return GroupManager::singleton(); }

  // Until every "231" has ended and every request has its answer.
  void settle() {
    // The manager keeps the id of each group whose "231" is running, so an empty list means that
    // all of them have ended.
    ASSERT_TRUE(test::pumpMainUntil([] { return groups().cacheGroupIds().empty(); }));
    // Every request answered, in whatever order the server took them.
    ASSERT_TRUE(test::answerEveryRequest());
    base::drainAllLoops();
  }

  // Saving happens in the background, so this returns only when the group can be read back. The
  // group needs a text "groupId".
  static void storeGroup(const Json& group) {
    DataStoreManager::saveDSGroupList(group);
    base::drainAllLoops();
    ASSERT_TRUE(test::pumpMainUntil([&] {
      return !DataStoreManager::queryGroupInfoByGroupId(group["groupId"].get<std::string>())
                  .is_null();
    }));
  }

  test::FakeAppServer server_;
  base::NotificationCenter::Token token_ = 0;
  std::vector<Json> posted_;
};

// The id's entry in the manager's list is what blocks a second request. The cached copy is dropped
// before that is checked, so the next read can't return the older name.
TEST_F(GroupManagerNetTest, ASecondFetchWhileOneRunsSendsNothingButStillDropsTheCachedGroup) {
  // The first answer waits until the test lets it go.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  server_.answerWith("231", [released](const test::FakeAppServer::Request&) {
    released.wait();
    return Answer::entity(Json{{"groupId", "500"}, {"groupName", "新名字"}, {"level", "3"}});
  });

  groups().getGroupInfoWithNet("500");
  EXPECT_EQ(groups().cacheGroupIds(), std::vector<std::string>{"500"});
  // Something else puts the group into the cache while the ask runs.
  groups().setGroupCache(Json{{"500", {{"groupId", "500"}, {"groupName", "旧名字"}}}});
  // Makes no request, as the first one is still held.
  groups().getGroupInfoWithNet("500");
  EXPECT_FALSE(groups().groupCache().contains("500")) << "dropped though nothing is sent";

  release->set_value();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  settle();
  // Counted after everything has settled, so a second request sent late would be seen too.
  EXPECT_EQ(server_.requests("231").size(), 1u);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0]["groupName"], "新名字") << "the notice carries the answer";
  EXPECT_EQ(posted_[0]["groupId"], "500");
  EXPECT_EQ(posted_[0]["level"], "3");
  EXPECT_EQ(groups().getGroupInfo("500")["groupName"], "新名字");
  // The cache has the answer at once, the store a little later, hence the polling.
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return DataStoreManager::queryGroupInfoByGroupId("500")["groupName"] == "新名字"; }));
}

// Another user signs in while a group is kept and its ask runs: he meets neither the kept group
// nor, once it arrives, what the ask for the user before him brought back.
TEST_F(GroupManagerNetTest, AnotherUsersDatabaseDropsTheKeptGroupsAndTheRunningAsksAnswer) {
  // Both a group and a refusal are tried, because each would write something: the one the group
  // itself, the other a record of a group not joined.
  struct Case {
    const char* name;
    Answer answer;
  };
  const std::vector<Case> cases = {
      {"the group", Answer::entity(Json{{"groupId", "500"}, {"groupName", "周末开黑群"}, {"groupUsershipType", "0"}})},
      {"a refusal", Answer::entity("没有权限", "100068")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round ended with the other user's database open, so the first user's is opened
    // again.
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    storeGroup({{"groupId", "500"}, {"groupName", "周末开黑群"}, {"groupUsershipType", "0"}});
    // This read also brings the group into the cache, giving the change of user something to drop.
    ASSERT_EQ(groups().getGroupInfo("500")["groupUsershipType"], "0");
    // The answer waits until the test lets it go.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server_.answerWith("231", [released, answer = c.answer](const test::FakeAppServer::Request&) {
      // Bounded, so that the server's handler ends even if the test never gets as far as the
      // release.
      released.wait_for(std::chrono::seconds(10));
      return answer;
    });
    const size_t before = server_.requests("231").size();
    groups().getGroupInfoWithNet("500");
    // The request must have reached the server before the user changes; only then does its answer
    // belong to the user before.
    ASSERT_TRUE(server_.waitForRequests("231", before + 1));

    DataStoreManager::setDefaultDataBase("10002", "LocalStore");
    // The running request's id goes too, which later lets the new user ask for the same group
    // without being held off by the old request.
    EXPECT_TRUE(groups().groupCache().empty());
    EXPECT_TRUE(groups().cacheGroupIds().empty());
    release->set_value();
    // The held answer went out before the first round trip's request was read; a second round
    // trip and the store's queue drained let whatever it caused happen.
    settle();
    settle();
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(groups().groupCache().empty());
    EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("500").is_null());

    // His own read of the group asks for it again.
    server_.answerOnce("231", Answer::entity(Json{{"groupId", "500"}, {"groupName", "周末开黑群"}, {"groupUsershipType", "2"}}));
    // Nothing is kept or stored for this user, so the read gives null at once and starts a fetch;
    // the notice tells when the group can be read.
    EXPECT_TRUE(groups().getGroupInfo("500").is_null());
    ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
    // Two more than at the start of the round: the held request and this user's own.
    EXPECT_EQ(server_.requests("231").size(), before + 2);
    // His own role "2", not the "0" that the first user had.
    EXPECT_EQ(groups().getGroupInfo("500")["groupUsershipType"], "2");
    settle();
    // Notices and the new user's record are cleared, so the next round starts as this one did.
    posted_.clear();
    DataStoreManager::deleteGroupInfoByGoupId("500");
    base::drainAllLoops();
  }
}

// A refusal marks the group as not joined, even when it was never stored. Code 100067, an ended
// session and a transport failure say nothing about membership, so they leave a stored group as it
// is and make none where there was none.
TEST_F(GroupManagerNetTest, ARefusedFetchStoresTheGroupAsNotJoinedUnlessHiddenOrSessionEnded) {
  struct Case {
    const char* name;
    // The refusal code may come as text or as a number, and both must have the same effect.
    Answer answer;
    bool storedBefore;
    bool storesNotJoined;
  };
  const std::vector<Case> cases = {
      {"refused, group stored", Answer::entity("没有权限", "100068"), true, true},
      {"refused, group never stored", Answer::entity("没有权限", "100068"), false, true},
      {"refused with a number code", Answer::entity("错误", 100070), false, true},
      {"hidden group", Answer::entity("群不存在", "100067"), true, false},
      {"hidden group never stored", Answer::entity("群不存在", "100067"), false, false},
      {"expired session", Answer::expiredSession(), true, false},
      {"transport failure", Answer::httpError(502), true, false},
      {"transport failure, never stored", Answer::httpError(502), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that the expired session in one can't influence the next.
    base::UserDefaults::standard().setString("MyToken", kToken);
    DataStoreManager::deleteGroupInfoByGoupId("600");
    if (c.storedBefore) {
      storeGroup({{"groupId", "600"}, {"groupName", "老群"}, {"groupUsershipType", "2"}});
      GroupManager::singleton().changGroupState("600", "0", "2");
    }
    server_.answerOnce("231", c.answer);
    // Requests add up over the cases, so each waits for exactly one more than before.
    const size_t before = server_.requests("231").size();
    groups().getGroupInfoWithNet("600");
    ASSERT_TRUE(test::pumpMainUntil([&] { return server_.requests("231").size() == before + 1; }));
    settle();

    const Json stored = DataStoreManager::queryGroupInfoByGroupId("600");
    if (c.storesNotJoined) {
      ASSERT_TRUE(stored.is_object());
      EXPECT_EQ(stored["available"], "0");
      // Role "3" with "available" at "0" is how a group not joined is stored.
      EXPECT_EQ(stored["groupUsershipType"], "3");
    } else if (c.storedBefore) {
      EXPECT_EQ(stored["groupUsershipType"], "2") << "left as it was";
      EXPECT_EQ(stored["groupName"], "老群");
    } else {
      EXPECT_TRUE(stored.is_null()) << "nothing made";
    }
    // Whatever became of the record, a failed fetch leaves nothing in the cache and posts no
    // notice.
    EXPECT_FALSE(groups().groupCache().contains("600"));
    EXPECT_TRUE(posted_.empty());
  }
}

// The stored groups are replaced as a whole, never merged: 700 goes as soon as a list without it
// arrives. An answer that isn't an array is ignored.
TEST_F(GroupManagerNetTest, OnlyAListFromTheServerReplacesTheStoredGroups) {
  storeGroup({{"groupId", "700"}, {"groupName", "甲"}, {"groupUsershipType", "2"}});
  server_.answerOnce("230", Answer::entity(Json{{"groupId", "701"}}));  // not a list
  groups().getGroupListFromNet();
  ASSERT_TRUE(test::pumpMainUntil([&] { return server_.requests("230").size() == 1; }));
  // Gives a wrong replacement time to happen before the old group is looked up.
  settle();
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("700")["groupName"], "甲");

  server_.answerOnce("230", Answer::entity(Json::array(
                                {Json{{"groupId", "701"}, {"groupName", "乙"}},
                                 Json{{"groupId", "702"}, {"groupName", "丙"}}})));
  groups().getGroupListFromNet();
  // Waits for both the new group and the old one's absence, so it can't stop halfway through the
  // replacement.
  ASSERT_TRUE(test::pumpMainUntil([] {
    return !DataStoreManager::queryGroupInfoByGroupId("702").is_null() &&
           DataStoreManager::queryGroupInfoByGroupId("700").is_null();
  }));
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("701")["groupName"], "乙");

  // An empty array is still a list and clears the store, unlike the object in the first answer.
  server_.answerOnce("230", Answer::entity(Json::array()));
  groups().getGroupListFromNet();
  ASSERT_TRUE(test::pumpMainUntil([] {
    return DataStoreManager::queryGroupInfoByGroupId("701").is_null() &&
           DataStoreManager::queryGroupInfoByGroupId("702").is_null();
  }));
}

TEST_F(GroupManagerNetTest, AMessageSettingIsStoredOnlyOnceTheServerTookIt) {
  auto& defaults = base::UserDefaults::standard();
  // The setting lives in the user defaults under a per-user key made of "id" and the group id. It
  // starts at "1", so both a kept and a changed value can be recognised.
  defaults.setString(GameCommon::perUserKey("id800"), "1");
  server_.answerOnce("240", Answer::entity("失败", "100090"));
  groups().setGroupMsgSettingState("800", 2);
  ASSERT_TRUE(test::pumpMainUntil([&] { return server_.requests("240").size() == 1; }));
  settle();
  EXPECT_EQ(defaults.stringForKey(GameCommon::perUserKey("id800")), "1");
  EXPECT_EQ(GroupManager::getGroupMsgSettingState("800"), 1);
  const Json params = server_.requests("240")[0].envelope["params"];
  // The state is given as the number 2 and sent as the text "2".
  EXPECT_EQ(params, (Json{{"groupId", "800"}, {"state", "2"}}));
  EXPECT_EQ(params.begin().key(), "groupId");

  server_.answerOnce("240", Answer::entity(""));
  groups().setGroupMsgSettingState("800", 2);
  ASSERT_TRUE(test::pumpMainUntil([&] { return defaults.stringForKey(GameCommon::perUserKey("id800")) == "2"; }));

  // The caller's blocks: success with the entity before the setting is stored, failure with the
  // error dictionary and nothing stored.
  std::vector<std::string> seen;
  // The success block runs before the new state is written: it still reads "2" from the earlier
  // change, and "0" is there once it has returned.
  server_.answerOnce("240", Answer::entity(Json{{"ok", "1"}}));
  groups().SettingGroupMsgState(
      "800", "0",
      [&](const Json& entity) {
        seen.push_back("success " + entity.value("ok", "") + " stored " +
                       defaults.stringForKey(GameCommon::perUserKey("id800")).value_or(""));
      },
      [&](const Json&) { seen.push_back("failure"); });
  ASSERT_TRUE(test::pumpMainUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<std::string>{"success 1 stored 2"});
  EXPECT_EQ(defaults.stringForKey(GameCommon::perUserKey("id800")), "0");

  seen.clear();
  server_.answerOnce("240", Answer::entity("失败", "100090"));
  // The success block may be null. The error dictionary carries the server's code under
  // "failErrorCode".
  groups().SettingGroupMsgState("800", "1", nullptr, [&](const Json& error) {
    seen.push_back("failure " + error.value("failErrorCode", ""));
  });
  ASSERT_TRUE(test::pumpMainUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<std::string>{"failure 100090"});
  EXPECT_EQ(defaults.stringForKey(GameCommon::perUserKey("id800")), "0");
}

// Deletion takes effect in the store and the cache before the call returns, so it is checked
// without waiting.
TEST_F(GroupManagerNetTest, DeletingAGroupRemovesItsRecordAndCacheEntry) {
  storeGroup({{"groupId", "900"}, {"groupName", "丁"}});
  // The read puts the group into the cache; without it the check after the deletion would prove
  // nothing.
  EXPECT_EQ(groups().getGroupInfo("900")["groupName"], "丁");
  EXPECT_TRUE(groups().groupCache().contains("900"));
  groups().deleteGrpuoInfo("900");
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("900").is_null());
  EXPECT_FALSE(groups().groupCache().contains("900"));

  // The role's background form leaves the cache to its caller and reports the save.
  storeGroup({{"groupId", "901"}, {"groupName", "戊"}, {"groupUsershipType", "2"}});
  EXPECT_EQ(groups().getGroupInfo("901")["groupName"], "戊");
  bool saved = false;
  // The flag takes the reported result, so a failed save ends in a timeout and not in a false
  // pass.
  groups().updateGroupShipType("901", "1", [&](bool ok, std::string) { saved = ok; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("901")["groupUsershipType"], "1");
  // The entry is still cached after the role has changed in the store, so a caller that needs the
  // new role must see to the cache itself.
  EXPECT_TRUE(groups().groupCache().contains("901"));
}

}  // namespace

}  // namespace group_manager_net_test
