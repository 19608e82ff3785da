// The user cache against the fake server: memory, then the store, then one "201" however many
// ask, and the update notification only once the cache can answer.

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "db/Context.h"
#include "net/GatewayFixture.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace user_manager_fetch_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;
using namespace std::chrono_literals;

// Records each update notification and, from inside the observer, asks for the same user again.
// That catches a notification posted before the cache can answer.
class UserManagerFetchTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        this, "userInfoUpdatedSuccess", nullptr, [this](const base::Notification& note) {
          updates_.push_back(note.userInfo);
          // An observer that asks again at once must be answered from the cache.
          askedAgain_ = users().getUser(userIdOf(note.userInfo));
        });
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before anything it uses is torn down.
    base::NotificationCenter::defaultCenter().removeObserver(token_);
    GatewayTest::TearDown();
    DataStoreManager::tearDownDataBase();
  }

  // Gives an empty id when the notification carries no user.
  static std::string userIdOf(const Json& info) {
    return info.contains("user") ? info["user"].value("userid", "") : "";
  }
  static UserManager& users() { return UserManager::singleton(); }
  // The store's fields are "userId" and "nickName", while the JSON handed out by the cache has
  // "userid" and "nickname".
  static void storeUser(const std::string& id, const std::string& nickName,
                        const std::string& remarkName) {
    store::saveNow([&](db::Context& context) {
      auto user = context.create("DSuser");
      user->set("userId", id);
      user->set("nickName", nickName);
      user->set("remarkName", remarkName);
      user->set("gender", "1");
    });
  }
  // Changes the store directly, without telling the cache, so a test can see which of the two
  // answered. The id must already be stored, because the record found is used at once.
  static void renameStored(const std::string& id, const std::string& nickName) {
    store::saveNow([&](db::Context& context) {
      context.findFirst("DSuser", store::same("userId", id))->set("nickName", nickName);
    });
  }
  // Lets every request sent arrive and its answer be handled: one that should not happen would
  // have been sent by then.
  void settle() { ASSERT_TRUE(test::answerEveryRequest()); }

  base::NotificationCenter::Token token_ = 0;
  std::vector<Json> updates_;
  Json askedAgain_;
};

TEST_F(UserManagerFetchTest, MemoryThenStoreWithoutAskingTheServer) {
  storeUser("20001", "阿杰", " ");
  const Json first = users().getUser("20001");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["nickname"], "阿杰") << "a blank remark name falls back to the nickname";

  renameStored("20001", "阿杰2");
  EXPECT_EQ(users().getUser("20001")["nickname"], "阿杰") << "the memory answers first";
  // Dropping the cached entry is what makes the new name visible: the store has held "阿杰2" since
  // the rename, while the memory kept answering "阿杰".
  users().removeUserCacheInfo("20001");
  EXPECT_EQ(users().getUser("20001")["nickname"], "阿杰2") << "then the store again";

  storeUser("20002", "小红", "红姐");
  EXPECT_EQ(users().getUser("20002")["nickname"], "红姐");
  settle();
  EXPECT_TRUE(server_.requests("201").empty());
}

TEST_F(UserManagerFetchTest, ManyAsksFromBothQueuesMakeOneFetchAndTheCacheAnswersTheUpdate) {
  const Json entity = {{"user", {{"id", "30003"}, {"nickname", "小明"}, {"img", "p1,p2"},
                                 {"gender", "0"}}},
                       {"shiptype", "3"},
                       {"level", "7"}};
  // The answer is held until the chat queue has asked too.
  auto asked = std::make_shared<test::AnswerGate>();
  server_.answer("201", Answer::entity(entity).heldBy(asked));

  auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
  // Atomic because the chat queue increments it while the test runs on another thread.
  std::atomic<int> chatNulls = 0;
  for (int i = 0; i < 3; ++i) {
    chatQueue->async([&] {
      if (users().getUser("30003").is_null()) ++chatNulls;
    });
    EXPECT_TRUE(users().getUser("30003").is_null());
  }
  // The queue is serial, so this empty block returns only after the three asks before it have run.
  // The gate opens after that, so all six asks are made before the answer can arrive, and the
  // locals the blocks capture are no longer in use.
  chatQueue->sync([] {});
  asked->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !updates_.empty(); }));
  // The wait above ends at the first update; settling gives a second update or a second fetch the
  // chance to appear before the counts are checked.
  settle();

  EXPECT_EQ(chatNulls, 3);
  ASSERT_EQ(server_.requests("201").size(), 1u);
  EXPECT_EQ(server_.requests("201")[0].envelope["params"]["userid"], "30003");
  ASSERT_EQ(updates_.size(), 1u);
  // The server's entity names the field "id", and the cache hands it out as "userid".
  EXPECT_EQ(updates_[0]["user"]["userid"], "30003") << "stored under its \"id\"";
  ASSERT_TRUE(askedAgain_.is_object()) << "the observer found the user in the cache";
  EXPECT_EQ(askedAgain_["img"], "p1,p2");

  // The store catches up and the cache follows it; still no second fetch.
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return store::findFirst("DSuser", store::same("userId", "30003")) != nullptr; }));
  const auto stored = store::findFirst("DSuser", store::same("userId", "30003"));
  // "shiptype" and "level" stand beside "user" in the answer, not inside it, yet they are saved in
  // the same user record.
  EXPECT_EQ(stored->text("shiptype"), "3");
  EXPECT_EQ(stored->text("level"), "7");
  EXPECT_EQ(users().getUser("30003")["userid"], "30003");
  settle();
  EXPECT_EQ(server_.requests("201").size(), 1u);
}

TEST_F(UserManagerFetchTest, SystemIdsAreReadFromTheStoreButNeverFetched) {
  // A usable answer is scripted although none should be asked for, so a wrongful fetch would
  // succeed and show in the request count.
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", "x"}}}}));
  storeUser("sys00000011", "每日一闻", "");
  const Json news = users().getUser("sys00000011");
  ASSERT_TRUE(news.is_object());
  EXPECT_EQ(news["nickname"], "每日一闻");
  EXPECT_TRUE(users().getUser("you42").is_null());
  settle();
  EXPECT_TRUE(server_.requests("201").empty());
  EXPECT_TRUE(users().cacheUserids().empty());
}

// Calls the network step directly, so neither the memory nor the store can answer first and the
// rules for sending are seen alone.
TEST_F(UserManagerFetchTest, OnlyUsersAreFetchedAndTraceOnlyForOthers) {
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", "x"}}}}));
  struct Case {
    const char* name;
    std::string id;
    std::string screen;
    bool signedIn;
    bool fetched;
    bool traced;
  };
  const std::vector<Case> cases = {
      {"daily news sender", "sys00000011", "", true, false, false},
      {"other non-user id", "you42", "", true, false, false},
      {"empty id", "", "", true, false, false},
      {"nobody signed in", "50005", "", false, false, false},
      {"own id with a screen", kUser, "ProfileViewController", true, true, false},
      {"another user with a screen", "50006", "ProfileViewController", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    // Set again for each row, because the "nobody signed in" row removes the token and the rows
    // after it would otherwise run signed out.
    if (c.signedIn)
      defaults.setString("MyToken", kToken);
    else
      defaults.removeObjectForKey("MyToken");
    // Requests add up over the rows, so each row is measured against the count before it: the
    // fifth row takes it from 0 to 1, the sixth from 1 to 2.
    const size_t before = server_.requests("201").size();
    users().requestUserFromNet(c.id, c.screen, nullptr);
    if (c.fetched) {
      // A request that is expected is awaited first; for the other rows, settling gives an
      // unwanted one time to arrive.
      ASSERT_TRUE(server_.waitForRequests("201", before + 1));
    }
    settle();
    const auto requests = server_.requests("201");
    ASSERT_EQ(requests.size(), before + (c.fetched ? 1 : 0));
    if (c.fetched) {
      const Json params = requests.back().envelope["params"];
      EXPECT_EQ(params.contains("trace"), c.traced);
      if (c.traced) {
        EXPECT_EQ(params["trace"], c.screen);
      }
    }
  }
}

TEST_F(UserManagerFetchTest, AnAnswerForThePreviousUserIsDropped) {
  auto switched = std::make_shared<test::AnswerGate>();
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", "60006"}, {"nickname", "旧"}}},
                                            {"shiptype", "1"}})
                            .heldBy(switched));
  EXPECT_TRUE(users().getUser("60006").is_null());
  // The request must have reached the server before the user changes, otherwise it might go out
  // under the new user and the test would prove nothing.
  ASSERT_TRUE(server_.waitForRequests("201", 1));
  // Another user signs in before the answer arrives.
  DataStoreManager::setDefaultDataBase("10002", "LocalStore");
  // The switch has two parts, the default database and the signed-in id, and both are changed
  // before the held answer is let go.
  base::UserDefaults::standard().setString("MyUserId", "10002");
  switched->open();
  ASSERT_TRUE(test::answerEveryRequest());

  // The late answer must leave no trace in any of three places: no notification, no record in the
  // new user's store and no cached id.
  EXPECT_TRUE(updates_.empty());
  EXPECT_EQ(store::findFirst("DSuser", store::same("userId", "60006")), nullptr);
  EXPECT_TRUE(users().cacheUserids().empty());
  // The new user's own ask is a fresh fetch, not blocked by the old one.
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", "60006"}}}, {"shiptype", ""}}));
  // Null shows that the dropped answer did not reach the memory either.
  EXPECT_TRUE(users().getUser("60006").is_null());
  // The count includes the first user's fetch, so two means exactly one new request was needed.
  EXPECT_TRUE(server_.waitForRequests("201", 2));
}

}  // namespace

}  // namespace user_manager_fetch_test
