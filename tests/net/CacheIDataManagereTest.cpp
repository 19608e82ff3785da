// The refresh of the say-hello list, the black list and group activity against
// the fake server.

#include <chrono>
#include <string>
#include <vector>

#include "db/Context.h"
#include "net/CacheIDataManagere.h"
#include "net/GatewayFixture.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace cache_i_data_managere_test {

namespace {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;
using namespace std::chrono_literals;

class CacheIDataManagereTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSBlackList", db::Predicate::all());
      context.deleteAll("GroupActive", db::Predicate::all());
    });
  }
  void TearDown() override {
    GatewayTest::TearDown();
    DataStoreManager::tearDownDataBase();
  }

  static CacheIDataManagere& cache() { return CacheIDataManagere::singleton(); }
  static Json sayHelloList() {
    return base::UserDefaults::standard().objectForKey("sayHello_tq_info_id").value_or(Json());
  }

  // Lets an answer that should change nothing arrive and be handled.
  void settle(const std::string& code) {
    ASSERT_TRUE(server_.waitForRequests(code, 1));
    ASSERT_TRUE(test::answerEveryRequest());
  }

  static void block(const std::string& userId, const std::string& type) {
    store::saveNow([&](db::Context& context) {
      auto entry = context.create("DSBlackList");
      entry->set("userid", userId);
      entry->set("type", type);
    });
  }
  static Json blackList() {
    Json list = Json::object();
    for (const auto& entry : store::findAll("DSBlackList"))
      list[entry->text("userid")] = {entry->text("type"), entry->text("nickname")};
    return list;
  }
};

TEST_F(CacheIDataManagereTest, SayHelloListKeepsOnlyListsAndTheBlockGetsEveryAnswer) {
  struct Case {
    const char* name;
    Answer answer;
    Json blockGets;
    Json stored;
  };
  const std::vector<Case> cases = {
      {"a list", Answer::entity(Json::array({"u1", "u2"})), Json::array({"u1", "u2"}),
       Json::array({"u1", "u2"})},
      {"an empty list", Answer::entity(Json::array()), Json::array(), Json::array()},
      {"a dictionary", Answer::entity(Json{{"u1", 1}}), Json{{"u1", 1}}, "before"},
      {"no entity", Answer::json(Json{{"errorcode", "0"}}), "", "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache().cacheSayhelloList("before");
    server_.answerOnce("154", c.answer);
    std::optional<Json> got;
    cache().getSayHiUserId([&got](const Json& answer) { got = answer; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, c.blockGets);
    EXPECT_EQ(sayHelloList(), c.stored);
  }
  const auto requests = server_.requests("154");
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().envelope["params"], (Json{{"touserid", ""}}));
}

TEST_F(CacheIDataManagereTest, SayHelloFailureKeepsTheListAndSkipsTheBlock) {
  cache().cacheSayhelloList(Json::array({"u9"}));
  server_.answer("154", Answer::httpError(500));
  bool called = false;
  cache().getSayHiUserId([&called](const Json&) { called = true; });
  settle("154");
  EXPECT_FALSE(called);
  EXPECT_EQ(sayHelloList(), Json::array({"u9"}));
}

TEST_F(CacheIDataManagereTest, BlackListRefreshReplacesTheListInOneSave) {
  block("local", "1");
  block("Keep", "2");
  block("dropped", "2");
  server_.answer("228", Answer::entity(Json::array(
                            {Json{{"blackUserid", " keep "}, {"nickname", "K"}, {"img", "i1"}},
                             Json{{"blackUserid", "new"}, {"nickname", "N"}, {"createDate", 5}}})));

  cache().getBlackListFromNet();
  // A sender on both lists is blocked at every moment of the refresh.
  bool gap = false;
  ASSERT_TRUE(test::pumpMainUntil([&] {
    if (!DataStoreManager::isBlack("KEEP")) gap = true;
    return DataStoreManager::isBlack("new");
  }));
  EXPECT_FALSE(gap);
  EXPECT_EQ(blackList(), (Json{{"keep", {"2", "K"}}, {"new", {"2", "N"}}}));
  EXPECT_EQ(store::findFirst("DSBlackList", store::same("userid", "new"))->text("time"), "5");
  EXPECT_EQ(server_.requests("228").front().envelope.contains("params"), false);
}

TEST_F(CacheIDataManagereTest, BlackListStaysWhenTheAnswerIsEmptyOrWrongOrFails) {
  const std::vector<std::pair<const char*, Answer>> cases = {
      {"an empty list", Answer::entity(Json::array())},
      {"a dictionary", Answer::entity(Json{{"blackUserid", "x"}})},
      {"a failure", Answer::httpError(500)},
  };
  block("local", "1");
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    test::FakeAppServer server;
    setenv("ZORVI_APP_SERVER", server.baseUrl().c_str(), 1);
    server.answer("228", answer);
    cache().getBlackListFromNet();
    ASSERT_TRUE(server.waitForRequests("228", 1));
    ASSERT_TRUE(test::answerEveryRequest());
    EXPECT_EQ(blackList(), (Json{{"local", {"1", ""}}}));
  }
}

TEST_F(CacheIDataManagereTest, GroupActivityUpdatesListedGroupsAndKeepsOthers) {
  store::saveNow([](db::Context& context) {
    for (const char* group : {"g1", "g2"}) {
      auto record = context.create("GroupActive");
      record->set("groupId", group);
      record->set("activeL", "old");
    }
  });
  server_.answer("347", Answer::entity(Json::array({Json{{"groupId", "G1"},
                                                         {"activeL", 3},
                                                         {"groupActivePeopleNum", "12"},
                                                         {"groupActivePoints", "300"},
                                                         {"groupCurrentMemberNum", "40"},
                                                         {"groupMaxMemberNum", "50"}},
                                                    Json{{"groupId", "g3"}, {"activeL", "1"}},
                                                    "not an entry"})));

  cache().getGroupActive();
  ASSERT_TRUE(test::pumpMainUntil(
      [] { return store::findFirst("GroupActive", store::same("groupId", "g3")) != nullptr; }));
  ASSERT_TRUE(test::answerEveryRequest());

  EXPECT_EQ(store::findAll("GroupActive").size(), 3u);
  const auto g1 = store::findFirst("GroupActive", store::same("groupId", "g1"));
  EXPECT_EQ(g1->text("groupId"), "G1");
  EXPECT_EQ(g1->text("activeL"), "3");
  EXPECT_EQ(g1->text("groupMaxMemberNum"), "50");
  EXPECT_EQ(store::findFirst("GroupActive", store::same("groupId", "g2"))->text("activeL"), "old");
}

}  // namespace

}  // namespace cache_i_data_managere_test
