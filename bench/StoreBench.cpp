// The message store against raw SQLite doing the same work in the same run: storing incoming
// one-to-one messages with their conversation rows, a history page out of a million messages,
// and the conversation list of 2,000 conversations.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "base/Json.h"
#include "base/Queue.h"
#include "db/Context.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace store_bench {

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
         "CREATE INDEX IF NOT EXISTS msgs_sender ON msgs (sender COLLATE NOCASE, "
         "receiveTime DESC);"
         "CREATE INDEX IF NOT EXISTS msgs_receiver ON msgs (receiver COLLATE NOCASE, "
         "receiveTime DESC);"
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
//
// Each pair stores the same messages through the project and through raw SQLite in the same
// repetition, each into an empty database of its own made for that repetition, both with the
// level the project commits received messages at (synchronous=FULL: a message is acknowledged
// only once its commit is on the disk). The time shown is the project's; "raw_ms" is raw SQLite's
// and "ratio" the project's rate over raw SQLite's (1.0: as fast as raw SQLite).

// Raw SQLite storing incoming messages as the store does: the repeat check, the conversation row
// found by (sender, msgType) and written, the message record.
class RawIncoming {
 public:
  explicit RawIncoming(const fs::path& file) : db_(file) {
    db_.exec("PRAGMA synchronous=FULL");
    exists_ = db_.prepare("SELECT 1 FROM msgs WHERE messageuuid = ? COLLATE NOCASE");
    findRow_ = db_.prepare(
        "SELECT rowid, unRead FROM rows WHERE sender = ? COLLATE NOCASE AND "
        "msgType = ? COLLATE NOCASE LIMIT 1");
    updateRow_ = db_.prepare(
        "UPDATE rows SET sender=?1, senderNickname='', msgContent=?2, sendTime=?3, "
        "senderType='commonUser', unRead=?4, msgType=?5, messageuuid=?6, status='1', "
        "sayHiType=?7, senderimg='', receiveTime=?8, payLoad=?9 WHERE rowid=?10");
    insertRow_ = db_.prepare(
        "INSERT INTO rows (sender, senderNickname, msgContent, sendTime, senderType, unRead, "
        "msgType, messageuuid, status, sayHiType, senderimg, receiveTime, payLoad) "
        "VALUES (?1, '', ?2, ?3, 'commonUser', ?4, ?5, ?6, '1', ?7, '', ?8, ?9)");
    insertMessage_ = db_.prepare(
        "INSERT INTO msgs (sender, msgContent, senTime, msgType, payload, messageuuid, status, "
        "audioType, receiveTime) VALUES (?, ?, ?, ?, ?, ?, '1', '1', ?)");
  }
  ~RawIncoming() {
    for (auto* statement : {exists_, findRow_, updateRow_, insertRow_, insertMessage_})
      sqlite3_finalize(statement);
  }
  RawIncoming(const RawIncoming&) = delete;
  RawIncoming& operator=(const RawIncoming&) = delete;

  // Messages first..last-1, `perTransaction` of them in each transaction.
  void store(int first, int last, int perTransaction) {
    for (int start = first; start < last; start += perTransaction) {
      db_.exec("BEGIN");
      for (int i = start; i < std::min(last, start + perTransaction); ++i) storeOne(i);
      db_.exec("COMMIT");
    }
  }

  // How many messages the file holds (to check that the work was done).
  int64_t messageCount() {
    sqlite3_stmt* count = db_.prepare("SELECT count(*) FROM msgs");
    const int64_t result = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_finalize(count);
    return result;
  }

 private:
  void storeOne(int i) {
    const base::Json message = incomingMessage(i);
    const std::string msgId = store::text(message, "msgId");
    const std::string sender = store::trimmed(message, "sender");
    const std::string msg = store::text(message, "msg");
    const std::string msgType = store::text(message, "msgType");
    const std::string payload = store::text(message, "payload");
    const std::string sayHi = store::text(message, "sayHiType");
    const double sendTime = store::messageDate(store::text(message, "time"));
    const std::string now = store::receiveTimeNow();

    bindText(exists_, 1, msgId);
    const bool repeat = sqlite3_step(exists_) == SQLITE_ROW;
    sqlite3_reset(exists_);
    if (repeat) return;

    bindText(findRow_, 1, sender);
    bindText(findRow_, 2, msgType);
    sqlite3_stmt* writeRow = insertRow_;
    int64_t unread = 0;
    if (sqlite3_step(findRow_) == SQLITE_ROW) {
      writeRow = updateRow_;
      sqlite3_bind_int64(updateRow_, 10, sqlite3_column_int64(findRow_, 0));
      unread = std::atoll(columnText(findRow_, 1).c_str());
    }
    sqlite3_reset(findRow_);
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

    bindText(insertMessage_, 1, sender);
    bindText(insertMessage_, 2, msg);
    sqlite3_bind_double(insertMessage_, 3, sendTime);
    bindText(insertMessage_, 4, msgType);
    bindText(insertMessage_, 5, payload);
    bindText(insertMessage_, 6, msgId);
    bindText(insertMessage_, 7, now);
    sqlite3_step(insertMessage_);
    sqlite3_reset(insertMessage_);
  }

  RawDb db_;
  sqlite3_stmt* exists_ = nullptr;
  sqlite3_stmt* findRow_ = nullptr;
  sqlite3_stmt* updateRow_ = nullptr;
  sqlite3_stmt* insertRow_ = nullptr;
  sqlite3_stmt* insertMessage_ = nullptr;
};

// A folder for one repetition of a pair, empty when made and removed with everything in it when
// done. The project's home folder points into it meanwhile.
class RepetitionFolder {
 public:
  // `inMemory`: on the memory-backed file system when the machine has one, where a sync costs
  // nothing; otherwise beside the benchmark's home on the disk.
  explicit RepetitionFolder(bool inMemory) {
    static int repetitions = 0;
    const fs::path memory = "/dev/shm";
    std::error_code error;
    const fs::path parent =
        inMemory && fs::is_directory(memory, error) ? memory : BenchHome::path();
    path_ = parent / fmt::format("zorvi-bench-incoming-{}-{}", getpid(), ++repetitions);
    fs::remove_all(path_, error);
    fs::create_directories(path_);
    setenv("ZORVI_HOME", (path_ / "home").c_str(), 1);
  }
  ~RepetitionFolder() {
    DataStoreManager::tearDownDataBase();
    setenv("ZORVI_HOME", BenchHome::path().c_str(), 1);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RepetitionFolder(const RepetitionFolder&) = delete;
  RepetitionFolder& operator=(const RepetitionFolder&) = delete;

  fs::path rawFile() const { return path_ / "raw.sqlite"; }

 private:
  fs::path path_;
};

// The calling thread's processor time: reads run on the calling thread, and a side that another
// process pushes off the processor for a moment is not charged for it.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Side>
double timed(Side&& side) {
  const double start = threadSeconds();
  side();
  return threadSeconds() - start;
}

// Runs the two sides of a repetition, the one that went second last time going first.
template <class Project, class Raw>
void inTurns(bool& projectFirst, Project&& project, Raw&& raw) {
  if (projectFirst) {
    project();
    raw();
  } else {
    raw();
    project();
  }
  projectFirst = !projectFirst;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportPair(benchmark::State& state, double rawSeconds, double projectSeconds, int messages) {
  const double repetitions = double(state.iterations());
  state.counters["raw_ms"] = rawSeconds * 1000 / repetitions;
  state.counters["ratio"] = rawSeconds / projectSeconds;
  state.SetItemsProcessed(int64_t(state.iterations()) * messages);
}

// The rest of a repetition of an incoming pair once the project has stored `messages` in
// `project` seconds: raw SQLite stores them in transactions of `perTransaction`, both sides are
// checked to hold every message, and the times are added up.
void rawSideOfIncoming(benchmark::State& state, const RepetitionFolder& folder, int messages,
                       int perTransaction, double project, double& projectSeconds,
                       double& rawSeconds) {
  RawIncoming raw(folder.rawFile());
  const auto start = std::chrono::steady_clock::now();
  raw.store(0, messages, perTransaction);
  const double bare = secondsSince(start);
  if (store::count("DSCommonMsgs") != messages || raw.messageCount() != messages)
    state.SkipWithError("a side did not store every message");
  state.SetIterationTime(project);
  projectSeconds += project;
  rawSeconds += bare;
}

// A transaction per message: each message is stored and committed alone, as it is when the chat
// queue has nothing else to do. In memory-backed files, so that the pair compares the work of the
// two layers rather than the disk's sync (about 5 ms a sync here, 100,000 of them on each side).
void BM_IncomingMessages_TransactionEach(benchmark::State& state) {
  BenchHome::path();
  const int messages = int(state.range(0));
  double rawSeconds = 0;
  double projectSeconds = 0;
  for (auto _ : state) {
    RepetitionFolder folder(true);
    DataStoreManager::setDefaultDataBase("incoming", "LocalStore");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < messages; ++i)
      DataStoreManager::storeNewNormalChatMsgs(incomingMessage(i), nullptr);
    const double project = secondsSince(start);

    rawSideOfIncoming(state, folder, messages, 1, project, projectSeconds, rawSeconds);
  }
  reportPair(state, rawSeconds, projectSeconds, messages);
}
BENCHMARK(BM_IncomingMessages_TransactionEach)
    ->Arg(kIncomingMessages)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A burst on the chat queue, as the backlog at sign-in arrives: every message a task of its own
// on a serial queue, which the store commits in groups of at most 512; raw SQLite commits the same
// groups. On the disk, with its syncs: a sync's time swings from one moment to the next, so each
// pair is repeated with the side that went second last time going first.
void BM_IncomingMessages_Burst(benchmark::State& state) {
  BenchHome::path();
  const int messages = int(state.range(0));
  constexpr int kGroup = 512;
  double rawSeconds = 0;
  double projectSeconds = 0;
  bool projectFirst = true;
  for (auto _ : state) {
    RepetitionFolder folder(false);
    DataStoreManager::setDefaultDataBase("incoming", "LocalStore");
    double project = 0;
    double bare = 0;
    const auto projectSide = [&] {
      auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
      std::promise<void> delivered;
      std::promise<void> done;
      std::atomic<int> acknowledged = 0;
      std::shared_future<void> go = delivered.get_future().share();
      chatQueue->async([go] { go.wait(); });
      for (int i = 0; i < messages; ++i) {
        chatQueue->async([i, messages, &acknowledged, &done] {
          DataStoreManager::storeNewNormalChatMsgs(
              incomingMessage(i), [&acknowledged, &done, messages](const base::Json&) {
                if (++acknowledged == messages) done.set_value();
              });
        });
      }
      auto start = std::chrono::steady_clock::now();
      delivered.set_value();
      done.get_future().wait();
      project = secondsSince(start);
      chatQueue.reset();
    };
    RawIncoming raw(folder.rawFile());
    const auto rawSide = [&] {
      const auto start = std::chrono::steady_clock::now();
      raw.store(0, messages, kGroup);
      bare = secondsSince(start);
    };
    inTurns(projectFirst, projectSide, rawSide);
    if (store::count("DSCommonMsgs") != messages || raw.messageCount() != messages)
      state.SkipWithError("a side did not store every message");
    state.SetIterationTime(project);
    projectSeconds += project;
    rawSeconds += bare;
  }
  reportPair(state, rawSeconds, projectSeconds, messages);
}
BENCHMARK(BM_IncomingMessages_Burst)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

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

// ---- Reads, each pair side by side ----
//
// Every repetition reads through the project and through raw SQLite the same thing from fixtures
// that reads leave as they were, the two taking turns at going first (the first meets colder
// caches and the other's garbage), each timed in its thread's processor time. The time shown is
// the project's; "raw_us" is raw SQLite's and "ratio" the project's rate over raw SQLite's (1.0:
// as fast as raw SQLite).

void reportReadPair(benchmark::State& state, double rawSeconds, double projectSeconds) {
  state.counters["raw_us"] = rawSeconds * 1e6 / double(state.iterations());
  state.counters["ratio"] = rawSeconds / projectSeconds;
  state.SetItemsProcessed(state.iterations());
}

// A page of 15 of a partner's messages, the newest first after `offset`, out of a million: the
// project's dictionaries against raw SQLite's texts of the same columns, both with the same
// indexes (a partner's messages sent and received, each newest first) and the query written by
// hand to use them: the two index ranges merged in their indexes' order and read only as far as
// the page's end, then the page's rows read by id in the merge's order (neither side sorts).
// The partners take turns, the same one on both sides of a repetition.
void BM_HistoryPage(benchmark::State& state) {
  RawDb& raw = rawHistory();
  openHistoryStore();
  sqlite3_stmt* page = raw.prepare(
      "SELECT m.sender, m.msgContent, m.senTime, m.msgType, m.audioType, m.payload, "
      "m.messageuuid, m.status FROM ("
      "SELECT rowid AS id, receiveTime AS t FROM msgs WHERE sender = ?1 COLLATE NOCASE UNION "
      "SELECT rowid AS id, receiveTime AS t FROM msgs WHERE receiver = ?1 COLLATE NOCASE "
      "ORDER BY t DESC, id ASC LIMIT 15 OFFSET ?2) "
      "CROSS JOIN msgs AS m ON m.rowid = id");
  const int64_t offset = state.range(0);
  int partner = 0;
  double projectSeconds = 0;
  double rawSeconds = 0;
  bool projectFirst = true;
  for (auto _ : state) {
    const std::string userId = fmt::format("U{}", partner++ % kPartners);
    base::Json projectPage;
    std::vector<std::vector<std::string>> rawPage;
    double project = 0;
    double bare = 0;
    auto projectSide = [&] {
      project = timed([&] {
        projectPage = DataStoreManager::qureyCommonMessagesWithUserID(userId, offset, 15);
      });
    };
    auto rawSide = [&] {
      bare = timed([&] {
        bindText(page, 1, userId);
        sqlite3_bind_int64(page, 2, offset);
        while (sqlite3_step(page) == SQLITE_ROW) {
          std::vector<std::string> message;
          for (int column = 0; column < 8; ++column) message.push_back(columnText(page, column));
          rawPage.push_back(std::move(message));
        }
        sqlite3_reset(page);
      });
    };
    inTurns(projectFirst, projectSide, rawSide);

    if (projectPage.size() != 15 || rawPage.size() != 15) state.SkipWithError("short page");
    benchmark::DoNotOptimize(projectPage);
    benchmark::DoNotOptimize(rawPage);
    state.SetIterationTime(project);
    projectSeconds += project;
    rawSeconds += bare;
  }
  sqlite3_finalize(page);
  reportReadPair(state, rawSeconds, projectSeconds);
}
BENCHMARK(BM_HistoryPage)->Arg(0)->Arg(900)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The main conversation list (1,800 of 2,000 rows), newest first: the project's typed rows (what
// the messages tab lists) against raw SQLite's texts of the same columns.
void BM_ConversationList(benchmark::State& state) {
  RawDb& raw = rawConversations();
  openConversationStore();
  sqlite3_stmt* list = raw.prepare(
      "SELECT sender, senderNickname, msgContent, groupId, senderType, sendTime, unRead, "
      "msgType, messageuuid, status, sayHiType, receiveTime, payLoad FROM rows "
      "WHERE sayHiType = ? COLLATE NOCASE ORDER BY receiveTime DESC");
  double projectSeconds = 0;
  double rawSeconds = 0;
  bool projectFirst = true;
  for (auto _ : state) {
    std::vector<ConversationRow> projectRows;
    std::vector<std::vector<std::string>> rawRows;
    double project = 0;
    double bare = 0;
    auto projectSide = [&] {
      project = timed([&] { projectRows = DataStoreManager::conversationRows("1"); });
    };
    auto rawSide = [&] {
      bare = timed([&] {
        bindText(list, 1, "1");
        while (sqlite3_step(list) == SQLITE_ROW) {
          std::vector<std::string> row;
          for (int column = 0; column < 13; ++column) row.push_back(columnText(list, column));
          rawRows.push_back(std::move(row));
        }
        sqlite3_reset(list);
      });
    };
    inTurns(projectFirst, projectSide, rawSide);

    if (projectRows.size() != rawRows.size() || rawRows.size() != kConversations * 9 / 10)
      state.SkipWithError("the lists differ");
    benchmark::DoNotOptimize(projectRows);
    benchmark::DoNotOptimize(rawRows);
    state.SetIterationTime(project);
    projectSeconds += project;
    rawSeconds += bare;
  }
  sqlite3_finalize(list);
  reportReadPair(state, rawSeconds, projectSeconds);
}
BENCHMARK(BM_ConversationList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace store_bench
