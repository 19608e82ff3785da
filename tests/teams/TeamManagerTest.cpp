// The team cache against the fake application server and the user's store: its keys, the one
// "266" per team, the order of save and announcement, the member bookkeeping with its posts,
// the bounded counts and the full-team line.

#include "teams/TeamManager.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "groups/GroupManager.h"
#include "store/StoreSupport.h"

namespace teams_fixture::team_manager_test {

namespace {

class TeamManagerTest : public TeamsTest {
 protected:
  void TearDown() override {
    for (const char* key : {"21045", "11045", "2r5", "2r0"}) {
      teams().clearTeamCache(std::string(1, key[0]), key + 1);
    }
    TeamsTest::TearDown();
  }

  static TeamManager& teams() { return TeamManager::singleton(); }

  // Stores a server team of a game through the cache and waits for both saves.
  static void storeTeam(const Json& team, const std::string& gameId) {
    bool saved = false;
    teams().saveTeamInfo(team, gameId, [&] { saved = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }

  static bool fetching(const std::string& key) {
    const auto ids = teams().cacheids();
    return std::find(ids.begin(), ids.end(), key) != ids.end();
  }

  static std::string storedCount(const std::string& gameId, const std::string& roomId) {
    return GameCommon::fieldText(DataStoreManager::queryDSTeamInfo(gameId, roomId), "memberCount");
  }

  // A member as the server's team answers and the team chat's joining line carry him: with the
  // membership id the team gave him.
  static Json member(const std::string& userId) {
    return Json{{"userid", userId},       {"memberId", "m" + userId}, {"groupId", "g5"}, {"gameid", "2"},
                {"roomId", "r5"},         {"teamUsershipType", "1"},
                {"nickname", "小五"},      {"teamUser", {{"id", "t" + userId}, {"gameid", "2"}}}};
  }
};

TEST_F(TeamManagerTest, AStoredTeamIsReadFromTheStoreAndKeptUnderGameAndRoomWithoutSeparator) {
  storeTeam(serverTeam("1045", "g1045", "2", "5"), "2");
  storeTeam(serverTeam("1045", "g1045b", "3", "5"), "1");

  const Json team = teams().getTeamInfo("2", "1045");
  ASSERT_TRUE(team.is_object());
  EXPECT_EQ(GameCommon::fieldText(team, "groupId"), "g1045");
  EXPECT_EQ(teams().teamCache()["21045"], team);
  EXPECT_FALSE(teams().teamCache().contains("2_1045"));
  EXPECT_EQ(GameCommon::fieldText(teams().getTeamInfo("1", "1045"), "groupId"), "g1045b");

  // The kept team answers even after the store changed: only the count operations drop it.
  DataStoreManager::updateMemBerCount("2", "1045", "4", nullptr);
  base::drainAllLoops();
  settle();
  EXPECT_EQ(GameCommon::fieldText(teams().getTeamInfo("2", "1045"), "memberCount"), "2");
  EXPECT_TRUE(server_.requests("266").empty());
}

TEST_F(TeamManagerTest, AnUnknownTeamIsFetchedOnceAnnouncedAfterItsSaveThenReadFromTheStore) {
  server_.answer("266", Answer::entity(serverTeam("1045", "g1045", "3", "5")));
  std::vector<std::string> countAtPost;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "teamInfoUpdatedSuccess", nullptr, [&](const base::Notification& note) {
        EXPECT_EQ(GameCommon::fieldText(note.userInfo, "roomId"), "1045");
        countAtPost.push_back(storedCount("2", "1045"));
      });

  EXPECT_TRUE(teams().getTeamInfo("2", "1045").is_null());
  EXPECT_TRUE(fetching("21045"));

  // A fetch of the same team while the first runs sends nothing and calls no block.
  bool called = false;
  teams().GETInfoWithNet("2", "1045", [&](const Json&) { called = true; },
                         [&](const Json&) { called = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return !countAtPost.empty(); }));
  settle();
  EXPECT_FALSE(called);
  ASSERT_EQ(server_.requests("266").size(), 1u);
  EXPECT_EQ(server_.requests("266")[0].envelope["params"], (Json{{"roomId", "1045"}, {"gameid", "2"}}));
  EXPECT_EQ(countAtPost, std::vector<std::string>{"3"}) << "posted once the team was stored";
  EXPECT_FALSE(teams().teamCache().contains("21045")) << "the answer itself is not kept";
  EXPECT_TRUE(teams().cacheids().empty());

  const Json team = teams().getTeamInfo("2", "1045");
  EXPECT_EQ(GameCommon::fieldText(team, "groupId"), "g1045");
  EXPECT_EQ(teams().teamCache()["21045"], team);

  // A fetch running drops the kept team even when a second fetch sends nothing.
  server_.answer("266", Answer::entity(serverTeam("1045", "g1045", "4", "5")));
  teams().GETInfoWithNet("2", "1045", nullptr, nullptr);
  EXPECT_FALSE(teams().teamCache().contains("21045"));
  EXPECT_EQ(teams().getTeamInfo("2", "1045"), team) << "read again from the store";
  teams().GETInfoWithNet("2", "1045", [&](const Json&) { called = true; }, nullptr);
  EXPECT_FALSE(teams().teamCache().contains("21045"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return countAtPost.size() == 2; }));
  settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(server_.requests("266").size(), 2u);
}

TEST_F(TeamManagerTest, AFailedFetchCallsItsFailureBlockBeforeTheTeamCountsAsNotFetched) {
  server_.answer("266", Answer::entity("队伍不存在", "1000104"));
  record({"teamInfoUpdatedSuccess"});
  bool fetchingInBlock = false;
  Json failure;
  bool succeeded = false;
  teams().GETInfoWithNet(
      "2", "1045", [&](const Json&) { succeeded = true; },
      [&](const Json& error) {
        failure = error;
        fetchingInBlock = fetching("21045");
        // A fetch started from inside the failure block is still the running one's.
        teams().GETInfoWithNet("2", "1045", nullptr, nullptr);
      });
  ASSERT_TRUE(test::pumpMainUntil([&] { return !failure.is_null(); }));
  settle();
  EXPECT_TRUE(fetchingInBlock);
  EXPECT_EQ(GameCommon::fieldText(failure, "failErrorCode"), "1000104");
  EXPECT_FALSE(succeeded);
  EXPECT_TRUE(teams().cacheids().empty());
  EXPECT_EQ(server_.requests("266").size(), 1u);
  EXPECT_TRUE(posts_.empty());
  EXPECT_TRUE(DataStoreManager::queryDSTeamInfo("2", "1045").is_null());
}

TEST_F(TeamManagerTest, AnAnswerThatCannotBeStoredIsHandedOverButNotAnnounced) {
  // A list instead of a team, and a team answered while the user's database is closed.
  record({"teamInfoUpdatedSuccess"});
  server_.answerOnce("266", Answer::entity(Json::array({1, 2})));
  Json handed;
  teams().GETInfoWithNet("2", "1045", [&](const Json& team) { handed = team; }, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !handed.is_null(); }));
  EXPECT_EQ(handed, Json::array({1, 2}));

  server_.answerOnce("266", Answer::entity(serverTeam("1045", "g1045", "3", "5")));
  handed = nullptr;
  DataStoreManager::tearDownDataBase();
  teams().GETInfoWithNet("2", "1045", [&](const Json& team) { handed = team; }, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !handed.is_null(); }));
  settle();
  EXPECT_EQ(GameCommon::fieldText(handed, "groupId"), "g1045");
  EXPECT_TRUE(posts_.empty()) << "a save that failed is not announced";
}

// Another user signs in while a team is kept and a fetch runs: he meets neither the kept team
// nor, once it arrives, the answer fetched for the user before him.
TEST_F(TeamManagerTest, AnotherUsersDatabaseDropsTheKeptTeamsAndTheRunningFetchesAnswer) {
  storeTeam(serverTeam("1045", "g1045", "3", "5"), "2");
  ASSERT_TRUE(teams().getTeamInfo("2", "1045").is_object());
  record({"teamInfoUpdatedSuccess"});
  // The answer is held until the test lets it go.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  server_.answerWith("266", [released](const test::FakeAppServer::Request&) {
    released.wait_for(std::chrono::seconds(10));
    return Answer::entity(serverTeam("r5", "g5", "4", "5"));
  });
  bool called = false;
  teams().GETInfoWithNet("2", "r5", [&](const Json&) { called = true; }, [&](const Json&) { called = true; });
  ASSERT_TRUE(server_.waitForRequests("266", 1));

  DataStoreManager::setDefaultDataBase("10002", "LocalStore");
  EXPECT_TRUE(teams().teamCache().empty());
  EXPECT_TRUE(teams().cacheids().empty());
  release->set_value();
  // The held answer went out before the first round trip's request was read; a second round trip
  // and the store's queue drained let whatever it caused happen.
  settle();
  settle();
  base::drainAllLoops();
  EXPECT_FALSE(called);
  EXPECT_TRUE(posts_.empty());
  EXPECT_TRUE(DataStoreManager::queryDSTeamInfo("2", "r5").is_null());

  // His own read of the team fetches it for him.
  server_.answer("266", Answer::entity(serverTeam("r5", "g5", "4", "5")));
  EXPECT_TRUE(teams().getTeamInfo("2", "r5").is_null());
  EXPECT_TRUE(fetching("2r5"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posts_.empty(); }));
  EXPECT_EQ(server_.requests("266").size(), 2u);
  EXPECT_EQ(storedCount("2", "r5"), "4");
}

TEST_F(TeamManagerTest, AJoinedMemberIsStoredCountedAndAnnouncedByWhoHeIs) {
  struct Case {
    const char* name;
    std::string userId;
    std::vector<std::string> posts;
    bool myGroup;
  };
  const std::vector<Case> cases = {
      {"another user", "20005", {"changMemberList"}, false},
      {"the signed-in user", kMe, {"refreshTeamList_tq", "myJoin", "changMemberList"}, true},
  };
  storeTeam(serverTeam("r5", "g5", "3", "5"), "2");
  record({"refreshTeamList_tq", "myJoin", "changMemberList", "updateTeamMemberCount"});
  int added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posts_.clear();
    teams().getTeamInfo("2", "r5");
    std::string groupRole;
    base::NotificationCenter::defaultCenter().addObserver(
        this, "myJoin", nullptr, [&](const base::Notification&) {
          const Json group = DataStoreManager::queryGroupInfoByGroupId("g5");
          groupRole = GameCommon::fieldText(group, "available") + "/" +
                      GameCommon::fieldText(group, "groupUsershipType");
        });
    teams().saveMemberUserInfo(member(c.userId), "g5");
    ++added;
    ASSERT_TRUE(test::pumpMainUntil([&] { return posts_.size() == c.posts.size() + 1; }));
    base::NotificationCenter::defaultCenter().removeObserver(this, "myJoin");
    record({"myJoin"});

    std::vector<std::string> memberPosts;
    for (const auto& post : posts_) {
      if (post["name"] != "updateTeamMemberCount") {
        memberPosts.push_back(post["name"]);
        EXPECT_EQ(post["userInfo"], member(c.userId));
      } else {
        EXPECT_EQ(post["userInfo"], (Json{{"gameId", "2"}, {"roomId", "r5"}, {"groupId", "g5"},
                                          {"userid", c.userId}, {"type", "add"}}));
      }
    }
    EXPECT_EQ(memberPosts, c.posts);
    EXPECT_EQ(groupRole, c.myGroup ? "0/3" : "");
    EXPECT_EQ(storedCount("2", "r5"), std::to_string(3 + added));
    EXPECT_FALSE(teams().teamCache().contains("2r5")) << "the count change drops the kept team";
    EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getMemberInfo("g5", c.userId), "userid"),
              c.userId);
    EXPECT_EQ(DataStoreManager::getTeamUserState(c.userId, "g5"), std::optional<std::string>("0"));
  }

  // A third member of a full team leaves the count at the capacity; leaving takes one off,
  // down to 0 and no further.
  posts_.clear();
  teams().saveMemberUserInfo(member("20006"), "g5");
  ASSERT_TRUE(test::pumpMainUntil([&] { return posts_.size() == 2; }));
  EXPECT_EQ(storedCount("2", "r5"), "5");

  posts_.clear();
  teams().deleteMenberUserInfo(member("20005"), "some other group");
  ASSERT_TRUE(test::pumpMainUntil([&] { return posts_.size() == 2; }));
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"changMemberList", "updateTeamMemberCount"}));
  EXPECT_EQ(posts_[1]["userInfo"]["type"], "remove");
  EXPECT_TRUE(DataStoreManager::getMemberInfo("g5", "20005").is_null()) << "by the member's group";
  EXPECT_EQ(storedCount("2", "r5"), "4");
  for (int i = 0; i < 5; ++i) {
    bool done = false;
    teams().removeMemberCount("2", "r5", "g5", kMe);
    base::NotificationCenter::defaultCenter().addObserver(
        this, "updateTeamMemberCount", nullptr, [&](const base::Notification&) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
    base::NotificationCenter::defaultCenter().removeObserver(this, "updateTeamMemberCount");
  }
  EXPECT_EQ(storedCount("2", "r5"), "0");
}

// The team's own answer, asked for as a member is taken in, can come before his joining line: its
// count has him already, and the line does not count him a second time.
TEST_F(TeamManagerTest, AJoinedMemberTheTeamsAnswerListedAlreadyIsNotCountedAgain) {
  Json team = serverTeam("r5", "g5", "3", "5");
  team["memberList"] = Json::array({member("20005")});
  storeTeam(team, "2");
  ASSERT_EQ(storedCount("2", "r5"), "3");
  record({"changMemberList", "updateTeamMemberCount"});

  teams().saveMemberUserInfo(member("20005"), "g5");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posts_.empty(); }));
  // A count change would be saved before a save queued now, and announced before it is done.
  bool later = false;
  store::saveLater([](db::Context&) {}, [&](bool, std::string) { later = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return later; }));
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"changMemberList"}));
  EXPECT_EQ(storedCount("2", "r5"), "3") << "the member was counted twice";

  // One the answer did not list is counted.
  posts_.clear();
  teams().saveMemberUserInfo(member("20006"), "g5");
  ASSERT_TRUE(test::pumpMainUntil([&] { return posts_.size() == 2; }));
  EXPECT_EQ(storedCount("2", "r5"), "4");
}

TEST_F(TeamManagerTest, ASetCountIsAnnouncedWithGameAndRoomOnly) {
  storeTeam(serverTeam("r5", "g5", "3", "5"), "2");
  record({"updateTeamMemberCount"});
  teams().getTeamInfo("2", "r5");
  teams().upDateTeamMemBerCount("2", "r5", "4");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posts_.empty(); }));
  EXPECT_EQ(posts_[0]["userInfo"], (Json{{"gameId", "2"}, {"roomId", "r5"}}));
  EXPECT_FALSE(teams().teamCache().contains("2r5"));
  EXPECT_EQ(storedCount("2", "r5"), "4");
}

TEST_F(TeamManagerTest, NothingIsAnnouncedOrCountedWhenTheMemberSaveFails) {
  record({"refreshTeamList_tq", "myJoin", "changMemberList", "updateTeamMemberCount"});
  DataStoreManager::tearDownDataBase();
  teams().saveMemberUserInfo(member(kMe), "g5");
  teams().deleteMenberUserInfo(member("20005"), "g5");
  teams().addMemberCount("2", "r5", "g5", kMe);
  settle();
  base::drainAllLoops();
  EXPECT_TRUE(posts_.empty());
}

TEST_F(TeamManagerTest, AFullTeamWritesItsLineOnce70MillisecondsLater) {
  struct Case {
    const char* room;
    const char* count;
    const char* capacity;
    size_t lines;
  };
  const Case cases[] = {{"r5", "5", "5", 1}, {"r0", "0", "0", 0}, {"r4", "4", "5", 0}};
  record({"sendSystemMessage"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    posts_.clear();
    storeTeam(serverTeam(c.room, std::string("g") + c.room, c.count, c.capacity), "2");
    teams().roomFull("2", c.room, std::string("g") + c.room, kMe);
    wait(0.069);
    EXPECT_TRUE(posts_.empty());
    wait(0.002);
    test::pumpMainUntil([&] { return posts_.size() >= c.lines; }, std::chrono::milliseconds(2000));
    wait(1);
    ASSERT_EQ(posts_.size(), c.lines);
    if (c.lines == 0) continue;
    const Json line = DataStoreManager::qThumbMessagesWithGroupId(std::string("g") + c.room);
    EXPECT_EQ(GameCommon::fieldText(line, "msg"), "队伍人数已满，在右上角队员列表中发起就位确认吧");
  }
  EXPECT_TRUE(server_.requests("266").empty());
}

}  // namespace

}  // namespace teams_fixture::team_manager_test
