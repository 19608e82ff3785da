// The statements the store runs on the conversation rows, each with the planner's plan for it:
// every index of the table serves at least one of them (an index nothing uses only slows every
// write of a row), and none walks the whole table to find a row.

#include <algorithm>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "LocalStoreFixture.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Store.h"

namespace conversation_row_plans_test {

namespace {

using base::Json;

// The SQL texts the connections prepare meanwhile, each once.
class PreparedStatements {
 public:
  PreparedStatements() {
    // Installing an observer returns the one it replaces, which is kept so that the destructor can
    // put it back. The callback captures this, so the object must stay where it is; that is why
    // copying is deleted below.
    previous_ = db::Connection::observePrepares([this](const std::string& sql) {
      // The lock lets a statement be prepared on one thread while texts() copies the set on
      // another.
      std::lock_guard lock(mutex_);
      texts_.insert(sql);
    });
  }
  ~PreparedStatements() { db::Connection::observePrepares(std::move(previous_)); }
  PreparedStatements(const PreparedStatements&) = delete;
  PreparedStatements& operator=(const PreparedStatements&) = delete;

  // Returns a copy, so a caller can loop over it while its own statements are being recorded into
  // the set.
  std::set<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  db::Connection::PrepareObserver previous_;
  mutable std::mutex mutex_;
  std::set<std::string> texts_;
};

// Every line of the plan of the statement, joined with "; ", its values unbound (the plan of an
// equality does not depend on the value).
std::string planOf(db::Connection& connection, const std::string& sql) {
  std::string error;
  std::lock_guard lock(connection.mutex());
  // EXPLAIN QUERY PLAN describes the statement without running it, so an UPDATE or DELETE can be
  // examined here without changing a row.
  db::Statement statement = connection.prepare("EXPLAIN QUERY PLAN " + sql, &error);
  // The error takes the place of the plan and so appears in the printed listing beside its
  // statement.
  if (!statement) return "error: " + error;
  std::string plan;
  while (statement.step() == db::Statement::Step::Row) {
    if (!plan.empty()) plan += "; ";
    // Column 3 of each plan row is SQLite's readable detail, such as "SEARCH ... USING INDEX name
    // (column=?)".
    plan += statement.columnText(3);
  }
  return plan;
}

std::vector<std::string> indexesOf(db::Connection& connection, const std::string& table) {
  std::string error;
  std::lock_guard lock(connection.mutex());
  // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY constraints have a null sql column.
  // The last condition leaves them out, because they cannot be dropped even if no statement uses
  // them.
  db::Statement statement = connection.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table +
          "' AND sql IS NOT NULL",
      &error);
  std::vector<std::string> names;
  while (statement && statement.step() == db::Statement::Step::Row)
    names.push_back(statement.columnText(0));
  return names;
}

// The caller picks sayHiType so that the test has a row for each value it later lists: "1" with
// qAllThumbMessagesWithType and "2" with qSayHiMsg.
Json incoming(const std::string& msgId, const std::string& sender, const std::string& sayHiType) {
  return {{"msgId", msgId},          {"sender", sender},        {"msg", "你好"},
          {"msgType", "normalchat"}, {"time", "1781488700123"}, {"payload", ""},
          {"sayHiType", sayHiType}};
}

Json incomingGroup(const std::string& msgId, const std::string& groupId) {
  return {{"msgId", msgId},         {"sender", "u8"},          {"msg", "开黑吗"},
          {"msgType", "groupchat"}, {"time", "1781488700456"}, {"groupId", groupId},
          {"serialnumber", "123"},  {"teamPosition", "2"}};
}

// The caller chooses the message's uuid, because the later status changes address the message by
// it.
Json own(const std::string& uuid, const std::string& receiver, const std::string& msgType) {
  return {{"msg", "在吗"},        {"sender", "you"},         {"receiver", receiver},
          {"time", "1781488799001"}, {"msgType", msgType}, {"messageuuid", uuid},
          {"status", "2"},           {"payload", ""}};
}

// The group's id goes into both receiver and groupId.
Json ownGroup(const std::string& uuid, const std::string& groupId) {
  return {{"msg", "集合"},           {"sender", "you"},        {"receiver", groupId},
          {"time", "1781488799002"}, {"msgType", "groupchat"}, {"messageuuid", uuid},
          {"status", "2"},           {"payload", ""},          {"groupId", groupId},
          {"teamPosition", "1"}};
}

// The payload is JSON text inside the notice, not a nested object, hence the dump().
Json groupNotice(const std::string& msgId) {
  const Json payload = {{"applicationId", "app-" + msgId}, {"groupId", "g1"}, {"groupName", "公会"},
                        {"userid", "u9"}, {"nickname", "申请人"}, {"msg", "带我一个"}};
  return {{"msgId", msgId}, {"msgType", "joinGroupApplication"}, {"sender", "sys" + msgId},
          {"msg", "内容"}, {"payload", payload.dump()}, {"time", "1781488800100"},
          {"msgTitle", "申请加入群"}};
}

class ConversationRowPlansTest : public LocalStoreTest {};

TEST_F(ConversationRowPlansTest, EveryIndexServesAStatementAndNoneWalksTheRows) {
  // Has to exist before the first store call, since it records statements at the moment they are
  // prepared.
  PreparedStatements prepared;
  // What a user's day does to the rows: messages in and out, receipts, notices, the lists read,
  // counts cleared, conversations deleted.
  DataStoreManager::storeNewNormalChatMsgs(incoming("in-1", "u1", "1"), nullptr);
  DataStoreManager::storeNewNormalChatMsgs(incoming("in-2", "u2", "2"), nullptr);
  DataStoreManager::storeNewGroupMsgs(incomingGroup("gin-1", "g1"), nullptr);
  DataStoreManager::storeMyMessage(own("out-1", "u1", "normalchat"));
  DataStoreManager::storeMyPayloadmsg(own("out-2", "u3", "payloadchat"));
  DataStoreManager::storeMyGroupMessage(ownGroup("gout-1", "g1"), nullptr);
  DataStoreManager::saveDSGroupApplyMsg(groupNotice("n-1"), nullptr);
  // The receipts use the ids stored just above, so these searches by message id have rows to look
  // for. Moving them before the stores would leave them nothing to update.
  DataStoreManager::refreshMessageStatusWithId("out-1", "3");
  DataStoreManager::refreshMessageStatusWithIdSentTo("out-1", "u1", "4");
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusAndIdWithId("gout-1", "3", "srv-1");
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId("out-2", "3");
  DataStoreManager::refreshGroupMessageStatusWithId("gout-1", "3");
  DataStoreManager::qAllThumbMessagesWithType("1");
  DataStoreManager::qSayHiMsg("2");
  DataStoreManager::getDSTeamNotificationMsgCount("g1", "1");
  DataStoreManager::updateDSTeamNotificationMsgCount("g1", "1");
  DataStoreManager::blankMsgUnreadCountForUser("u1", nullptr);
  DataStoreManager::blankMsgUnreadCountFormsgType("groupApplicationState");
  DataStoreManager::clearUnReadMsg("u2");
  DataStoreManager::cleanUnReadCountWithType(1);
  DataStoreManager::deleteMsgsWithSender("u3", "normalchat", nullptr);
  // Work still queued has not prepared its statements yet, so the texts are complete only after
  // this.
  base::drainAllLoops();

  // A separate connection to the same file sees the same tables and indexes, which is what the
  // planner works from.
  auto connection = db::Connection::open(store::current()->path(), nullptr);
  ASSERT_NE(connection, nullptr);
  std::set<std::string> used;
  std::string listing;
  for (const std::string& sql : prepared.texts()) {
    // Statements on other tables are skipped, and so are those without a WHERE, such as a plain
    // insert, because they do not search for particular rows.
    if (sql.find("\"DSThumbMsgs\"") == std::string::npos || sql.find("WHERE") == std::string::npos)
      continue;
    const std::string plan = planOf(*connection, sql);
    listing += sql + "\n    " + plan + "\n";
    for (const std::string& index : indexesOf(*connection, "DSThumbMsgs")) {
      // The space after the name keeps an index from being credited when its name is just the
      // start of a longer one. It also means that an index used for a search counts, as "name
      // (column=?)" follows it with a space, while one that merely gives the order of a scan ends
      // the step and does not.
      if (plan.find(index + " ") != std::string::npos) used.insert(index);
    }
    // A search by an index reads "SEARCH"; a walk of the whole table "SCAN" with no index.
    for (size_t at = 0; at < plan.size();) {
      // For the last step find returns npos, which min turns into the plan's length. With "A; BC"
      // the steps are 0 to 1 and 3 to 5; then at becomes 7, past the length of 5, and the loop
      // ends.
      const size_t end = std::min(plan.find("; ", at), plan.size());
      const std::string step = plan.substr(at, end - at);
      // rfind with position 0 tests whether the step starts with the text. A scan that goes
      // through an index passes, since its step contains "INDEX".
      EXPECT_FALSE(step.rfind("SCAN DSThumbMsgs", 0) == 0 && step.find("INDEX") == std::string::npos)
          << sql << "\n    " << plan;
      at = end + 2;
    }
  }
  std::cout << listing;
  // Puts the same listing in the test's XML report, where it can be read without the console
  // output.
  RecordProperty("plans", listing);
  // If nothing was recorded, the loop above would have checked nothing and passed silently.
  ASSERT_FALSE(listing.empty());
  // Runs after the loop, because an index may be used by just one statement and used must hold the
  // result for all of them.
  for (const std::string& index : indexesOf(*connection, "DSThumbMsgs"))
    EXPECT_TRUE(used.count(index)) << index << " serves none of:\n" << listing;
}

}  // namespace

}  // namespace conversation_row_plans_test
