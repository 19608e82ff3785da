// Opening each user's database, the save kinds and the shared reading rules.

#include <filesystem>
#include <fstream>

#include "base/Folders.h"
#include "base/Queue.h"
#include "db/Store.h"
#include "net/UserManager.h"
#include "store/LocalStoreFixture.h"

namespace store_set_up_test {

namespace {

std::filesystem::path supportFolder() {
  return base::Folders::home() / "Library" / "Application Support" / "Zorvi";
}

TEST_F(LocalStoreTest, SwitchingUsersKeepsEachUsersRowsApart) {
  put("DSThumbMsgs", {{"sender", "friendOf42"}});
  EXPECT_TRUE(std::filesystem::exists(supportFolder() / "42.sqlite"));

  DataStoreManager::setDefaultDataBase("43", "LocalStore");
  EXPECT_TRUE(std::filesystem::exists(supportFolder() / "43.sqlite"));
  EXPECT_EQ(rowOf("friendOf42"), nullptr);
  put("DSThumbMsgs", {{"sender", "friendOf43"}});

  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  EXPECT_NE(rowOf("friendOf42"), nullptr);
  EXPECT_EQ(rowOf("friendOf43"), nullptr);
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);
}

TEST_F(LocalStoreTest, ASaveQueuedBeforeTheSwitchNeverReachesTheNextUser) {
  SaveReport report;
  DataStoreManager::createGroupHelperMessage(report.recorder());
  DataStoreManager::setDefaultDataBase("43", "LocalStore");
  base::drainAllLoops();

  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(rowOf("groupnotice"), nullptr);
}

TEST_F(LocalStoreTest, AFileAlreadyInDocumentsIsOpenedThere) {
  DataStoreManager::tearDownDataBase();
  base::Folders::ensure(base::Folders::documents());
  std::ofstream(base::Folders::documents() / "77.sqlite").close();

  DataStoreManager::setDefaultDataBase("77", "LocalStore");
  ASSERT_NE(store::current(), nullptr);
  EXPECT_EQ(store::current()->path(), base::Folders::documents() / "77.sqlite");
  put("DSThumbMsgs", {{"sender", "a"}});
  EXPECT_FALSE(std::filesystem::exists(supportFolder() / "77.sqlite"));
}

TEST_F(LocalStoreTest, AUserIdThatIsNotAPlainIdOpensNothing) {
  put("DSThumbMsgs", {{"sender", "x"}, {"groupId", "g"}, {"msgType", "groupchat"},
                      {"sayHiType", "3"}, {"unRead", "4"}});
  for (const std::string& userId : std::vector<std::string>{"../x", "a/b", "", ".", "..", "a b", "x\\y", std::string("4\0" "2", 3), "用户"}) {
    SCOPED_TRACE(userId);
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
    EXPECT_EQ(store::current(), nullptr);

    // Operations find nothing and report failures instead of crashing.
    EXPECT_EQ(rowOf("x"), nullptr);
    EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount("g"), 0);
    EXPECT_EQ(DataStoreManager::getUserInfoFromDbByUserid("x")["userid"], "");
    EXPECT_TRUE(DataStoreManager::queryDSGroupApplyMsg().empty());
    EXPECT_TRUE(UserManager::singleton().getUser("x").is_null());
    DataStoreManager::storeThumbMsgUser("x", "1");
    DataStoreManager::deleteThumbMsgWithGroupId("g");
    SaveReport report;
    DataStoreManager::createGroupHelperMessage(report.recorder());
    base::drainAllLoops();
    EXPECT_TRUE(report.called);
    EXPECT_FALSE(report.saved);
    EXPECT_FALSE(report.error.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(supportFolder().parent_path() / "x.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(supportFolder() / "a"));

  // The refused ids did not touch user 42's file.
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount("g"), 4);
}

TEST_F(LocalStoreTest, SaveLaterReportsOnTheMainQueueAfterTheCurrentWork) {
  const auto mainThread = std::this_thread::get_id();
  SaveReport changed;
  store::saveLater([](db::Context& context) { context.create("DSThumbMsgs")->set("sender", "a"); },
                   changed.recorder());
  EXPECT_FALSE(changed.called);
  EXPECT_EQ(rowOf("a"), nullptr);

  SaveReport unchanged;
  store::saveLater([](db::Context& context) { context.findFirst("DSThumbMsgs"); },
                   unchanged.recorder());
  base::drainAllLoops();

  EXPECT_TRUE(changed.called);
  EXPECT_TRUE(changed.saved);
  EXPECT_EQ(changed.error, "");
  EXPECT_EQ(changed.thread, mainThread);
  EXPECT_NE(rowOf("a"), nullptr);

  EXPECT_TRUE(unchanged.called);
  EXPECT_FALSE(unchanged.saved);
  EXPECT_EQ(unchanged.error, "");
  EXPECT_EQ(unchanged.thread, mainThread);
}

TEST_F(LocalStoreTest, SaveNowAndSaveFreshAreInTheFileWhenTheyReturn) {
  EXPECT_TRUE(store::saveNow([](db::Context& context) {
    context.create("DSThumbMsgs")->set("sender", "now");
  }));
  EXPECT_NE(rowOf("now"), nullptr);
  EXPECT_TRUE(store::saveFresh([](db::Context& context) {
    context.create("DSThumbMsgs")->set("sender", "fresh");
  }));
  EXPECT_NE(rowOf("fresh"), nullptr);
  EXPECT_FALSE(store::saveNow([](db::Context&) {}));
}

TEST_F(LocalStoreTest, BackgroundSavesAreVisibleToMainThreadReads) {
  const auto mainThread = std::this_thread::get_id();
  auto queue = base::Queue::createSerial("store-test");
  queue->sync([] {
    store::saveNow([](db::Context& context) { context.create("DSThumbMsgs")->set("sender", "b"); });
  });
  EXPECT_NE(rowOf("b"), nullptr);

  // A read on the main thread first, so that its context holds the row when it changes.
  put("DSThumbMsgs", {{"sender", "c"}, {"unRead", "1"}});
  ASSERT_EQ(rowOf("c")->text("unRead"), "1");
  SaveReport report;
  queue->sync([&] {
    store::saveLater(
        [](db::Context& context) {
          context.findFirst("DSThumbMsgs", store::same("sender", "c"))->set("unRead", "9");
        },
        report.recorder());
    store::saveFresh([](db::Context& context) {
      context.create("DSThumbMsgs")->set("sender", "incoming");
    });
  });
  base::drainAllLoops();

  EXPECT_TRUE(report.saved);
  EXPECT_EQ(report.thread, mainThread);
  EXPECT_EQ(rowOf("c")->text("unRead"), "9");
  EXPECT_NE(rowOf("incoming"), nullptr);
}

TEST(StoreReading, NullSafeAndTrimmedReads) {
  const base::Json d = {{"text", " a \n"}, {"null", nullptr}, {"number", 57},
                        {"object", {{"k", 1}}}, {"empty", ""}};
  struct Case {
    base::Json dictionary;
    const char* key;
    const char* plain;
    const char* trimmed;
  };
  const std::vector<Case> cases = {
      {d, "text", " a \n", "a"},      {d, "null", "", ""},
      {d, "missing", "", ""},         {d, "number", "57", "57"},
      {d, "object", "{\"k\":1}", "{\"k\":1}"}, {d, "empty", "", ""},
      {base::Json::array({1}), "text", "", ""}, {base::Json("text"), "text", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store::text(c.dictionary, c.key), c.plain);
    EXPECT_EQ(store::trimmed(c.dictionary, c.key), c.trimmed);
  }
}

TEST_F(LocalStoreTest, MessageTimesSurviveTheDateFieldUnchanged) {
  struct Case {
    const char* time;
    const char* readBack;
  };
  const std::vector<Case> cases = {
      {"1781488800123", "1781488800123.000000"},
      {"42", "42.000000"},
      {"", "0.000000"},
      {"soon", "0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    put("DSThumbMsgs", {{"sender", c.time}, {"sendTime", store::messageDate(c.time)}});
    EXPECT_EQ(store::messageTimeText(*rowOf(c.time), "sendTime"), c.readBack);
  }
  put("DSThumbMsgs", {{"sender", "no time"}});
  EXPECT_EQ(store::messageTimeText(*rowOf("no time"), "sendTime"), "");
}

TEST_F(LocalStoreTest, UnreadCountsReadEmptyAsZero) {
  struct Case {
    const char* stored;
    const char* afterOneMore;
  };
  const std::vector<Case> cases = {{"", "1"}, {" ", "1"}, {"3", "4"}, {"null", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string sender = std::string("u") + c.stored;
    put("DSThumbMsgs", {{"sender", sender}, {"unRead", c.stored}});
    store::saveNow([&](db::Context& context) {
      store::addUnread(*context.findFirst("DSThumbMsgs", store::same("sender", sender)));
    });
    EXPECT_EQ(rowOf(sender)->text("unRead"), c.afterOneMore);
  }
}

}  // namespace

}  // namespace store_set_up_test
