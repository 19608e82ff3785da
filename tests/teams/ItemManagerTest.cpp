// The team service against the fake application server: the cached option lists with their
// 6-hour refresh, their keys and places, the shapes of answer that change nothing, and the
// dissolve, leave and remove requests.

#include "net/ItemManager.h"

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "app/Teamlimit.h"

#include <set>

namespace teams_fixture::item_manager_test {

namespace {

// The entry for no particular type. Only the team type list gets it in front: it is added when the
// list is handed out, so the stored copy lacks it, and the other lists reach the caller as the
// server sent them.
const Json kAll = {{"constId", "0"}, {"mask", "5"}, {"type", "1"}, {"value", "全部"}};

Json option(const std::string& id, const std::string& value) {
  return Json{{"constId", id}, {"mask", "5"}, {"type", "1"}, {"value", value}};
}

class ItemManagerTest : public TeamsTest {
 protected:
  // Clears the lists and stamps a test left in the shared defaults, or the next test would start
  // with a cache. Keys carry game, type and character ids, so they are matched by a part of their
  // name: "Team" covers TeamType, TeamLable, RoomTeamLables and RoomTeamPersonNumbers, with their
  // stamps. The loop walks a copy, so removing keys does not disturb it.
  void TearDown() override {
    auto& defaults = base::UserDefaults::standard();
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      if (key.find("Team") != std::string::npos || key.find("FilterId") != std::string::npos ||
          key.find("MyGameLocation") != std::string::npos || key.find("SameRealmTag") != std::string::npos) {
        defaults.removeObjectForKey(key);
      }
    }
    GameCommon::removeDefaultsInfo("newTeamInfo");
    TeamsTest::TearDown();
  }
  static ItemManager& items() { return ItemManager::singleton(); }

  // Calls one list operation and waits until a later request made its round trip.
  std::vector<Json> call(const std::function<void(ItemManager::Success)>& operation) {
    // One element per call of the success block: none means the answer was ignored, one means
    // cache or server alone, two means the cache and then the refreshed list.
    std::vector<Json> handed;
    operation([&](const Json& list) { handed.push_back(list); });
    // The block holds a reference to the local vector, so the answer has to be in before this
    // returns.
    settle();
    return handed;
  }
};

TEST_F(ItemManagerTest, TeamTypesComeWithTheAllEntryFirstAndRefreshEverySixHoursAndOneMillisecond) {
  const Json types = Json::array({option("3", "排位"), option("4", "娱乐")});
  server_.answer("277", Answer::entity(types));
  const auto getTypes = [](ItemManager::Success success) {
    items().getTeamType("2", std::move(success), nullptr);
  };
  Json expected = Json::array({kAll, option("3", "排位"), option("4", "娱乐")});

  // Nothing cached: one request, the list once.
  EXPECT_EQ(call(getTypes), std::vector<Json>{expected});
  ASSERT_EQ(server_.requests("277").size(), 1u);
  EXPECT_EQ(server_.requests("277")[0].envelope["params"], (Json{{"gameid", "2"}}));
  // The key ends in the game id, and the value is the server's list without the added entry.
  EXPECT_EQ(GameCommon::getDefaultsInfo("TeamType2222_2"), types) << "kept per user";
  // A first fetch with no cache leaves no stamp, which is why the next call still sends a request
  // although a list is stored.
  EXPECT_FALSE(base::UserDefaults::standard().hasKey("TeamType_updateTime_2"));

  // Cached but never stamped: the cache at once, then the server's list.
  std::vector<Json> handed;
  // Called directly because call() settles before it returns, which would hide that the cached
  // list is handed over synchronously.
  items().getTeamType("2", [&](const Json& list) { handed.push_back(list); }, nullptr);
  EXPECT_EQ(handed, std::vector<Json>{expected}) << "before any answer";
  settle();
  EXPECT_EQ(handed, (std::vector<Json>{expected, expected}));
  EXPECT_EQ(server_.requests("277").size(), 2u);
  const std::string stamp = base::UserDefaults::standard().stringForKey("TeamType_updateTime_2").value_or("");
  // Exact equality works because the clock has not moved since the stamp was written; the 6-hour
  // steps below count from this value.
  EXPECT_EQ(stamp, std::to_string(ItemManager::getCurrentTime()));

  // Exactly 21,600,000 ms after the stamp nothing is sent; one millisecond more refreshes.
  wait(21600.0);
  // 6 x 3600 s = 21,600 s, so the age equals the limit here. One list and no third request show
  // that the limit itself still counts as fresh.
  EXPECT_EQ(call(getTypes), std::vector<Json>{expected});
  EXPECT_EQ(server_.requests("277").size(), 2u);
  wait(0.0015);  // whole milliseconds: 21,600,001 since the stamp
  server_.answer("277", Answer::entity(Json::array()));
  // The old list comes from the cache first; the empty answer then leaves just the added entry.
  EXPECT_EQ(call(getTypes), (std::vector<Json>{expected, Json::array({kAll})}));
  EXPECT_EQ(server_.requests("277").size(), 3u);

  // An empty list was stored and counts as no cache: the next call asks again.
  EXPECT_EQ(call(getTypes), std::vector<Json>{Json::array({kAll})});
  // Had the stored empty list counted as a cache, it would have been handed over ahead of the
  // answer, giving two lists instead of one.
  EXPECT_EQ(server_.requests("277").size(), 4u);
}

// Runs every other cached list through the same three calls. Ids are joined in the keys without
// separators: game 2, type 7 and character 1234 give "271234". For locations the game id " 2 " is
// trimmed in the request but keeps its spaces in both keys.
TEST_F(ItemManagerTest, EachListHasItsKeyItsStampAndItsPlace) {
  struct Case {
    const char* name;
    const char* code;
    std::function<void(ItemManager::Success)> operation;
    Json params;
    const char* cacheKey;
    const char* stampKey;
    // Tells where the list is stored: through GameCommon under the user's own key, or directly in
    // the defaults under cacheKey as written.
    bool perUser;
  };
  const std::vector<Case> cases = {
      {"labels", "278", [](auto s) { items().getTeamLable("2", "7", "1234", s, nullptr); },
       Json{{"gameid", "2"}, {"characterId", "1234"}, {"typeId", "7"}}, "TeamLable_271234",
       "TeamLable_updateTime_271234", false},
      {"room labels", "279", [](auto s) { items().getTeamLableRoom("2", "7", "1234", s, nullptr); },
       Json{{"gameid", "2"}, {"characterId", "1234"}, {"typeId", "7"}}, "RoomTeamLables_271234",
       "RoomTeamLables_updateTime_271234", true},
      {"filters", "280", [](auto s) { items().getFilterId("2", s, nullptr); }, Json{{"gameid", "2"}},
       "FilterId_2", "FilterId_updateTime_2", false},
      {"locations", "281", [](auto s) { items().getMyGameLocation(" 2 ", s, nullptr); },
       Json{{"gameid", "2"}}, "MyGameLocation_ 2 ", "MyGameLocation_updateTime_ 2 ", false},
      {"same server tags", "385", [](auto s) { items().getSameRealmTag("2", s, nullptr); },
       Json{{"gameid", "2"}}, "SameRealmTag_2", "SameRealmTag_updateTime_2", false},
  };
  const Json list = Json::array({option("9", "上单")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer(c.code, Answer::entity(list));
    EXPECT_EQ(call(c.operation), std::vector<Json>{list});
    ASSERT_EQ(server_.requests(c.code).size(), 1u);
    EXPECT_EQ(server_.requests(c.code)[0].envelope["params"], c.params);
    const Json kept = c.perUser ? GameCommon::getDefaultsInfo(c.cacheKey)
                                : base::UserDefaults::standard().objectForKey(c.cacheKey).value_or(Json());
    EXPECT_EQ(kept, list);
    // The second call stamps and refreshes; the third is served from the cache alone.
    call(c.operation);
    EXPECT_TRUE(base::UserDefaults::standard().hasKey(c.stampKey));
    EXPECT_EQ(call(c.operation), std::vector<Json>{list});
    // Three calls, two requests: the first fills the cache, the second finds no stamp and
    // refreshes, the third finds a fresh stamp.
    EXPECT_EQ(server_.requests(c.code).size(), 2u);
  }
}

TEST_F(ItemManagerTest, AnswersOfAnotherShapeChangeNothingAndFailuresPassTheError) {
  struct Case {
    const char* name;
    Answer answer;
  };
  const std::vector<Case> cases = {
      {"no maxVols", Answer::entity(Json{{"other", Json::array({1})}})},
      {"empty maxVols", Answer::entity(Json{{"maxVols", Json::array()}})},
      {"a list", Answer::entity(Json::array({option("5", "5人")}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A one-time answer, so each case meets its own shape and none is left for the next.
    server_.answerOnce("298", c.answer);
    EXPECT_TRUE(call([](auto s) { items().getPersonCountFromNetWithGameId("2", "7", s, nullptr); }).empty());
    EXPECT_TRUE(GameCommon::getDefaultsInfo("RoomTeamPersonNumbers_27").is_null());
  }
  const Json sizes = Json::array({option("5", "5人")});
  // The expected shape, as a check on the cases above: the list is taken out of maxVols and handed
  // over bare.
  server_.answerOnce("298", Answer::entity(Json{{"maxVols", sizes}}));
  EXPECT_EQ(call([](auto s) { items().getPersonCountFromNetWithGameId("2", "7", s, nullptr); }),
            std::vector<Json>{sizes});

  // The filter list has the opposite rule: it expects a bare list, so a dictionary is ignored.
  server_.answerOnce("280", Answer::entity(Json{{"a", 1}}));
  EXPECT_TRUE(call([](auto s) { items().getFilterId("3", s, nullptr); }).empty());
  // The same kind of answer with code "100" is a refusal; its text reaches the failure block as
  // failMessage.
  server_.answerOnce("280", Answer::entity("出错了", "100"));
  Json error;
  items().getFilterId("3", nullptr, [&](const Json& e) { error = e; });
  settle();
  EXPECT_EQ(GameCommon::fieldText(error, "failMessage"), "出错了");
}

TEST_F(ItemManagerTest, DissolvingAndLeavingAnnounceTheListRefreshBeforeTheCaller) {
  server_.answer("270", Answer::entity("ok"));
  server_.answer("269", Answer::entity("ok"));
  record({"refreshTeamList_tq"});
  std::vector<std::string> order;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "refreshTeamList_tq", nullptr, [&](const base::Notification&) { order.push_back("post"); });
  const auto success = [&](const Json&) { order.push_back("success"); };

  items().dissoTeam("r5", "2", nullptr, success, nullptr, "TeamView");
  // The optional last argument is sent as flag; the view name is not among the parameters sent.
  items().dissoTeam("r5", "2", nullptr, success, nullptr, "MessageView", "1");
  items().exitTeam("r5", "2", "m7", nullptr, success, nullptr);
  // The three requests travel side by side: wait for their answers, not for the order they
  // reach the server in.
  ASSERT_TRUE(test::pumpMainUntil([&] { return order.size() >= 6; }));
  // Six entries are already in; settling lets a surplus post or success arrive, which the
  // comparison below would then catch.
  settle();
  // All three operations add the same pair, so this holds in whatever order the answers come,
  // provided each post directly precedes its success.
  EXPECT_EQ(order, (std::vector<std::string>{"post", "success", "post", "success", "post", "success"}));
  const auto dissolves = server_.requests("270");
  ASSERT_EQ(dissolves.size(), 2u);
  // Compared without order, since either dissolve may arrive first; a multiset still notices the
  // same request sent twice.
  std::multiset<std::string> params;
  for (const auto& request : dissolves) params.insert(request.envelope["params"].dump());
  EXPECT_EQ(params, (std::multiset<std::string>{Json{{"roomId", "r5"}, {"gameid", "2"}}.dump(),
                                                Json{{"roomId", "r5"}, {"gameid", "2"}, {"flag", "1"}}.dump()}));
  EXPECT_EQ(server_.requests("269")[0].envelope["params"],
            (Json{{"roomId", "r5"}, {"gameid", "2"}, {"memberId", "m7"}}));

  // A refusal reaches the failure block and posts nothing.
  server_.answer("269", Answer::entity("不在队伍中", "100"));
  // Drops the three posts of the successful requests, so that the check for emptiness covers the
  // refusal alone.
  posts_.clear();
  Json error;
  items().exitTeam("r5", "2", "m7", nullptr, success, [&](const Json& e) { error = e; });
  settle();
  EXPECT_TRUE(ItemManager::isAnswer(error));
  EXPECT_TRUE(posts_.empty());
}

TEST_F(ItemManagerTest, RemovingAMemberWaitsForHisStoredRecordOnlyWhenHisTeamCharacterIsKnown) {
  server_.answer("268", Answer::entity("ok"));
  bool saved = false;
  DataStoreManager::saveMemberUserInfo(
      Json{{"userid", "20005"}, {"groupId", "g5"}, {"gameid", "2"}, {"roomId", "r5"},
           {"memberTeamUserId", "t5"}, {"teamUser", {{"teamUserId", "t5"}, {"gameid", "2"}}}},
      "g5", [&](bool, const std::string&) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  // The record must exist first, or finding none after the removal would prove nothing.
  ASSERT_FALSE(DataStoreManager::getMemberInfo("g5", "20005").is_null());

  // Starts as a string because null is the expected result: once it is no longer a string, the
  // block has run.
  Json memberAtSuccess = "not called";
  items().removeFromTeam("r5", "2", "m5", "t5", [&](const Json&) {
    memberAtSuccess = DataStoreManager::getMemberInfo("g5", "20005");
  }, nullptr);
  settle();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !memberAtSuccess.is_string(); }));
  EXPECT_TRUE(memberAtSuccess.is_null()) << "deleted before the success block";
  // The team character id "t5" serves the local record only and is not sent.
  EXPECT_EQ(server_.requests("268")[0].envelope["params"],
            (Json{{"gameid", "2"}, {"roomId", "r5"}, {"memberId", "m5"}}));

  bool called = false;
  // With an empty team character id there is no record to wait for, and success must still be
  // called.
  items().removeFromTeam("r5", "2", "m6", "", [&](const Json&) { called = true; }, nullptr);
  settle();
  EXPECT_TRUE(called);
}

TEST(TeamlimitTest, TheRoleOfTheStoredTeam) {
  // This test runs without the fixture, so it sets the user id itself before using the per-user
  // store.
  base::UserDefaults::standard().setString("MyUserId", kMe);
  struct Case {
    const char* name;
    Json stored;
    int64_t role;
  };
  // Without a non-empty dictionary the role is 9999. Any other dictionary yields its
  // teamUserShipType, and a missing, null or unreadable value gives 0, the same number as the
  // creator's. The key is case-sensitive, so "teamUsershipType" counts as missing.
  const std::vector<Case> cases = {
      {"nothing", nullptr, 9999},
      {"empty dictionary", Json::object(), 9999},
      {"a list", Json::array({1}), 9999},
      {"member", Json{{"teamUserShipType", "1"}}, 1},
      {"creator", Json{{"teamUserShipType", "0"}}, 0},
      {"missing role", Json{{"roomId", "r5"}}, 0},
      {"null role", Json{{"teamUserShipType", nullptr}}, 0},
      {"unreadable role", Json{{"teamUserShipType", "abc"}}, 0},
      {"role under the server's key", Json{{"teamUsershipType", "1"}}, 0},
  };
  for (const auto& c : cases) {
    // The "nothing" case stores no value, so whatever was kept before has to go first.
    GameCommon::removeDefaultsInfo("newTeamInfo");
    if (!c.stored.is_null()) GameCommon::saveDefaultsInfo(c.stored, "newTeamInfo");
    // The same shared object answers each case differently, so the role is read from the store on
    // every call.
    EXPECT_EQ(Teamlimit::sharedTeamlimit().teamLimit(), c.role) << c.name;
  }
  GameCommon::removeDefaultsInfo("newTeamInfo");
  auto& limit = Teamlimit::sharedTeamlimit();
  EXPECT_FALSE(limit.getIsShow());
  limit.setIsShow(true);
  EXPECT_TRUE(limit.isShow());
  // The flag lives in the shared object and outlasts this test, so it is put back.
  limit.setIsShow(false);
}

}  // namespace

}  // namespace teams_fixture::item_manager_test
