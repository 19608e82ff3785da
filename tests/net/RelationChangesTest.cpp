// Following, adding a fan as a friend and the friend list, against the fake server: the steps
// happen in their order and the notifications follow the stored relation.

#include <chrono>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "db/Context.h"
#include "net/FansAndZanCountManager.h"
#include "net/GatewayFixture.h"
#include "net/UserListManager.h"
#include "net/UserShipTypeChangManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace relation_changes_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;
using namespace std::chrono_literals;

// The observers write into the fixture's fields, and completion blocks can append to the same
// list, so notifications and callbacks end up in one sequence that a test compares as a whole.
class RelationChangesTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    // The user's database is opened first so that the clearing acts on it. Rows left by an earlier
    // test would change the counts and the checks for absent rows.
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    store::saveNow([](db::Context& context) {
      for (const char* entity : {"DSuser", "DSBlackList", "DSRecommendList"})
        context.deleteAll(entity, db::Predicate::all());
    });
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {"friendState", "reloadContactList", "reloadContent"}) {
      center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
        steps_.push_back(note.name);
        if (note.name == "friendState") {
          friendState_ = note.userInfo;
          // The store is read inside the handler because only this moment shows whether the
          // relation was saved before the announcement. A missing row gives an empty text, which
          // differs from the expected "1" or "2".
          const auto user = store::findFirst("DSuser", store::same("userId", "70007"));
          relationAtFriendState_ = user ? user->text("shiptype") : "";
        }
        // The object travels as an untyped pointer, so the cast holds only while the poster passes
        // a Json. It is copied for use after the notification, and no object becomes a null Json.
        if (note.name == "reloadContent")
          reloadObject_ = note.object ? *static_cast<const base::Json*>(note.object) : Json();
      });
    }
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    GatewayTest::TearDown();
    DataStoreManager::tearDownDataBase();
  }
  void settle() { ASSERT_TRUE(test::answerEveryRequest()); }

  static UserShipTypeChangManager& relations() {
    return UserShipTypeChangManager::sharedUserShipTypeChangManager();
  }

  std::vector<std::string> steps_;
  Json friendState_;
  std::string relationAtFriendState_;
  Json reloadObject_;
};

TEST_F(RelationChangesTest, FollowAndAddFriendRunTheirStepsInOrder) {
  struct Case {
    const char* name;
    std::string type;
    std::string newRelation;
    bool greetedBefore;
    bool blocked;
    int64_t fansAfter;
    bool greets;
    bool stillBlocked;
  };
  // Both cases start from relation "3" and five fans. With type "2" the answer "1" takes one fan
  // away, 5 - 1 = 4, sends a greeting and leaves the block in place. With type "1" the answer "2"
  // keeps the 5 and lifts the block, and no greeting goes out because the user is already on the
  // greeted list.
  const std::vector<Case> cases = {
      {"a fan becomes a friend", "2", "1", false, true, 4, true, true},
      {"following a blocked user already greeted", "1", "2", true, true, 5, false, false},
  };
  const std::string user = "70007";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    steps_.clear();
    // The cases share one database, so the first one's result is undone here: the relation goes
    // back to "3", the black list is emptied and the recommendation row that the follow removed is
    // created again.
    store::saveNow([&](db::Context& context) {
      context.deleteAll("DSBlackList", db::Predicate::all());
      auto stored = store::findOrCreate(context, "DSuser", store::same("userId", user));
      stored->set("userId", user);
      stored->set("shiptype", "3");
      store::findOrCreate(context, "DSRecommendList", store::same("userid", user))
          ->set("userid", user);
      if (c.blocked) context.create("DSBlackList")->set("userid", user);
    });
    FansAndZanCountManager::singleton().saveFansCount(5);
    // A list is stored in both cases because a greeted user is added only to a list that exists;
    // without one, the wait for havedSayHello below could not end well.
    relations().setSayHelloUsers(c.greetedBefore ? Json::array({"u1", user}) : Json::array({"u1"}));
    relations().saveUserInfo(user, Json{{"nickname", "阿七"}, {"shiptype", "3"}});
    base::UserDefaults::standard().removeObjectForKey(std::string("userShipTypeHaveChange_") + kUser);
    server_.answerOnce("109", Answer::entity(Json{{"shiptype", c.newRelation}}));
    server_.answerOnce("153", Answer::entity(Json("ok")));
    // The server keeps the requests of earlier cases, so greetings are counted as a difference.
    const size_t greetingsBefore = server_.requests("153").size();

    bool completed = false;
    relations().addFriend(
        user, c.type,
        [&](const io::HttpOperationRef&, const Json& entity) {
          completed = true;
          steps_.push_back("complete");
          EXPECT_EQ(entity["shiptype"], c.newRelation);
        },
        [&](const io::HttpOperationRef&, const Json&) { ADD_FAILURE() << "failed"; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return completed; }));
    // The greeting is a request of its own and may still be open when the completion block runs,
    // so its effect is awaited separately.
    if (c.greets) {
      ASSERT_TRUE(test::pumpMainUntil([&] { return relations().havedSayHello(user); }));
    }
    settle();

    const auto sent = server_.requests("109");
    EXPECT_EQ(sent.back().envelope["params"], (Json{{"frienduserid", user}, {"type", c.type}}));
    EXPECT_EQ(steps_, (std::vector<std::string>{"friendState", "reloadContactList",
                                                 "reloadContent", "complete"}));
    EXPECT_EQ(friendState_, (Json{{"userid", user}, {"shiptype", c.newRelation}}));
    EXPECT_EQ(relationAtFriendState_, c.newRelation) << "stored before it is announced";
    EXPECT_EQ(reloadObject_, "0");
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") +
                                                          kUser));
    EXPECT_EQ(relations().getUserInfo(user)["shiptype"], c.newRelation);
    EXPECT_EQ(store::findFirst("DSRecommendList", store::same("userid", user)), nullptr);
    EXPECT_EQ(FansAndZanCountManager::singleton().getFansMemberCount(), c.fansAfter);
    EXPECT_EQ(server_.requests("153").size() - greetingsBefore, c.greets ? 1u : 0u);
    if (c.greets) {
      EXPECT_EQ(server_.requests("153").back().envelope["params"]["touserid"], user);
    }
    EXPECT_EQ(DataStoreManager::isBlack(user), c.stillBlocked);
  }
}

TEST_F(RelationChangesTest, AFailedFollowChangesNothing) {
  // The error code "1" makes this a failure although the server answered, so no notification,
  // change flag or greeting may follow.
  server_.answer("109", Answer::entity(Json("已关注"), "1"));
  bool failed = false;
  relations().addFriend("70007", "1", [&](auto&&...) { ADD_FAILURE(); },
                        [&](const io::HttpOperationRef&, const Json&) { failed = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return failed; }));
  settle();
  EXPECT_TRUE(steps_.empty());
  EXPECT_FALSE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") +
                                                         kUser));
  EXPECT_TRUE(server_.requests("153").empty());
}

TEST_F(RelationChangesTest, FollowingUnblocksTheUserWhateverTheCaseOfTheStoredId) {
  // The black list came from the server in another spelling, and an older list left a second one.
  store::saveNow([](db::Context& context) {
    // Neither spelling equals "abc7" exactly, and there are two of them, so an exact match or the
    // removal of just the first hit would leave the user blocked. The row "other" shows that the
    // removal stays limited to him.
    for (const char* spelling : {"ABC7", "Abc7"}) context.create("DSBlackList")->set("userid", spelling);
    context.create("DSBlackList")->set("userid", "other");
  });
  // He counts as greeted already, so the follow sends no "153", for which no answer is set up
  // here.
  relations().setSayHelloUsers(Json::array({"abc7"}));
  server_.answerOnce("109", Answer::entity(Json{{"shiptype", "2"}}));

  bool completed = false;
  relations().addFriend("abc7", "1", [&](auto&&...) { completed = true; },
                        [](auto&&...) { ADD_FAILURE() << "failed"; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return completed; }));

  EXPECT_FALSE(DataStoreManager::isBlack("abc7"));
  EXPECT_EQ(DataStoreManager::queryAllBlackListUserid(), std::vector<std::string>{"other"});
}

TEST_F(RelationChangesTest, KeptProfilePagesBelongToTheSignedInUser) {
  relations().saveUserInfo("70007", Json{{"shiptype", "1"}});
  EXPECT_EQ(relations().getUserInfo("70007"), (Json{{"shiptype", "1"}}));
  // Only the signed-in id changes here, so the null that follows comes from the lookup being tied
  // to that id.
  base::UserDefaults::standard().setString("MyUserId", "10002");
  EXPECT_TRUE(relations().getUserInfo("70007").is_null());
}

TEST_F(RelationChangesTest, GreetedListGrowsOnlyWhenOneIsStored) {
  // Without a stored list the addition is dropped rather than starting a list of one. Once "u1"
  // and "u2" are stored, "u3" is appended at the end.
  relations().removeSayHelloUsers();
  relations().addSayHelloUser("u3");
  EXPECT_TRUE(relations().sayHelloUsers().is_null());
  relations().setSayHelloUsers(Json::array({"u1", "u2"}));
  relations().addSayHelloUser("u3");
  EXPECT_EQ(relations().sayHelloUsers(), Json::array({"u1", "u2", "u3"}));
  EXPECT_TRUE(relations().havedSayHello("u3"));
}

TEST_F(RelationChangesTest, FriendListComesFromTheStoreThenTheServerAndStoresNewFriendsOnce) {
  // Four entries name three people, since 80001 stands under both "未知" and "A". 80003 has no
  // shiptype and reads back from the store as an empty text.
  const Json contacts = {
      {"未知", Json::array({{{"userid", "80001"}, {"nickname", "x"}, {"shiptype", "1"}}})},
      {"A", Json::array({{{"userid", "80002"}, {"nickname", "阿"}, {"shiptype", "1"}},
                         {{"userid", "80001"}, {"nickname", "x"}, {"shiptype", "1"}}})},
      {"B", Json::array({{{"userid", "80003"}, {"nickname", "白"}}})}};
  server_.answer("335", Answer::entity(Json{{"contacts", contacts}}));

  struct Delivery {
    Json friends;
    std::vector<std::string> keys;
    std::string source;
  };
  std::vector<Delivery> deliveries;
  UserListManager::singleton().getFriendListFromNet(
      nullptr,
      [&](const Json& friends, const std::vector<std::string>& keys, const std::string& source) {
        deliveries.push_back({friends, keys, source});
      },
      [](const io::HttpOperationRef&, const Json&) { ADD_FAILURE(); });
  ASSERT_EQ(deliveries.size(), 1u) << "the stored list comes at once";
  EXPECT_EQ(deliveries[0].source, "0");
  ASSERT_TRUE(test::pumpMainUntil([&] { return deliveries.size() == 2; }));
  EXPECT_EQ(deliveries[1].source, "1");
  // The key list ends in "★" and leaves out "未知", yet the groups still hold "未知", so keys and
  // groups do not match name by name.
  EXPECT_EQ(deliveries[1].keys, (std::vector<std::string>{"A", "B", "★"}));
  EXPECT_TRUE(deliveries[1].friends.contains("未知"));

  // Storing may go on after the second delivery, so the rows are awaited. The count is taken again
  // after settling because a late duplicate would raise it to 4.
  ASSERT_TRUE(test::pumpMainUntil([] { return store::count("DSuser") == 3; }));
  settle();
  EXPECT_EQ(store::count("DSuser"), 3);
  // Walking "A", "B" and "未知" in that order gives 80002, 80001, 80003, and the 80001 met again
  // under "未知" is skipped.
  EXPECT_EQ(UserListManager::singleton().userIdsArray(),
            (std::vector<std::string>{"80002", "80001", "80003"}))
      << "the first in key order wins";
  EXPECT_EQ(store::findFirst("DSuser", store::same("userId", "80003"))->text("shiptype"), "");
  EXPECT_EQ(store::findFirst("DSuser", store::same("userId", "80002"))->text("shiptype"), "1");
}

}  // namespace

}  // namespace relation_changes_test
