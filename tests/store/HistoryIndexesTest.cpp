// A partner's history is kept in two indexes newest first (sent by the partner, sent to the
// partner), so that a page is read from them alone. A database written before, with an index of
// the partner alone on each side, is brought to them once when it is opened, keeping every
// message; and a program that still declares the earlier indexes opens the file as before.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "db/Model.h"
#include "platform/db/FileChecks.h"
#include "store/LocalStoreFixture.h"
#include "store/LocalStoreModel.h"

namespace history_indexes_test {

namespace {

class HistoryIndexesTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    path_ = *store::databasePath("42");
    DataStoreManager::tearDownDataBase();
    removeFiles();
  }
  void TearDown() override {
    LocalStoreTest::TearDown();
    removeFiles();
  }
  void removeFiles() const {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
  }

  // The local store's model as the previous version declared it: the messages indexed by their
  // partner alone on each side.
  static std::unique_ptr<db::Model> previousModel() {
    db::Model& current = db::Model::named(kLocalStoreModelName);
    declareLocalStoreModel(current);
    auto previous = std::make_unique<db::Model>(kLocalStoreModelName);
    for (const auto& entity : current.entities()) {
      db::Entity copy = *entity;
      if (copy.name == "DSCommonMsgs") copy.indexes = {"messageuuid", "sender", "receiver"};
      previous->addEntity(std::move(copy));
    }
    return previous;
  }

  std::string messageIndexes() const {
    return dbtest::sqliteShell(path_,
                               "SELECT group_concat(sql, '; ') FROM (SELECT sql FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = 'DSCommonMsgs' ORDER BY name)")
        .output;
  }

  std::filesystem::path path_;
};

std::vector<std::string> ids(const base::Json& page) {
  std::vector<std::string> result;
  for (const auto& message : page) result.push_back(message.value("messageuuid", ""));
  return result;
}

TEST_F(HistoryIndexesTest, AnEarlierFileIsMigratedOnceAtOpenAndStaysReadableByTheEarlierModel) {
  // Written by the previous declaration: 30 messages with u1 (every third own), 30 with others.
  {
    auto previous = previousModel();
    std::string error;
    auto file = db::Store::open(path_, *previous, &error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->saveAndWait([](db::Context& context) {
      for (int i = 0; i < 60; ++i) {
        auto record = context.create("DSCommonMsgs");
        const bool withU1 = i % 2 == 0;
        const bool own = i % 3 == 0;
        const std::string partner = withU1 ? "u1" : "u2";
        record->set("messageuuid", fmt::format("m{:02}", i));
        record->set("sender", own ? std::string("you") : partner);
        if (own) record->set("receiver", partner);
        record->set("msgContent", fmt::format("message {}", i));
        record->set("msgType", "normalchat");
        record->set("payload", "");
        record->set("status", "1");
        record->set("senTime", 1781488800.0 + i);
        record->set("receiveTime", std::to_string(1781488800000 + i * 1000));
      }
    }));
    file->close();
  }
  ASSERT_EQ(messageIndexes(),
            "CREATE INDEX \"_index.DSCommonMsgs.messageuuid\" ON \"DSCommonMsgs\" "
            "(\"_folded_messageuuid\"); "
            "CREATE INDEX \"_index.DSCommonMsgs.receiver\" ON \"DSCommonMsgs\" (\"_folded_receiver\"); "
            "CREATE INDEX \"_index.DSCommonMsgs.sender\" ON \"DSCommonMsgs\" (\"_folded_sender\")");

  // This version opens it: the indexes change once, the messages stay, pages come from them.
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  const std::string migrated =
      "CREATE INDEX \"_index.DSCommonMsgs.messageuuid\" ON \"DSCommonMsgs\" "
      "(\"_folded_messageuuid\"); "
      "CREATE INDEX \"_index.DSCommonMsgs.receiver\" ON \"DSCommonMsgs\" (\"_folded_receiver\", "
      "\"receiveTime\" DESC) WHERE \"_folded_receiver\" IS NOT NULL; "
      "CREATE INDEX \"_index.DSCommonMsgs.sender\" ON \"DSCommonMsgs\" (\"_folded_sender\", "
      "\"receiveTime\" DESC)";
  EXPECT_EQ(messageIndexes(), migrated);
  EXPECT_EQ(store::count("DSCommonMsgs"), 60);
  EXPECT_EQ(ids(DataStoreManager::qureyCommonMessagesWithUserID("U1", 0, 4)),
            (std::vector<std::string>{"m52", "m54", "m56", "m58"}));
  EXPECT_EQ(ids(DataStoreManager::qureyCommonMessagesWithUserID("u1", 28, 15)),
            (std::vector<std::string>{"m00", "m02"}));
  auto database = store::current();
  ASSERT_TRUE(database);
  const std::string plan = dbtest::queryPlan(
      *database, {"DSCommonMsgs", store::same("sender", "u1") || store::same("receiver", "u1"),
                  {{"receiveTime", false}}, 0, 15});
  EXPECT_NE(plan.find("COVERING INDEX _index.DSCommonMsgs.sender"), std::string::npos) << plan;
  EXPECT_NE(plan.find("COVERING INDEX _index.DSCommonMsgs.receiver"), std::string::npos) << plan;

  // Opened again: nothing left to change.
  DataStoreManager::tearDownDataBase();
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  EXPECT_EQ(messageIndexes(), migrated);
  DataStoreManager::tearDownDataBase();

  // The previous declaration still opens the file and reads every message.
  auto previous = previousModel();
  std::string error;
  auto file = db::Store::open(path_, *previous, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->currentContext().count("DSCommonMsgs"), 60);
  EXPECT_EQ(file->currentContext()
                .findAll({"DSCommonMsgs", store::same("sender", "u1") || store::same("receiver", "u1"),
                          {{"receiveTime", false}}, 0, 2})
                .size(),
            2u);
  file->close();
}

}  // namespace

}  // namespace history_indexes_test
