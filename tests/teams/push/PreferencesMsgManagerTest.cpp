// The team-push service against the fake application server and the user's store: each request
// changes the store before its success block runs and leaves it alone on failure; the open
// states and the unread totals they decide.

#include "teams/PreferencesMsgManager.h"

#include <optional>
#include <string>
#include <vector>

#include "../TeamsFixture.h"
#include "app/GameCommon.h"

namespace teams_fixture::preferences_msg_manager_test {

namespace {

class PreferencesMsgManagerTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    clearStore();
  }
  void TearDown() override {
    clearStore();
    for (const char* key : {"9_2", "10_2", "11_2", "12_2", "13_2", "p1_1", "p2_1", "_"})
      base::UserDefaults::standard().removeObjectForKey(key);
    TeamsTest::TearDown();
  }

  static PreferencesMsgManager& manager() { return PreferencesMsgManager::singleton(); }

  static void clearStore() {
    bool done = false;
    manager().clearferenceInfo([&](bool, const std::string&) {
      manager().clearPreferenceMsg([&](bool, const std::string&) { done = true; });
    });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }

  // A preference as the server sends it.
  static Json serverPreference(const std::string& id, const std::string& gameId = "2",
                               const std::string& isOpen = "1") {
    return Json{{"preferenceId", id},
                {"desc", "上分 "},
                {"isOpen", isOpen},
                {"from", "0"},
                {"to", "24"},
                {"forGirls", "2"},
                {"powerable", "0"},
                {"typeId", "3"},
                {"type", {{"constId", "3"}, {"value", "排位"}, {"mask", "5"}, {"type", "1"}}},
                {"createTeamUser",
                 {{"gameid", gameId}, {"characterId", "c" + id}, {"characterName", "夜雨星辰"},
                  {"realm", "华东一区"}}}};
  }

  static void storePreferences(const Json& list) {
    bool done = false;
    manager().savePreferencesArray(list, [&](bool, const std::string&) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }

  static std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    for (const auto& p : manager().getPreferencesWithLoca())
      ids.push_back(GameCommon::fieldText(p, "preferenceId"));
    return ids;
  }
  static std::vector<std::string> storedField(const char* key) {
    std::vector<std::string> values;
    for (const auto& p : manager().getPreferencesWithLoca())
      values.push_back(GameCommon::fieldText(p, key));
    return values;
  }

  // Runs a request operation to its end; the success block's snapshot of the store is kept.
  struct Outcome {
    bool succeeded = false;
    bool failed = false;
    Json value;
    std::vector<std::string> idsAtSuccess;
  };
  using Operation =
      std::function<void(PreferencesMsgManager::Success, PreferencesMsgManager::Failure)>;
  static Outcome run(const Operation& operation) {
    Outcome outcome;
    operation(
        [&](const Json& entity) {
          outcome.succeeded = true;
          outcome.value = entity;
          outcome.idsAtSuccess = storedIds();
        },
        [&](const Json& error) {
          outcome.failed = true;
          outcome.value = error;
        });
    EXPECT_TRUE(test::pumpMainUntil([&] { return outcome.succeeded || outcome.failed; }));
    base::drainAllLoops();
    return outcome;
  }

  // A team-helper message as the chat server delivers it.
  static Json helperMessage(const std::string& msgId, const std::string& preferenceId) {
    const Json room = {{"roomId", "r" + msgId},   {"gameid", "1"},     {"groupId", "g1"},
                       {"preferenceId", preferenceId}, {"memberCount", "2"}, {"maxVol", "5"},
                       {"description", "来打排位"}, {"createDate", "1781488000000"},
                       {"type", {{"value", "排位"}}},
                       {"createTeamUser", {{"nickname", "团长"}, {"userid", "20002"}}}};
    return Json{{"msgId", msgId},   {"msgType", "teamHelper"}, {"sender", "sys00000100"},
                {"toId", kMe},      {"msg", "为您找到新队伍"},  {"time", "1781488800"},
                {"payload", Json{{"type", "teamRecommend"}, {"roomInfo", room}}.dump()}};
  }
  static void storeMessage(const Json& message) {
    DataStoreManager::savePreferenceMsg(message, nullptr);
    base::drainAllLoops();
  }
};

TEST_F(PreferencesMsgManagerTest, ARefreshReplacesTheStoredListBeforeItsSuccessAndOnlyWithAList) {
  storePreferences(Json::array({serverPreference("5", "1")}));
  struct Case {
    const char* name;
    Answer answer;
    bool succeeds;
    std::vector<std::string> idsAfter;
  };
  const std::vector<Case> cases = {
      {"a list replaces the store, read back by id as text",
       Answer::entity(Json::array({serverPreference("9"), serverPreference("10"),
                                   serverPreference("11")})),
       true, {"9", "11", "10"}},
      {"no list fails with the answer and keeps the store", Answer::entity(Json{{"x", "1"}}), false,
       {"9", "11", "10"}},
      {"a refused request keeps the store", Answer::entity("服务器忙", "1000124"), false,
       {"9", "11", "10"}},
      {"an empty list empties the store", Answer::entity(Json::array()), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answerOnce("276", c.answer);
    const Outcome outcome =
        run([](auto ok, auto fail) { manager().getPreferencesWithNet(kMe, ok, fail); });
    EXPECT_EQ(outcome.succeeded, c.succeeds);
    EXPECT_EQ(outcome.failed, !c.succeeds);
    if (c.succeeds) {
      EXPECT_EQ(outcome.idsAtSuccess, c.idsAfter);
    }
    EXPECT_EQ(storedIds(), c.idsAfter);
  }
  // The session names the user: nothing else goes with the request.
  ASSERT_EQ(server_.requests("276").size(), cases.size());
  EXPECT_TRUE(server_.requests("276").front().params().empty());
  // The answer's game comes from the preference's character.
  EXPECT_TRUE(manager().queryPreferenceInfo("1", "5").is_null());
}

TEST_F(PreferencesMsgManagerTest, SwitchesAndTheWindowAreSentThenStoredBeforeTheirSuccess) {
  struct Case {
    const char* name;
    Operation operation;
    const char* code;
    Json params;
    std::vector<std::string> isOpen;  // by id 9, 11, 10
    std::vector<std::string> from;
    std::vector<std::string> to;
  };
  const std::vector<Case> cases = {
      {"the main switch off",
       [](auto ok, auto fail) { manager().preferenceMainSwitch("0", ok, fail); }, "312",
       Json{{"isOpen", "0"}}, {"0", "0", "0"}, {"0", "0", "0"}, {"24", "24", "24"}},
      {"the window 8 to 22, switched on",
       [](auto ok, auto fail) { manager().savePushTimeWithSwith("1", "8", "22", ok, fail); },
       "312", Json{{"isOpen", "1"}, {"from", "8"}, {"to", "22"}}, {"1", "1", "1"},
       {"8", "8", "8"}, {"22", "22", "22"}},
      {"one preference off",
       [](auto ok, auto fail) { manager().preferenceBranchSwitch("0", "2", "11", ok, fail); },
       "284", Json{{"gameid", "2"}, {"preferenceId", "11"}, {"isOpen", "0"}}, {"1", "0", "1"},
       {"0", "0", "0"}, {"24", "24", "24"}},
      {"a preference that is not stored",
       [](auto ok, auto fail) { manager().preferenceBranchSwitch("0", "1", "11", ok, fail); },
       "284", Json{{"gameid", "1"}, {"preferenceId", "11"}, {"isOpen", "0"}}, {"1", "1", "1"},
       {"0", "0", "0"}, {"24", "24", "24"}},
  };
  server_.answer("312", Answer::entity("ok"));
  server_.answer("284", Answer::entity("ok"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storePreferences(
        Json::array({serverPreference("9"), serverPreference("10"), serverPreference("11")}));
    const size_t before = server_.requests(c.code).size();
    std::vector<std::string> openAtSuccess;
    Outcome outcome = run([&](auto ok, auto fail) {
      c.operation([&, ok](const Json& entity) { openAtSuccess = storedField("isOpen"); ok(entity); },
                  fail);
    });
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(openAtSuccess, c.isOpen);
    EXPECT_EQ(storedField("from"), c.from);
    EXPECT_EQ(storedField("to"), c.to);
    ASSERT_EQ(server_.requests(c.code).size(), before + 1);
    EXPECT_EQ(server_.requests(c.code).back().params(), c.params);
  }
  EXPECT_EQ(manager().getPreferencesWithLoca("1").size(), 3u);
}

TEST_F(PreferencesMsgManagerTest, AFailedRequestReportsTheErrorAndChangesNothing) {
  storePreferences(Json::array({serverPreference("9"), serverPreference("12")}));
  manager().getPreferenceState("2", "12");
  server_.answer("312", Answer::entity("服务器忙", "1000124"));
  server_.answer("284", Answer::entity("服务器忙", "1000124"));
  server_.answer("289", Answer::entity("服务器忙", "1000124"));
  const std::vector<Operation> operations = {
      [](auto ok, auto fail) { manager().preferenceMainSwitch("0", ok, fail); },
      [](auto ok, auto fail) { manager().savePushTimeWithSwith("0", "3", "4", ok, fail); },
      [](auto ok, auto fail) { manager().preferenceBranchSwitch("0", "2", "9", ok, fail); },
      [](auto ok, auto fail) { manager().deletePreference("2", "12", ok, fail); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    const Outcome outcome = run(operations[i]);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(GameCommon::fieldText(outcome.value, "failErrorCode"), "1000124");
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"9", "12"}));
    EXPECT_EQ(storedField("isOpen"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(storedField("from"), (std::vector<std::string>{"0", "0"}));
    EXPECT_TRUE(base::UserDefaults::standard().hasKey("12_2"));
  }
}

TEST_F(PreferencesMsgManagerTest, DeletingAPreferenceRemovesItThenItsOpenStateOnly) {
  storePreferences(Json::array({serverPreference("12"), serverPreference("13")}));
  EXPECT_EQ(manager().getPreferenceState("2", "12"), 1);
  EXPECT_EQ(manager().getPreferenceState("2", "13"), 1);
  ASSERT_TRUE(base::UserDefaults::standard().hasKey("12_2"));
  server_.answer("289", Answer::entity("ok"));

  bool stateAtSuccess = true;
  const Outcome outcome = run([&](auto ok, auto fail) {
    manager().deletePreference("2", "12", [&, ok](const Json& entity) {
      stateAtSuccess = base::UserDefaults::standard().hasKey("12_2");
      ok(entity);
    }, fail);
  });
  ASSERT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.idsAtSuccess, (std::vector<std::string>{"13"}));
  EXPECT_FALSE(stateAtSuccess);
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("13_2"));
  EXPECT_EQ(server_.requests("289").back().params(),
            (Json{{"gameid", "2"}, {"preferenceId", "12"}}));

  // A removed character takes its stored preferences along, their open states stay.
  bool done = false;
  manager().deletePreferences("C13", [&](bool, const std::string&) { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  EXPECT_TRUE(storedIds().empty());
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("13_2"));
}

TEST_F(PreferencesMsgManagerTest, UnreadTotalsCountOpenPreferencesAndWriteTheFirstState) {
  storeMessage(helperMessage("m1", "p1"));
  storeMessage(helperMessage("m2", "p2"));
  // Delivered again: the same recommendation, counted once.
  storeMessage(helperMessage("m1", "p1"));
  ASSERT_EQ(manager().getPreferenceMsgs().size(), 2u);
  EXPECT_EQ(GameCommon::fieldText(manager().getPreferenceMsg("1", "p1"), "msgCount"), "1");

  auto& defaults = base::UserDefaults::standard();
  ASSERT_FALSE(defaults.hasKey("p1_1"));
  struct Case {
    const char* name;
    std::optional<int> stateOfP2;
    int total;
  };
  const std::vector<Case> cases = {
      {"no state yet counts as open", std::nullopt, 2},
      {"state 2 is closed", 2, 1},
      {"state 3 is open", 3, 2},
      {"state 0 is closed", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stateOfP2) manager().setPreferenceState("1", "p2", *c.stateOfP2);
    EXPECT_EQ(manager().getNoreadMsgCount2(), c.total);
    EXPECT_EQ(manager().getNoreadMsgCount(manager().getPreferenceMsgs()), c.total);
  }
  EXPECT_EQ(defaults.stringForKey("p1_1").value_or(""), "1");

  // Marked read: it counts nothing.
  bool done = false;
  manager().updatePreferenceMsg("m1", [&](bool, const std::string&) { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  EXPECT_EQ(GameCommon::fieldText(manager().getPreferenceMsg("1", "p1"), "msgCount"), "0");
  EXPECT_EQ(manager().getNoreadMsgCount2(), 0);
  // Entries that are no dictionaries count nothing and stop nothing.
  EXPECT_EQ(manager().getNoreadMsgCount(Json::array({"x", nullptr})), 0);
  EXPECT_EQ(manager().getNoreadMsgCount(Json::array()), 0);
}

}  // namespace

}  // namespace teams_fixture::preferences_msg_manager_test
