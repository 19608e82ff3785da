// The user's own messages: their records, the conversation rows they update, and the serial
// numbers own group messages start with.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "db/Store.h"
#include "store/LocalStoreFixture.h"

namespace outgoing_messages_test {

namespace {

using Json = base::Json;

Json ownChatMessage(const std::string& uuid, const std::string& receiver) {
  return {{"msg", "在吗"},           {"sender", "you"},
          {"receiver", receiver},    {"time", "1781488799001"},
          {"msgType", "normalchat"}, {"messageuuid", uuid},
          {"status", "2"},           {"payload", ""}};
}

Json ownGroupMessage(const std::string& uuid, const std::string& groupId) {
  return {{"msg", "集合"},           {"sender", "you"},         {"receiver", groupId},
          {"time", "1781488799002"}, {"msgType", "groupchat"},  {"messageuuid", uuid},
          {"status", "2"},           {"payload", R"({"k":1})"}, {"groupId", groupId},
          {"teamPosition", "1"}};
}

// The partner's row and the record as the record layer writes them (its find-or-create and
// setters): what the own message's statements must leave in the file.
void storeThroughTheRecordLayer(const Json& message) {
  const auto field = [&message](const char* key) { return store::trimmed(message, key); };
  ASSERT_TRUE(store::saveNow([&](db::Context& context) {
    auto row = store::findOrCreate(
        context, "DSThumbMsgs",
        store::same("sender", field("receiver")) && store::same("msgType", "normalchat"));
    row->set("sender", field("receiver"));
    row->set("senderNickname", "");
    row->set("msgContent", field("msg"));
    row->set("sendTime", store::messageDate(field("time")));
    row->set("senderType", "commonUser");
    row->set("msgType", field("msgType"));
    row->set("senderimg", "");
    row->set("sayHiType", "1");
    row->set("unRead", "0");
    row->set("messageuuid", field("messageuuid"));
    row->set("status", "2");
    row->set("groupId", field("groupId"));
    row->set("receiveTime", store::receiveTimeNow());
    auto record = context.create("DSCommonMsgs");
    record->set("sender", field("sender"));
    record->set("senderNickname", "");
    record->set("msgContent", field("msg"));
    record->set("senTime", store::messageDate(field("time")));
    record->set("receiver", field("receiver"));
    record->set("msgType", field("msgType"));
    record->set("payload", field("payload"));
    record->set("messageuuid", field("messageuuid"));
    record->set("status", field("status"));
    record->set("receiveTime", store::messageReceiveTime());
  }));
}

// Every column of every row of the two tables, with the kind SQLite keeps it as, in the order
// made; the receive times (the clock's) left out.
std::vector<std::string> fileRows() {
  std::vector<std::string> rows;
  sqlite3* raw = nullptr;
  if (sqlite3_open(store::current()->path().c_str(), &raw) != SQLITE_OK) return {"cannot open"};
  for (const char* table : {"DSThumbMsgs", "DSCommonMsgs"}) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      rows.push_back(std::string("cannot read ") + table);
      continue;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row = table;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const std::string name = sqlite3_column_name(statement, column);
        if (name == "_pk" || name == "receiveTime") continue;
        const unsigned char* text = sqlite3_column_text(statement, column);
        row += " " + name + "=" + std::to_string(sqlite3_column_type(statement, column)) + ":" +
               (text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(raw);
  return rows;
}

void removeDatabase() {
  DataStoreManager::tearDownDataBase();
  const auto path = store::databasePath("42");
  ASSERT_TRUE(path);
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(path->string() + suffix, ignored);
}

class OutgoingMessagesTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    base::UserDefaults::standard().setString("MyUserId", "42");
  }

  static db::RecordPtr groupRow(const std::string& groupId) {
    return store::findFirst("DSThumbMsgs", store::same("groupId", groupId) &&
                                               store::same("msgType", "groupchat") &&
                                               store::same("sayHiType", "1"));
  }
  static db::RecordPtr groupRecord(const std::string& uuid) {
    return store::findFirst("DSGroupMsgs", store::same("messageuuid", uuid));
  }
};

// ---- Serial numbers of own group messages ----

TEST_F(OutgoingMessagesTest, OwnGroupMessageTakesTheGroupsHighestSerialNumber) {
  using Store = std::function<void(const Json&)>;
  const Store chat = [](const Json& m) { DataStoreManager::storeMyGroupThumbMessage(m); };
  const Store teamChat = [](const Json& m) {
    DataStoreManager::storeMyGroupThumbMessage(m, false);
  };
  const Store invitation = [](const Json& m) {
    DataStoreManager::storeTeamInviteInGroupMessage(m);
  };
  struct Case {
    const char* name;
    std::vector<Json> storedSerials;  // of records in the group (null: a record without one)
    Store store;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {"highest is 57", {Json(3), Json(57), Json(12)}, chat, 57},
      {"no record", {}, chat, 0},
      {"no record with a serial number", {Json()}, chat, 0},
      {"highest is -1", {Json(-1), Json(-5)}, chat, 10000000},
      {"highest is -1, team chat", {Json(-1)}, teamChat, 10000000},
      {"team invitation keeps -1", {Json(-1)}, invitation, -1},
      {"team invitation, highest 57", {Json(57)}, invitation, 57},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupId = "Group" + std::to_string(++n);
    for (const Json& serial : c.storedSerials) {
      put("DSGroupMsgs", {{"groupId", groupId}, {"serialnumber", serial}});
    }
    // Another group's higher numbers do not count; the group id matches ignoring case.
    put("DSGroupMsgs", {{"groupId", "other"}, {"serialnumber", 999}});

    const std::string uuid = "own-" + std::to_string(n);
    c.store(ownGroupMessage(uuid, "group" + std::to_string(n)));
    base::drainAllLoops();

    const auto record = groupRecord(uuid);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value("serialnumber"), c.expected);
  }
}

// ---- Group rows and records ----

TEST_F(OutgoingMessagesTest, OwnGroupMessageRowHoldsTheOwnIdAndNothingUnread) {
  put("DSThumbMsgs", {{"groupId", "G1"},
                      {"msgType", "groupchat"},
                      {"sayHiType", "1"},
                      {"unRead", "5"},
                      {"sender", "u8"},
                      {"senderNickname", "小明"}});

  DataStoreManager::storeMyGroupThumbMessage(ownGroupMessage("own-1", "g1"));
  EXPECT_NE(groupRecord("own-1"), nullptr);  // committed before it returns: sent right after
  base::drainAllLoops();

  const auto row = groupRow("g1");
  EXPECT_EQ(row->text("sender"), "42");
  EXPECT_EQ(row->text("senderNickname"), "");
  EXPECT_EQ(row->text("unRead"), "0");
  EXPECT_EQ(row->text("status"), "2");
  EXPECT_EQ(row->text("msgContent"), "集合");
  EXPECT_EQ(row->text("messageuuid"), "own-1");
  EXPECT_EQ(row->text("payLoad"), R"({"k":1})");
  EXPECT_EQ(row->value("sendTime"), 1781488799002.0);
  EXPECT_EQ(row->text("receiveTime"), GameCommon::getCurrentTime());
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);

  const auto record = groupRecord("own-1");
  EXPECT_EQ(record->text("sender"), "you");
  EXPECT_EQ(record->text("receiver"), "g1");
  EXPECT_EQ(record->text("status"), "2");
  EXPECT_EQ(record->text("teamPosition"), "1");
  EXPECT_TRUE(record->value("hideStatus").is_null());
  EXPECT_TRUE(record->value("audioType").is_null());
}

TEST_F(OutgoingMessagesTest, TeamChatMessagesLeaveTheConversationListAlone) {
  put("DSThumbMsgs", {{"groupId", "g1"},
                      {"msgType", "groupchat"},
                      {"sayHiType", "1"},
                      {"unRead", "5"},
                      {"messageuuid", "old"}});
  DataStoreManager::storeMyGroupThumbMessage(ownGroupMessage("own-1", "g1"), false);
  SaveReport report;
  DataStoreManager::storeMyGroupMessage(ownGroupMessage("own-2", "g1"), report.recorder(), false);
  base::drainAllLoops();

  EXPECT_TRUE(report.saved);
  EXPECT_NE(groupRecord("own-1"), nullptr);
  EXPECT_NE(groupRecord("own-2"), nullptr);
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);
  EXPECT_EQ(groupRow("g1")->text("unRead"), "5");
  EXPECT_EQ(groupRow("g1")->text("messageuuid"), "old");
}

TEST_F(OutgoingMessagesTest, LocalNoticeLineCountsAsUnread) {
  struct Case {
    const char* name;
    Json storedUnread;  // null: no row
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"no row", nullptr, "1"}, {"row with 3", "3", "4"}, {"row with empty count", "", "1"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupId = "g" + std::to_string(++n);
    if (!c.storedUnread.is_null()) {
      put("DSThumbMsgs", {{"groupId", groupId},
                          {"msgType", "groupchat"},
                          {"sayHiType", "1"},
                          {"unRead", c.storedUnread}});
    }
    Json notice = ownGroupMessage("notice-" + groupId, groupId);
    notice["status"] = "1";
    SaveReport report;
    DataStoreManager::storeMyGroupMessage(notice, report.recorder());
    base::drainAllLoops();

    EXPECT_TRUE(report.saved);
    EXPECT_EQ(report.thread, std::this_thread::get_id());
    const auto row = groupRow(groupId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text("unRead"), c.expected);
    EXPECT_EQ(row->text("sender"), "you");
    EXPECT_EQ(row->text("status"), "1");
    const auto record = groupRecord("notice-" + groupId);
    EXPECT_EQ(record->text("sender"), "you");
    EXPECT_TRUE(record->value("serialnumber").is_null());
    EXPECT_TRUE(record->value("teamPosition").is_null());
  }
}

TEST_F(OutgoingMessagesTest, TeamInvitationWithoutIdOrStatus) {
  const Json invitation = {{"sender", "you"},  {"msgType", "groupchat"},
                           {"msg", "来组队"},  {"payload", R"({"type":"teamInvite"})"},
                           {"sayHiType", "1"}, {"time", "1781488799003"},
                           {"groupId", "g1"},  {"receiver", "g1"}};
  DataStoreManager::storeTeamInviteInGroupMessage(invitation);
  base::drainAllLoops();

  const auto row = groupRow("g1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text("messageuuid"), "");
  EXPECT_EQ(row->text("status"), "2");
  EXPECT_EQ(row->text("sender"), "42");
  const auto records = all("DSGroupMsgs");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front()->value("messageuuid"), "");
  EXPECT_EQ(records.front()->value("status"), "");
  EXPECT_EQ(records.front()->value("hideStatus"), false);
}

// ---- One-to-one rows and records ----

TEST_F(OutgoingMessagesTest, OwnMessageResetsTheRowAndMovesItToTheMainList) {
  put("DSThumbMsgs", {{"sender", "U7"},
                      {"msgType", "normalchat"},
                      {"sayHiType", "2"},
                      {"unRead", "5"},
                      {"status", "1"}});
  Json message = ownChatMessage(" own-1\n", " u7 ");
  message["msg"] = "  在吗\n";

  DataStoreManager::storeMyMessage(message);  // saved before it returns

  const auto row = rowOf("u7");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text("sender"), "u7");
  EXPECT_EQ(row->text("unRead"), "0");
  EXPECT_EQ(row->text("sayHiType"), "1");
  EXPECT_EQ(row->text("status"), "2");
  EXPECT_EQ(row->text("msgContent"), "在吗");
  EXPECT_EQ(row->text("messageuuid"), "own-1");
  EXPECT_EQ(row->value("sendTime"), 1781488799001.0);
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);

  const auto records = all("DSCommonMsgs");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front()->text("sender"), "you");
  EXPECT_EQ(records.front()->text("receiver"), "u7");
  EXPECT_EQ(records.front()->text("msgContent"), "在吗");
  EXPECT_EQ(records.front()->text("messageuuid"), "own-1");
  EXPECT_EQ(records.front()->text("status"), "2");
  EXPECT_TRUE(records.front()->value("audioType").is_null());
}

TEST_F(OutgoingMessagesTest, OwnMessageWritesTheRowsTheRecordLayerWrites) {
  const Json greeting = {{"sender", "U7"},         {"msgType", "normalchat"}, {"sayHiType", "2"},
                         {"unRead", "5"},          {"status", "1"},           {"payLoad", "{}"},
                         {"senderNickname", "阿七"}, {"senderimg", "a.png"},   {"groupId", "g"}};
  const Json otherKind = {{"sender", "u7"}, {"msgType", "sayHi"}, {"unRead", "2"}};
  struct Case {
    const char* name;
    std::vector<Json> stored;  // rows there before
    Json message;
  };
  Json padded = ownChatMessage(" own-1\n", " u7 ");
  padded["msg"] = "  在吗\n";
  Json cardKind = ownChatMessage("own-2", "u7");
  cardKind["msgType"] = "card";
  cardKind["status"] = "1";
  cardKind["groupId"] = "G1";
  const std::vector<Case> cases = {
      {"no row", {}, ownChatMessage("own-1", "u7")},
      {"a greeting's row, other letters", {greeting}, padded},
      {"two rows: the first made", {greeting, Json{{"sender", "u7"}, {"msgType", "normalchat"}}},
       ownChatMessage("own-1", "u7")},
      {"a row of another kind only", {otherKind}, ownChatMessage("own-1", "u7")},
      {"the row changes kind", {greeting}, cardKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected;
    for (const bool recordLayer : {true, false}) {
      removeDatabase();
      DataStoreManager::setDefaultDataBase("42", "LocalStore");
      for (const Json& row : c.stored) put("DSThumbMsgs", row);
      if (recordLayer) {
        storeThroughTheRecordLayer(c.message);
        expected = fileRows();
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.back().rfind("DSCommonMsgs messageuuid=", 0), 0u) << expected.back();
      } else {
        DataStoreManager::storeMyMessage(c.message);
      }
    }
    EXPECT_EQ(fileRows(), expected);
    // What the screens read of the row, through the record layer, after the commit.
    const auto row = store::findFirst(
        "DSThumbMsgs", store::withMessageId(store::trimmed(c.message, "messageuuid")));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text("sender"), "u7");
    EXPECT_EQ(row->text("unRead"), "0");
  }
  removeDatabase();
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
}

TEST_F(OutgoingMessagesTest, SharedCardKeepsTheUnreadCountAndTheTextAsPassed) {
  struct Case {
    const char* name;
    Json storedUnread;  // null: no row
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"row with 5", "5", "5"}, {"empty count", "", "0"}, {"no row", nullptr, "0"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string partner = "friend" + std::to_string(++n);
    if (!c.storedUnread.is_null()) {
      put("DSThumbMsgs", {{"sender", partner},
                          {"msgType", "normalchat"},
                          {"sayHiType", "2"},
                          {"unRead", c.storedUnread}});
    }
    Json share = ownChatMessage("share-" + partner, partner);
    share["msg"] = "  分享\n";
    share["status"] = "10";
    DataStoreManager::storeMyPayloadmsg(share);
    // Committed when it returns: the card is handed to the connection right after.
    EXPECT_EQ(store::count("DSCommonMsgs", store::same("receiver", partner)), 1);

    const auto row = rowOf(partner);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text("unRead"), c.expected);
    EXPECT_EQ(row->text("sayHiType"), "1");
    EXPECT_EQ(row->text("status"), "2");
    EXPECT_EQ(row->text("msgContent"), "  分享\n");
    const auto record = store::findFirst("DSCommonMsgs", store::same("receiver", partner));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text("msgContent"), "  分享\n");
    EXPECT_EQ(record->text("status"), "2");  // whatever the caller put in
  }
}

TEST_F(OutgoingMessagesTest, GroupNoticeLinesAreStoredWithoutTouchingTheList) {
  Json line = ownChatMessage("notice-1", " u7");
  line["status"] = "4";
  DataStoreManager::storeMyMessage2(line);
  DataStoreManager::storeMyMessage2(line);

  EXPECT_TRUE(all("DSThumbMsgs").empty());
  // Own records are not matched by id: the same dictionary stored twice gives two records.
  const auto records = all("DSCommonMsgs");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.front()->text("receiver"), "u7");
  EXPECT_EQ(records.front()->text("status"), "4");
}

}  // namespace

}  // namespace outgoing_messages_test
