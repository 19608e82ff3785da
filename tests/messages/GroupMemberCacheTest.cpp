// The group member cache against the fake application server: memory, then the store, then one
// "715" per member however many rows ask, "201" as a non-member when "715" fails, and
// "uploadFinishGroupMemberInfo" once the answer is saved.

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "groups/GroupMemberInfoManager.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"

namespace group_member_cache_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// Exercises the singleton GroupMemberInfoManager through its reads, the store and the requests it
// sends. A read that finds nothing returns null and takes the key "user_group" in cacheUserids()
// until its request has ended; records that were found are kept in userCache(). The fixture
// gathers each posted userInfo in posted_, so a typical test reads, waits for the post, settles
// and reads again. The singleton outlives each test, so TearDown empties it before the store is
// closed.
constexpr const char* kMe = "10001";
constexpr const char* kToken = "tok-5f3a9c1e7b";

// The entity of a "715" answer. Only the user id, the group nickname and the type vary; the rest
// is fixed, so a test can compare a whole posted userInfo with a second call of this function.
Json memberAnswer(const std::string& userId, const std::string& groupNickName,
                  const std::string& type) {
  return {{"userid", userId},       {"type", type},        {"nameSort", "A"},
          {"alias", ""},            {"nickname", "阿九"},  {"gender", "1"},
          {"img", "h1,h2"},         {"state", "0"},        {"superstar", "0"},
          {"characterId", "c7"},    {"characterName", "剑客"}, {"gameid", "1"},
          {"groupNickName", groupNickName}, {"msg", "hi"}, {"simpleRealm", "一区"},
          {"updateUserLocationDate", "1700000000000"}};
}

// What the server saw of the cache while answering, from the server's thread.
class Snapshots {
 public:
  // Runs on the server's thread while the test reads on its own, hence the lock.
  void add(std::vector<std::string> keys) {
    std::lock_guard lock(mutex_);
    taken_.push_back(std::move(keys));
  }
  // The placeholder keeps two failures apart: "(no request)" means the server was never asked,
  // while an empty list means the key had already been released when it was.
  std::vector<std::string> first() const {
    std::lock_guard lock(mutex_);
    return taken_.empty() ? std::vector<std::string>{"(no request)"} : taken_.front();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> taken_;
};

class GroupMemberCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    // The handler captures the fixture, so the token is kept for TearDown to remove it. A post
    // without user info is recorded too, as a null entry.
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        this, "uploadFinishGroupMemberInfo", nullptr,
        [this](const base::Notification& note) { posted_.push_back(note.userInfo); });
  }

  // The observer goes first, since it points into this fixture. The loops are drained while the
  // store is still open, so that saves under way can end, and only then are the cache and the
  // store taken down.
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(token_);
    base::drainAllLoops();
    cache().clearForUserChange();
    DataStoreManager::tearDownDataBase();
  }

  // The same object in each test of the program, so keys and records left in it would be seen by
  // the next test.
  static GroupMemberInfoManager& cache() { return GroupMemberInfoManager::singleton(); }

  // Waits until every running member request has ended and every request sent so far has been
  // answered and handled.
  void settle() {
    // A key stays taken through the "201" that follows a failed "715", so an empty list means both
    // are over. A failed assertion here leaves only settle(), and the calling test goes on.
    ASSERT_TRUE(test::pumpMainUntil([] { return cache().cacheUserids().empty(); }));
    ASSERT_TRUE(test::answerEveryRequest());
  }

  // Saves a member record through the store and waits for the save.
  static void storeMember(const Json& member, const std::string& groupId) {
    bool done = false;
    // Goes past the cache: no request is sent and nothing is added to posted_, which lets a test
    // prepare a known member and still count posts from zero.
    DataStoreManager::saveDSGroupUser(member, groupId, [&](bool, std::string) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }

  test::FakeAppServer server_;
  base::NotificationCenter::Token token_ = 0;
  std::vector<Json> posted_;
};

TEST_F(GroupMemberCacheTest, FiftyRowsOfAnUnknownMemberSendOneRequestThenReadTheStore) {
  server_.answer("715", Answer::entity(memberAnswer("123", "小九", "2")));

  // The first read takes the key and sends the request; the other 49 find the key taken and return
  // null without sending. The main loop is not pumped between them, so no answer can be handled in
  // the middle.
  for (int row = 0; row < 50; ++row) {
    EXPECT_TRUE(cache().getGroupMemberInfo("123", "456").is_null());
  }
  EXPECT_EQ(cache().cacheUserids(), std::vector<std::string>{"123_456"}) << "user id first";

  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  settle();
  const auto requests = server_.requests("715");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].envelope["params"], (Json{{"memberUserId", "123"}, {"groupId", "456"}}));
  EXPECT_TRUE(server_.requests("201").empty());
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0], memberAnswer("123", "小九", "2")) << "the answer is the user info";
  // The post carries the server's answer, but memory stays empty until a read brings the record
  // from the store.
  EXPECT_FALSE(cache().userCache().contains("123_456")) << "the answer is not cached as such";

  // The next read finds the saved record in the store, and keeps it.
  const Json member = cache().getGroupMemberInfo("123", "456");
  EXPECT_EQ(member["groupNickName"], "小九");
  EXPECT_EQ(member["type"], "2");
  EXPECT_EQ(member["nickname"], "阿九");
  EXPECT_EQ(member["characterName"], "剑客");
  EXPECT_EQ(cache().userCache()["123_456"], member);
  settle();
  // Counted after settling, so a request caused by the last read would have arrived by now.
  EXPECT_EQ(server_.requests("715").size(), 1u);
}

TEST_F(GroupMemberCacheTest, OneRequestPerGroupThenTheStoredUserAnswersForOtherGroups) {
  // The group id is written into the nickname, so "昵称456" and "昵称789" show that each group keeps
  // its own record for the same user.
  server_.answerWith("715", [](const test::FakeAppServer::Request& request) {
    const std::string group = request.envelope["params"].value("groupId", "");
    return Answer::entity(memberAnswer("123", "昵称" + group, "2"));
  });

  EXPECT_TRUE(cache().getGroupMemberInfo("123", "456").is_null());
  EXPECT_TRUE(cache().getGroupMemberInfo("123", "789").is_null());
  // Repeats the first read while its request runs, so three reads leave two keys and two requests.
  EXPECT_TRUE(cache().getGroupMemberInfo("123", "456").is_null());
  EXPECT_EQ(cache().cacheUserids(), (std::vector<std::string>{"123_456", "123_789"}));

  ASSERT_TRUE(test::pumpMainUntil([&] { return posted_.size() == 2; }));
  settle();
  const auto requests = server_.requests("715");
  ASSERT_EQ(requests.size(), 2u);
  // The two requests may arrive in either order, and a multiset would still show a group asked for
  // twice, which a set would hide.
  std::multiset<std::string> groups;
  for (const auto& request : requests) groups.insert(request.envelope["params"]["groupId"].get<std::string>());
  EXPECT_EQ(groups, (std::multiset<std::string>{"456", "789"}));
  EXPECT_EQ(cache().getGroupMemberInfo("123", "456")["groupNickName"], "昵称456");
  EXPECT_EQ(cache().getGroupMemberInfo("123", "789")["groupNickName"], "昵称789");

  // Known to the store from other groups only: the user's fields, no membership, no request.
  const Json elsewhere = cache().getGroupMemberInfo("123", "999");
  ASSERT_TRUE(elsewhere.is_object());
  EXPECT_EQ(elsewhere["nickname"], "阿九");
  EXPECT_FALSE(elsewhere.contains("groupNickName"));
  EXPECT_FALSE(elsewhere.contains("type"));
  // The stored user is answer enough for group 999, so no key is taken for it.
  EXPECT_TRUE(cache().cacheUserids().empty());
  settle();
  EXPECT_EQ(server_.requests("715").size(), 2u);
  EXPECT_TRUE(server_.requests("201").empty());
}

// Each case fails the "715" in its own way and then varies the "201". The code "100" counts as a
// failure just as the HTTP error does, and stored says whether the case should leave a record
// behind.
TEST_F(GroupMemberCacheTest, AFailedMemberRequestAsksForTheUserAsANonMember) {
  struct Case {
    const char* name;
    Answer memberAnswer;
    Answer userAnswer;
    bool stored;
  };
  const Json user = {{"user", {{"userid", "123"}, {"nickname", "路人"}, {"gender", "0"}}}};
  const std::vector<Case> cases = {
      {"error answer, user found", Answer::entity("不是群成员", "100"), Answer::entity(user), true},
      {"server fault, user found", Answer::httpError(500), Answer::entity(user), true},
      {"user named by \"id\"", Answer::entity(nullptr, "100"),
       Answer::entity(Json{{"user", {{"id", "123"}, {"nickname", "路人"}}}}), true},
      {"no user in the answer", Answer::entity(nullptr, "100"), Answer::entity(Json{{"x", 1}}), false},
      {"both fail", Answer::httpError(500), Answer::entity("无此用户", "100"), false},
  };
  // Groups run from 501 to 505, so no case meets the key or the membership of an earlier one.
  int group = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupId = std::to_string(++group);
    const std::string key = "123_" + groupId;
    posted_.clear();
    cache().clearUserCache();
    // The server's log grows through the whole loop, so each case counts from where the one before
    // it stopped.
    const size_t memberRequests = server_.requests("715").size();
    const size_t userRequests = server_.requests("201").size();
    server_.answerOnce("715", c.memberAnswer);
    // While "201" runs the member stays taken, so a read meanwhile sends nothing.
    auto takenDuringUserRequest = std::make_shared<Snapshots>();
    server_.answerWith("201", [takenDuringUserRequest, answer = c.userAnswer](
                                  const test::FakeAppServer::Request&) {
      // Taken inside the handler, at the moment the "201" is being answered; looking from the test
      // afterwards would be too late, as the key is released by then.
      takenDuringUserRequest->add(GroupMemberInfoManager::singleton().cacheUserids());
      return answer;
    });
    // A user unknown everywhere in the store (another group's record would answer instead).
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSGroupUser", store::same("userId", "123"));
    });

    EXPECT_TRUE(cache().getGroupMemberInfo("123", groupId).is_null());
    // The "201" is sent only once the "715" has failed, so its arrival is awaited before settling.
    ASSERT_TRUE(server_.waitForRequests("201", userRequests + 1));
    settle();
    EXPECT_EQ(takenDuringUserRequest->first(), std::vector<std::string>{key});
    EXPECT_EQ(server_.requests("715").size(), memberRequests + 1);
    ASSERT_EQ(server_.requests("201").size(), userRequests + 1);
    EXPECT_EQ(server_.requests("201").back().envelope["params"], (Json{{"userid", "123"}}));

    if (c.stored) {
      ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
      settle();
      ASSERT_EQ(posted_.size(), 1u) << "posted once";
      // None of the user answers has a type, so the "3" is added by the cache.
      EXPECT_EQ(posted_[0]["type"], "3");
      const Json member = cache().getGroupMemberInfo("123", groupId);
      EXPECT_EQ(member["type"], "3") << "kept as not a member of the group";
      EXPECT_EQ(member["groupid"], groupId);
      // Holds for the case that names the user by "id" as well: the record is kept under "userid"
      // all the same.
      EXPECT_EQ(member["userid"], "123");
      EXPECT_EQ(member["nickname"], "路人");
    } else {
      EXPECT_TRUE(posted_.empty());
      EXPECT_EQ(store::findFirst("DSGroupUser", store::same("userId", "123")), nullptr);
      // An answer without a user must not be saved as a record with an empty user id.
      EXPECT_EQ(store::findFirst("DSGroupUser", store::same("userId", "")), nullptr);
      // Released: the next read asks again.
      server_.answerOnce("715", Answer::httpError(500));
      EXPECT_TRUE(cache().getGroupMemberInfo("123", groupId).is_null());
      // One request from the first read and one from this read, above the count at the start of
      // the case. The "201" handler of the case is still in place, so this round ends without a
      // record too.
      EXPECT_TRUE(server_.waitForRequests("715", memberRequests + 2));
      settle();
    }
  }
}

TEST_F(GroupMemberCacheTest, SystemSendersEmptyIdsAndSignedOutNeverReachTheServer) {
  server_.answer("715", Answer::entity(memberAnswer("x", "x", "2")));
  server_.answer("201", Answer::entity(Json{{"user", {{"userid", "x"}}}}));
  struct Case {
    const char* userId;
    bool signedIn;
  };
  // The first four ids are refused although he is signed in: two system senders, an empty id and a
  // blank one. The last is an ordinary id, refused only because the token is gone.
  for (const Case& c : {Case{"sys00000011", true}, Case{"you42", true}, Case{"", true},
                        Case{" ", true}, Case{"123", false}}) {
    SCOPED_TRACE(std::string(c.userId) + (c.signedIn ? "" : " signed out"));
    auto& defaults = base::UserDefaults::standard();
    if (c.signedIn) {
      defaults.setString("MyToken", kToken);
    } else {
      defaults.removeObjectForKey("MyToken");
    }
    EXPECT_TRUE(cache().getGroupMemberInfo(c.userId, "456").is_null());
    // Asked for directly as well, since the refusal has to hold for callers that do not come
    // through a read.
    cache().requestGroupMemberInfo(c.userId, "456");
    EXPECT_TRUE(cache().cacheUserids().empty());
  }
  base::UserDefaults::standard().setString("MyToken", kToken);
  settle();
  EXPECT_TRUE(server_.requests("715").empty());
  EXPECT_TRUE(server_.requests("201").empty());

  // A stored system sender is read like any member.
  storeMember(memberAnswer("sys00000011", "", "2"), "456");
  EXPECT_EQ(cache().getGroupMemberInfo("sys00000011", "456")["nickname"], "阿九");
}

TEST_F(GroupMemberCacheTest, ANicknameChangeIsReadAgainFromTheStore) {
  storeMember(memberAnswer("123", "旧名", "2"), "456");
  EXPECT_EQ(cache().getGroupMemberInfo("123", "456")["groupNickName"], "旧名");
  ASSERT_TRUE(cache().userCache().contains("123_456"));

  // Takes the group id before the user id, the reverse of getGroupMemberInfo.
  cache().updataUserGroupNickName("456", "123", "新名");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted_.empty(); }));
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_TRUE(posted_[0].is_null()) << "no user info";
  // The change drops the record from memory instead of editing it there. The read below has to go
  // to the store, where the new nickname stands beside the unchanged type "2".
  EXPECT_FALSE(cache().userCache().contains("123_456"));
  const Json member = cache().getGroupMemberInfo("123", "456");
  EXPECT_EQ(member["groupNickName"], "新名");
  EXPECT_EQ(member["type"], "2");
  settle();
  EXPECT_TRUE(server_.requests("715").empty());
}

TEST_F(GroupMemberCacheTest, ClearingTheCacheKeepsRunningRequestsAndAUserChangeDropsThem) {
  storeMember(memberAnswer("123", "群名片", "1"), "456");
  // Puts one record into memory, so that clearing the cache below has something to remove.
  EXPECT_TRUE(cache().getGroupMemberInfo("123", "456").is_object());
  // The member answer is held until the test lets it go.
  auto release = std::make_shared<std::promise<void>>();
  // A shared future can be copied into the handler, which the server may call more than once. The
  // wait in it ends after ten seconds, so a test that stops early does not hold the server's
  // thread for good.
  std::shared_future<void> released = release->get_future().share();
  server_.answerWith("715", [released](const test::FakeAppServer::Request&) {
    released.wait_for(std::chrono::seconds(10));
    return Answer::entity(memberAnswer("777", "迟到", "2"));
  });
  EXPECT_TRUE(cache().getGroupMemberInfo("777", "456").is_null());
  // The request has to be at the server before the cache is cleared, or the test would not show
  // what clearing does to a running one.
  ASSERT_TRUE(server_.waitForRequests("715", 1));

  cache().clearUserCache();
  EXPECT_TRUE(cache().userCache().empty());
  EXPECT_EQ(cache().cacheUserids(), std::vector<std::string>{"777_456"});
  // Nothing is known of 777 yet and its key is still taken, so this read returns null and the
  // count below stays at one.
  EXPECT_TRUE(cache().getGroupMemberInfo("777", "456").is_null());
  EXPECT_EQ(server_.requests("715").size(), 1u) << "still running";

  // Another user signs in before the answer arrives: the answer is nobody's now.
  DataStoreManager::setDefaultDataBase("10002", "LocalStore");
  // Opening another user's store is enough to drop the keys; the test does not call the cache for
  // it.
  EXPECT_TRUE(cache().cacheUserids().empty());
  release->set_value();
  // The held answer went out before the first round trip's request was read; a second round trip
  // and the store's queue drained let whatever it caused happen.
  settle();
  settle();
  base::drainAllLoops();
  EXPECT_TRUE(posted_.empty());
  // Looks in the store of 10002, the one open now, where the late answer would have been saved had
  // it still been accepted.
  EXPECT_EQ(store::findFirst("DSGroupUser", store::same("userId", "777")), nullptr);
  // A dropped answer is not treated as a failed one, so no user request follows it.
  EXPECT_TRUE(server_.requests("201").empty());
}

}  // namespace

}  // namespace group_member_cache_test
