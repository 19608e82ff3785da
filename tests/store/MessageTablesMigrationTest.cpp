// The message tables' receiver indexes keep only the messages that name a receiver (own ones).
// A database of the format before, data/messages-before-partial-indexes.db, made once by the
// program of that format (messages in and out, one-to-one and in groups, receipts, through the
// store's own calls; the screens' answers on it then are beside it, .answers.json), opens in this
// version: the two indexes are made anew, every row stays as it was, the screens' look-ups read
// what they read before and new messages are found, and opening it again changes nothing.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "db/Model.h"
#include "platform/db/FileChecks.h"
#include "store/LocalStoreFixture.h"
#include "store/LocalStoreModel.h"

namespace message_tables_migration_test {

namespace {

using base::Json;

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MessageTablesMigrationTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    path_ = *store::databasePath("42");
    DataStoreManager::tearDownDataBase();
    removeFiles();
    std::filesystem::copy_file(kData / "messages-before-partial-indexes.db", path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);
  }
  void TearDown() override {
    LocalStoreTest::TearDown();
    removeFiles();
  }
  void removeFiles() const {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
  }

  std::string shell(const std::string& sql) const {
    const dbtest::ShellRun run = dbtest::sqliteShell(path_, sql);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
  }
  std::string indexesOf(const char* table) const {
    return shell(std::string("SELECT group_concat(sql, '; ') FROM (SELECT sql FROM sqlite_master "
                             "WHERE type = 'index' AND tbl_name = '") +
                 table + "' ORDER BY name)");
  }
  // Every column of every row, in the order the rows were made.
  std::string rowsOf(const char* table) const {
    return shell(std::string("SELECT * FROM \"") + table + "\" ORDER BY _pk");
  }

  std::filesystem::path path_;
};

TEST_F(MessageTablesMigrationTest, AFileOfTheFormatBeforeKeepsEveryRowAndReadsAsBefore) {
  const char* const tables[] = {"DSCommonMsgs", "DSGroupMsgs", "DSThumbMsgs"};
  ASSERT_EQ(indexesOf("DSCommonMsgs"),
            "CREATE INDEX \"_index.DSCommonMsgs.messageuuid\" ON \"DSCommonMsgs\" "
            "(\"_folded_messageuuid\"); "
            "CREATE INDEX \"_index.DSCommonMsgs.receiver\" ON \"DSCommonMsgs\" (\"_folded_receiver\", "
            "\"receiveTime\" DESC); "
            "CREATE INDEX \"_index.DSCommonMsgs.sender\" ON \"DSCommonMsgs\" (\"_folded_sender\", "
            "\"receiveTime\" DESC)");
  ASSERT_EQ(indexesOf("DSGroupMsgs"),
            "CREATE INDEX \"_index.DSGroupMsgs.groupSerial\" ON \"DSGroupMsgs\" (\"_folded_groupId\", "
            "\"serialnumber\"); "
            "CREATE INDEX \"_index.DSGroupMsgs.messageuuid\" ON \"DSGroupMsgs\" "
            "(\"_folded_messageuuid\"); "
            "CREATE INDEX \"_index.DSGroupMsgs.receiver\" ON \"DSGroupMsgs\" (\"_folded_receiver\")");
  std::vector<std::string> before;
  for (const char* table : tables) before.push_back(rowsOf(table));
  const std::string thumbIndexes = indexesOf("DSThumbMsgs");
  ASSERT_EQ(shell("SELECT count(*) FROM DSCommonMsgs; SELECT count(*) FROM DSGroupMsgs; "
                  "SELECT count(*) FROM DSThumbMsgs"),
            "6\n4\n7");

  const std::string versionBefore = shell("SELECT value FROM _meta WHERE key = 'version'");

  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  // The file now says which declaration it follows.
  EXPECT_NE(shell("SELECT value FROM _meta WHERE key = 'version'"), versionBefore);
  EXPECT_EQ(shell("SELECT value FROM _meta WHERE key = 'version'"),
            std::to_string(db::Model::named(kLocalStoreModelName).version()));
  EXPECT_EQ(indexesOf("DSCommonMsgs"),
            "CREATE INDEX \"_index.DSCommonMsgs.messageuuid\" ON \"DSCommonMsgs\" "
            "(\"_folded_messageuuid\"); "
            "CREATE INDEX \"_index.DSCommonMsgs.receiver\" ON \"DSCommonMsgs\" (\"_folded_receiver\", "
            "\"receiveTime\" DESC) WHERE \"_folded_receiver\" IS NOT NULL; "
            "CREATE INDEX \"_index.DSCommonMsgs.sender\" ON \"DSCommonMsgs\" (\"_folded_sender\", "
            "\"receiveTime\" DESC)");
  EXPECT_EQ(indexesOf("DSGroupMsgs"),
            "CREATE INDEX \"_index.DSGroupMsgs.groupSerial\" ON \"DSGroupMsgs\" (\"_folded_groupId\", "
            "\"serialnumber\"); "
            "CREATE INDEX \"_index.DSGroupMsgs.messageuuid\" ON \"DSGroupMsgs\" "
            "(\"_folded_messageuuid\"); "
            "CREATE INDEX \"_index.DSGroupMsgs.receiver\" ON \"DSGroupMsgs\" (\"_folded_receiver\") "
            "WHERE \"_folded_receiver\" IS NOT NULL");
  EXPECT_EQ(indexesOf("DSThumbMsgs"), thumbIndexes);
  for (size_t i = 0; i < std::size(tables); ++i) {
    SCOPED_TRACE(tables[i]);
    EXPECT_EQ(rowsOf(tables[i]), before[i]);
  }

  // What the screens read, as the program of the format before read it from the same file.
  const std::vector<std::pair<std::string, std::function<Json()>>> reads = {
      {"history U1", [] { return DataStoreManager::qureyCommonMessagesWithUserID("U1", 0, 15); }},
      {"history u2", [] { return DataStoreManager::qureyCommonMessagesWithUserID("u2", 0, 15); }},
      {"history u3", [] { return DataStoreManager::qureyCommonMessagesWithUserID("u3", 0, 15); }},
      {"history ärger",
       [] { return DataStoreManager::qureyCommonMessagesWithUserID("ärger", 0, 15); }},
      {"group G1",
       [] { return DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("G1", 0, 15); }},
      {"group g2",
       [] { return DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("g2", 0, 15); }},
      {"list 1", [] { return DataStoreManager::qAllThumbMessagesWithType("1"); }},
      {"list 2", [] { return DataStoreManager::qAllThumbMessagesWithType("2"); }},
      {"greetings", [] { return DataStoreManager::qSayHiMsg("2"); }},
  };
  const std::optional<Json> answers =
      base::parseJson(fileText(kData / "messages-before-partial-indexes.answers.json"));
  ASSERT_TRUE(answers && answers->is_object());
  ASSERT_EQ(answers->size(), reads.size());
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(answers->contains(name));
    EXPECT_EQ(read().dump(1), (*answers)[name].dump(1));
  }

  // A message delivered again in other letters is still known; new ones, received after the
  // file's (an hour on), join the pages.
  test::clock().advance(3600);
  DataStoreManager::storeNewNormalChatMsgs(
      {{"msgId", "in-a1"}, {"sender", "u1"}, {"msg", "早"}, {"msgType", "normalchat"},
       {"time", "1781488700100"}, {"payload", ""}, {"sayHiType", "1"}},
      nullptr);
  DataStoreManager::storeNewNormalChatMsgs(
      {{"msgId", "In-A3"}, {"sender", "u1"}, {"msg", "人呢"}, {"msgType", "normalchat"},
       {"time", "1781488702000"}, {"payload", ""}, {"sayHiType", "1"}},
      nullptr);
  base::drainAllLoops();
  DataStoreManager::storeMyMessage({{"msg", "来了"}, {"sender", "42"}, {"receiver", "u1"},
                                    {"time", "1781488702100"}, {"msgType", "normalchat"},
                                    {"messageuuid", "Out-A2"}, {"status", "2"}, {"payload", ""}});
  base::drainAllLoops();
  std::vector<std::string> ids;
  for (const Json& message : DataStoreManager::qureyCommonMessagesWithUserID("u1", 0, 3))
    ids.push_back(message.value("messageuuid", ""));
  EXPECT_EQ(ids, (std::vector<std::string>{"Out-A1", "In-A3", "Out-A2"}));
  EXPECT_EQ(store::count("DSCommonMsgs"), 8);

  // Opened again, the file is left as it is: the same rows and schema, no table or index made
  // anew (each keeps its first page).
  DataStoreManager::tearDownDataBase();
  const auto file = [this] {
    return shell(".dump") + "\n" + shell("SELECT name, rootpage FROM sqlite_master ORDER BY name");
  };
  const std::string opened = file();
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  DataStoreManager::tearDownDataBase();
  EXPECT_EQ(file(), opened);
}

}  // namespace

}  // namespace message_tables_migration_test
