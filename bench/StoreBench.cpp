// The message store against raw SQLite doing the same work in the same run: storing incoming
// one-to-one messages with their conversation rows, a history page out of a million messages,
// and the conversation list of 2,000 conversations.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIncomingMessages = 100000;
constexpr int kPartners = 1000;
constexpr int kHistoryMessages = 1000000;
constexpr int kConversations = 2000;
constexpr int64_t kBaseMs = 1781488800000;

// A private home folder for the run, removed at exit.
class BenchHome {
 public:
  static const fs::path& path() {
    static BenchHome home;
    return home.path_;
  }

 private:
  BenchHome() {
    std::string pattern = (fs::temp_directory_path() / "zorvi-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    setenv("ZORVI_HOME", path_.c_str(), 1);
  }
  ~BenchHome() {
    DataStoreManager::tearDownDataBase();
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path path_;
};

// ---- Raw SQLite: the same tables, plain columns, case-blind indexes ----

class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    exec("CREATE TABLE IF NOT EXISTS msgs (messageuuid TEXT, sender TEXT, receiver TEXT, "
         "msgContent TEXT, msgType TEXT, payload TEXT, senTime REAL, receiveTime TEXT, "
         "status TEXT, audioType TEXT);"
         "CREATE INDEX IF NOT EXISTS msgs_id ON msgs (messageuuid COLLATE NOCASE);"
         "CREATE INDEX IF NOT EXISTS msgs_sender ON msgs (sender COLLATE NOCASE);"
         "CREATE INDEX IF NOT EXISTS msgs_receiver ON msgs (receiver COLLATE NOCASE);"
         "CREATE TABLE IF NOT EXISTS rows (sender TEXT, senderNickname TEXT, senderimg TEXT, "
         "senderType TEXT, msgType TEXT, msgContent TEXT, payLoad TEXT, sendTime REAL, "
         "receiveTime TEXT, unRead TEXT, messageuuid TEXT, status TEXT, sayHiType TEXT, "
         "groupId TEXT);"
         "CREATE INDEX IF NOT EXISTS rows_key ON rows (sender COLLATE NOCASE, "
         "msgType COLLATE NOCASE);"
         "CREATE INDEX IF NOT EXISTS rows_list ON rows (sayHiType COLLATE NOCASE);");
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    return statement;
  }

 private:
  sqlite3* db_ = nullptr;
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int index) {
  const auto* text = sqlite3_column_text(statement, index);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

base::Json incomingMessage(int i) {
  return {{"msgId", fmt::format("in-{}", i)}, {"sender", fmt::format("u{}", i % kPartners)},
          {"msg", fmt::format("message {}", i)}, {"msgType", "normalchat"},
          {"time", std::to_string(kBaseMs + i)}, {"sayHiType", "1"}};
}

// ---- Storing incoming one-to-one messages ----

void BM_IncomingMessages_Store(benchmark::State& state) {
  BenchHome::path();
  int run = 0;
  for (auto _ : state) {
    DataStoreManager::setDefaultDataBase(fmt::format("incoming-{}", run++), "LocalStore");
    for (int i = 0; i < kIncomingMessages; ++i)
      DataStoreManager::storeNewNormalChatMsgs(incomingMessage(i), nullptr);
    state.PauseTiming();
    DataStoreManager::tearDownDataBase();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kIncomingMessages);
}
BENCHMARK(BM_IncomingMessages_Store)->Unit(benchmark::kMillisecond)->Iterations(1);

// Argument 0: every message in one transaction. Argument 1: a transaction per message, as the
// store's synchronous save of each incoming message has it (the receipt waits for the file).
void BM_IncomingMessages_RawSqlite(benchmark::State& state) {
  const fs::path home = BenchHome::path();
  const bool transactionEach = state.range(0) == 1;
  int run = 0;
  for (auto _ : state) {
    RawDb db(home / fmt::format("raw-incoming-{}.sqlite", run++));
    sqlite3_stmt* exists = db.prepare("SELECT 1 FROM msgs WHERE messageuuid = ? COLLATE NOCASE");
    sqlite3_stmt* findRow = db.prepare(
        "SELECT rowid, unRead FROM rows WHERE sender = ? COLLATE NOCASE AND "
        "msgType = ? COLLATE NOCASE LIMIT 1");
    sqlite3_stmt* updateRow = db.prepare(
        "UPDATE rows SET sender=?1, senderNickname='', msgContent=?2, sendTime=?3, "
        "senderType='commonUser', unRead=?4, msgType=?5, messageuuid=?6, status='1', "
        "sayHiType=?7, senderimg='', receiveTime=?8, payLoad=?9 WHERE rowid=?10");
    sqlite3_stmt* insertRow = db.prepare(
        "INSERT INTO rows (sender, senderNickname, msgContent, sendTime, senderType, unRead, "
        "msgType, messageuuid, status, sayHiType, senderimg, receiveTime, payLoad) "
        "VALUES (?1, '', ?2, ?3, 'commonUser', ?4, ?5, ?6, '1', ?7, '', ?8, ?9)");
    sqlite3_stmt* insertMessage = db.prepare(
        "INSERT INTO msgs (sender, msgContent, senTime, msgType, payload, messageuuid, status, "
        "audioType, receiveTime) VALUES (?, ?, ?, ?, ?, ?, '1', '1', ?)");
    auto storeOne = [&](int i) {
      const base::Json message = incomingMessage(i);
      const std::string msgId = store::text(message, "msgId");
      const std::string sender = store::trimmed(message, "sender");
      const std::string msg = store::text(message, "msg");
      const std::string msgType = store::text(message, "msgType");
      const std::string payload = store::text(message, "payload");
      const std::string sayHi = store::text(message, "sayHiType");
      const double sendTime = store::messageDate(store::text(message, "time"));
      const std::string now = store::receiveTimeNow();

      bindText(exists, 1, msgId);
      const bool repeat = sqlite3_step(exists) == SQLITE_ROW;
      sqlite3_reset(exists);
      if (repeat) return;

      bindText(findRow, 1, sender);
      bindText(findRow, 2, msgType);
      sqlite3_stmt* writeRow = insertRow;
      int64_t unread = 0;
      if (sqlite3_step(findRow) == SQLITE_ROW) {
        writeRow = updateRow;
        sqlite3_bind_int64(updateRow, 10, sqlite3_column_int64(findRow, 0));
        unread = std::atoll(columnText(findRow, 1).c_str());
      }
      sqlite3_reset(findRow);
      bindText(writeRow, 1, sender);
      bindText(writeRow, 2, msg);
      sqlite3_bind_double(writeRow, 3, sendTime);
      bindText(writeRow, 4, std::to_string(unread + 1));
      bindText(writeRow, 5, msgType);
      bindText(writeRow, 6, msgId);
      bindText(writeRow, 7, sayHi);
      bindText(writeRow, 8, now);
      bindText(writeRow, 9, payload);
      sqlite3_step(writeRow);
      sqlite3_reset(writeRow);

      bindText(insertMessage, 1, sender);
      bindText(insertMessage, 2, msg);
      sqlite3_bind_double(insertMessage, 3, sendTime);
      bindText(insertMessage, 4, msgType);
      bindText(insertMessage, 5, payload);
      bindText(insertMessage, 6, msgId);
      bindText(insertMessage, 7, now);
      sqlite3_step(insertMessage);
      sqlite3_reset(insertMessage);
    };
    if (!transactionEach) db.exec("BEGIN");
    for (int i = 0; i < kIncomingMessages; ++i) {
      if (transactionEach) db.exec("BEGIN");
      storeOne(i);
      if (transactionEach) db.exec("COMMIT");
    }
    if (!transactionEach) db.exec("COMMIT");
    for (auto* statement : {exists, findRow, updateRow, insertRow, insertMessage})
      sqlite3_finalize(statement);
  }
  state.SetItemsProcessed(state.iterations() * kIncomingMessages);
}
BENCHMARK(BM_IncomingMessages_RawSqlite)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- Fixtures built once per run ----

// One million one-to-one messages with 1,000 partners (1,000 each, every other one own), in the
// user "history"'s database.
void openHistoryStore() {
  static bool built = false;
  BenchHome::path();
  DataStoreManager::setDefaultDataBase("history", "LocalStore");
  if (built) return;
  constexpr int kBatch = 50000;
  for (int start = 0; start < kHistoryMessages; start += kBatch) {
    store::saveNow([start](db::Context& context) {
      for (int i = start; i < start + kBatch; ++i) {
        auto record = context.create("DSCommonMsgs");
        const std::string partner = fmt::format("u{}", i % kPartners);
        record->set("sender", i % 2 ? partner : std::string("you"));
        if (i % 2 == 0) record->set("receiver", partner);
        record->set("messageuuid", fmt::format("h-{}", i));
        record->set("msgContent", fmt::format("message {}", i));
        record->set("msgType", "normalchat");
        record->set("senTime", double(kBaseMs + i));
        record->set("receiveTime", std::to_string(kBaseMs + i));
        record->set("status", "1");
        record->set("payload", "");
      }
    });
  }
  built = true;
}

// 2,000 conversation rows, nine in ten in the main list, in the user "conversations"'s database.
void openConversationStore() {
  static bool built = false;
  BenchHome::path();
  DataStoreManager::setDefaultDataBase("conversations", "LocalStore");
  if (built) return;
  store::saveNow([](db::Context& context) {
    for (int i = 0; i < kConversations; ++i) {
      auto row = context.create("DSThumbMsgs");
      row->set("sender", fmt::format("c{}", i));
      row->set("senderType", "commonUser");
      row->set("msgType", "normalchat");
      row->set("msgContent", fmt::format("last line {}", i));
      row->set("sendTime", double(kBaseMs + i));
      row->set("receiveTime", std::to_string(kBaseMs + (i * 7919) % kConversations));
      row->set("unRead", std::to_string(i % 5));
      row->set("messageuuid", fmt::format("r-{}", i));
      row->set("status", "1");
      row->set("sayHiType", i % 10 ? "1" : "2");
      row->set("payLoad", "");
    }
  });
  built = true;
}

// The same fixtures for raw SQLite, each in a file of its own; kept open for the run.
RawDb& rawHistory() {
  static RawDb* db = [] {
    auto* raw = new RawDb(BenchHome::path() / "raw-history.sqlite");
    sqlite3_stmt* message = raw->prepare(
        "INSERT INTO msgs (sender, receiver, messageuuid, msgContent, msgType, senTime, "
        "receiveTime, status, payload) VALUES (?, ?, ?, ?, 'normalchat', ?, ?, '1', '')");
    raw->exec("BEGIN");
    for (int i = 0; i < kHistoryMessages; ++i) {
      const std::string partner = fmt::format("u{}", i % kPartners);
      bindText(message, 1, i % 2 ? partner : std::string("you"));
      if (i % 2 == 0) bindText(message, 2, partner);
      else sqlite3_bind_null(message, 2);
      bindText(message, 3, fmt::format("h-{}", i));
      bindText(message, 4, fmt::format("message {}", i));
      sqlite3_bind_double(message, 5, double(kBaseMs + i));
      bindText(message, 6, std::to_string(kBaseMs + i));
      sqlite3_step(message);
      sqlite3_reset(message);
    }
    sqlite3_finalize(message);
    raw->exec("COMMIT");
    return raw;
  }();
  return *db;
}

RawDb& rawConversations() {
  static RawDb* db = [] {
    auto* raw = new RawDb(BenchHome::path() / "raw-conversations.sqlite");
    raw->exec("BEGIN");
    sqlite3_stmt* row = raw->prepare(
        "INSERT INTO rows (sender, senderType, msgType, msgContent, sendTime, receiveTime, "
        "unRead, messageuuid, status, sayHiType, payLoad) "
        "VALUES (?, 'commonUser', 'normalchat', ?, ?, ?, ?, ?, '1', ?, '')");
    for (int i = 0; i < kConversations; ++i) {
      bindText(row, 1, fmt::format("c{}", i));
      bindText(row, 2, fmt::format("last line {}", i));
      sqlite3_bind_double(row, 3, double(kBaseMs + i));
      bindText(row, 4, std::to_string(kBaseMs + (i * 7919) % kConversations));
      bindText(row, 5, std::to_string(i % 5));
      bindText(row, 6, fmt::format("r-{}", i));
      bindText(row, 7, i % 10 ? "1" : "2");
      sqlite3_step(row);
      sqlite3_reset(row);
    }
    sqlite3_finalize(row);
    raw->exec("COMMIT");
    return raw;
  }();
  return *db;
}

// ---- A history page out of a million messages ----

void BM_HistoryPage_Store(benchmark::State& state) {
  openHistoryStore();
  const int64_t offset = state.range(0);
  int partner = 0;
  for (auto _ : state) {
    auto page = DataStoreManager::qureyCommonMessagesWithUserID(
        fmt::format("U{}", partner++ % kPartners), offset, 15);
    if (page.size() != 15) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HistoryPage_Store)->Arg(0)->Arg(900)->Unit(benchmark::kMicrosecond);

void BM_HistoryPage_RawSqlite(benchmark::State& state) {
  RawDb& db = rawHistory();
  sqlite3_stmt* page = db.prepare(
      "SELECT sender, msgContent, senTime, msgType, audioType, payload, messageuuid, status "
      "FROM msgs WHERE sender = ?1 COLLATE NOCASE OR receiver = ?1 COLLATE NOCASE "
      "ORDER BY receiveTime DESC LIMIT 15 OFFSET ?2");
  const int64_t offset = state.range(0);
  int partner = 0;
  for (auto _ : state) {
    bindText(page, 1, fmt::format("U{}", partner++ % kPartners));
    sqlite3_bind_int64(page, 2, offset);
    std::vector<std::vector<std::string>> messages;
    while (sqlite3_step(page) == SQLITE_ROW) {
      std::vector<std::string> message;
      for (int column = 0; column < 8; ++column) message.push_back(columnText(page, column));
      messages.push_back(std::move(message));
    }
    sqlite3_reset(page);
    if (messages.size() != 15) state.SkipWithError("short page");
    benchmark::DoNotOptimize(messages);
  }
  sqlite3_finalize(page);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HistoryPage_RawSqlite)->Arg(0)->Arg(900)->Unit(benchmark::kMicrosecond);

// ---- The conversation list of 2,000 conversations ----

void BM_ConversationList_Store(benchmark::State& state) {
  openConversationStore();
  for (auto _ : state) {
    auto list = DataStoreManager::qAllThumbMessagesWithType("1");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConversationList_Store)->Unit(benchmark::kMicrosecond);

void BM_ConversationList_RawSqlite(benchmark::State& state) {
  RawDb& db = rawConversations();
  sqlite3_stmt* list = db.prepare(
      "SELECT sender, senderNickname, msgContent, groupId, senderType, sendTime, unRead, "
      "msgType, messageuuid, status, sayHiType, receiveTime, payLoad FROM rows "
      "WHERE sayHiType = ? COLLATE NOCASE ORDER BY receiveTime DESC");
  for (auto _ : state) {
    bindText(list, 1, "1");
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(list) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int column = 0; column < 13; ++column) row.push_back(columnText(list, column));
      rows.push_back(std::move(row));
    }
    sqlite3_reset(list);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(list);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConversationList_RawSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
