// Signing in after a day offline: the stand-in chat server keeps 10,000 messages for the user
// from 100 senders (one-to-one, and in four groups of them all), and hands them over in its
// sign-in answer.
//   - ours: the app's chat stack in this process with the messages tab's conversation list
//     shown, from the chat connection's start to every message stored, acknowledged (the server
//     keeps nothing more for the user) and the conversation list refreshed;
//   - bare: a raw client signing in on the same server state, decoding the answer with the
//     generated classes, storing the messages (each one not stored before, as the store checks)
//     and their conversation rows with raw SQLite in grouped commits at the same durability,
//     sending each message's receipt once its commit is done, and reading the conversation list
//     back.
// Both sides start their repetition from a fresh copy of the same server state and an empty
// database of their own, in turns whose order alternates; both include the server's hand-over
// and its handling of the receipts. The time shown is ours; "bare_ms" is the bare side's and
// "ratio" the bare time over ours (1.0: as fast).

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "MainLoopWait.h"
#include "RawChatClient.h"
#include "app/AppDelegate.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "chat/transport/ZorviRoot.pb.h"
#include "messages/MessageView.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/reset/AppState.h"
#include "support/reset/ScreenState.h"
#include "ui/TableView.h"
#include "wiring/ServiceConnections.h"

namespace sign_in_backlog_bench {

namespace {

namespace fs = std::filesystem;
namespace wire = zorvi::chat;
using SteadyClock = std::chrono::steady_clock;

constexpr int kKept = 10000;
constexpr int kSenders = 100;
constexpr int kGroups = 4;
constexpr int kPerCommit = 500;
constexpr const char* kUser = "10001";
constexpr int64_t kBaseMs = 1781402400000;
constexpr auto kLimit = std::chrono::seconds(300);

double msSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

fs::path backlogFolder() {
  return fs::temp_directory_path() / ("zorvi-backlog-bench-" + std::to_string(::getpid()));
}

std::string groupIdOf(int group) { return std::to_string(3301 + group); }

// The server's state folder with the kept messages, made once and removed at exit.
struct BacklogTemplate {
  fs::path state;
  ~BacklogTemplate() {
    std::error_code ignored;
    fs::remove_all(backlogFolder(), ignored);
  }
};

const fs::path& templateState() {
  static const BacklogTemplate made{[] {
    const fs::path state = backlogFolder() / "template";
    fs::remove_all(state);
    serving::StandInServers::Options options;
    options.stateFolder = state;
    options.demoWorld = false;
    options.maxKeptPerUser = kKept;
    serving::StandInServers servers(std::move(options));
    std::vector<std::string> senders;
    for (int s = 0; s < kSenders; ++s) {
      const std::string phone = std::to_string(13700000000LL + s);
      if (auto account = servers.accounts().create(phone, "+86", "bench-pass",
                                                   {{"nickname", "玩家" + std::to_string(s)}}))
        senders.push_back(account->userId);
    }
    std::vector<std::string> members = senders;
    members.push_back(kUser);
    for (int g = 0; g < kGroups; ++g) servers.chat().setGroupMembers(groupIdOf(g), members);
    const std::string domain = servers.chat().domain();
    namespace msg = serving::msg;
    for (int i = 0; i < kKept; ++i) {
      const std::string& sender = senders[size_t(i % kSenders)];
      serving::WireTexts message;
      message.set(msg::kFrom, sender + "@" + domain);
      message.set(msg::kMsgTime, std::to_string(kBaseMs + int64_t(i) * 8000));
      message.set(msg::kBody, "昨晚的副本打得不错，今天继续 " + std::to_string(i));
      if (i % 7 == 3)
        message.set(msg::kPayload, R"({"type":"img","thumb":"a/b/c.jpg","w":640,"h":480})");
      if (i % 5 == 0) {
        const std::string groupId = groupIdOf(i / 5 % kGroups);
        const std::string serverId =
            serving::StandInChatServer::groupServerId(groupId, i / 5 / kGroups + 1);
        message.set(msg::kMsgId, serverId);
        message.set(msg::kServerId, serverId);
        message.set(msg::kToUser, groupId + "@group." + domain);
        message.set(msg::kMsgType, "groupchat");
        message.set(msg::kGroupId, groupId);
        message.set(msg::kSerialNum, std::to_string(i / 5 / kGroups + 1));
      } else {
        message.set(msg::kMsgId, "kept-" + std::to_string(i));
        message.set(msg::kServerId, "s" + std::to_string(i));
        message.set(msg::kToUser, std::string(kUser) + "@" + domain);
        message.set(msg::kMsgType, "normalchat");
      }
      servers.keeper().keep(kUser, message);
    }
    return state;
  }()};
  return made.state;
}

// A fresh copy of the server state, served for one side of one repetition.
class BacklogServers {
 public:
  explicit BacklogServers(const std::string& name) : folder_(backlogFolder() / name) {
    fs::remove_all(folder_);
    fs::copy(templateState(), folder_, fs::copy_options::recursive);
    serving::StandInServers::Options options;
    options.stateFolder = folder_;
    options.demoWorld = false;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    token_ = servers_->accounts().issueToken(kUser);
  }
  ~BacklogServers() {
    servers_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  BacklogServers(const BacklogServers&) = delete;
  BacklogServers& operator=(const BacklogServers&) = delete;

  serving::StandInServers& servers() { return *servers_; }
  const std::string& token() const { return token_; }
  // Everything handed over was acknowledged.
  bool acknowledged() { return servers_->keeper().keptCount(kUser) == 0; }

 private:
  fs::path folder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::string token_;
};

void removeDatabase(const std::string& userId) {
  if (const auto path = store::databasePath(userId)) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path->string() + suffix);
  }
}

// ---- Ours ----

struct OursResult {
  double ms = -1;
  size_t conversations = 0;
};

OursResult oursBacklog() {
  BacklogServers rig("ours");
  auto& servers = rig.servers();
  setenv("ZORVI_APP_SERVER", servers.app().baseUrl().c_str(), 1);
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", kUser);
  defaults.setString("MyToken", rig.token());
  DataStoreManager::tearDownDataBase();
  removeDatabase(kUser);
  DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
  MessageAckService::singleton();
  base::RunLoop::main().bindToCurrentThread();

  auto list = std::make_shared<MessageView>(ui::Rect::make(0, 64, 320, 454));
  list->refreMsgAndTable();
  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(servers.chat().port());
  AppDelegate::setShared(&delegate);

  OursResult result;
  // The copy of the server state and the new database are on the disk before the clock starts:
  // their write-back would otherwise land on the synced commits measured.
  ::sync();
  const auto start = SteadyClock::now();
  delegate.xmppHelper->connect();
  auto lastCheck = start;
  bool done = false;
  bench_support::MainLoopWait wait;
  while (!done && SteadyClock::now() - start < kLimit) {
    wait.turn();
    if (SteadyClock::now() - lastCheck > std::chrono::milliseconds(2)) {
      lastCheck = SteadyClock::now();
      done = rig.acknowledged();
    }
  }
  if (done) {
    list->refreMsgAndTable();
    list->m_messageTable()->layoutIfNeeded();
    result.ms = msSince(start);
    result.conversations = list->allMsgArray().size();
  }
  delegate.xmppHelper->disconnect();
  base::drainAllLoops();
  // What the run left in the process is put back as after every start of the launch benchmarks,
  // so that the next repetition begins from the same state.
  list.reset();
  state_reset::putBackScreens();
  delegate.xmppHelper.reset();
  state_reset::putBackApp();
  base::drainAllLoops();
  removeDatabase(kUser);
  return result;
}

// ---- Bare ----

class BareInbox {
 public:
  explicit BareInbox(const fs::path& file) : file_(file) {
    fs::remove(file_);
    sqlite3_open(file_.c_str(), &db_);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
         "CREATE TABLE msgs (messageuuid TEXT, sender TEXT, msgContent TEXT, msgType TEXT, "
         "payload TEXT, senTime REAL, groupId TEXT, status TEXT);"
         "CREATE INDEX msgs_id ON msgs (messageuuid COLLATE NOCASE);"
         "CREATE TABLE rows (sender TEXT, msgType TEXT, msgContent TEXT, payLoad TEXT, "
         "sendTime REAL, unRead INTEGER, messageuuid TEXT, groupId TEXT, sayHiType TEXT);"
         "CREATE UNIQUE INDEX rows_key ON rows (sender, msgType);");
    sqlite3_prepare_v2(db_, "INSERT INTO msgs VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '1')", -1,
                       &insertMessage_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT 1 FROM msgs WHERE messageuuid = ?1 COLLATE NOCASE", -1,
                       &stored_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO rows VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, '1') "
                       "ON CONFLICT (sender, msgType) DO UPDATE SET msgContent=?3, payLoad=?4, "
                       "sendTime=?5, unRead=unRead+1, messageuuid=?6",
                       -1, &upsertRow_, nullptr);
  }
  ~BareInbox() {
    sqlite3_finalize(insertMessage_);
    sqlite3_finalize(stored_);
    sqlite3_finalize(upsertRow_);
    sqlite3_close(db_);
    fs::remove(file_);
    fs::remove(file_.string() + "-wal");
    fs::remove(file_.string() + "-shm");
  }
  BareInbox(const BareInbox&) = delete;
  BareInbox& operator=(const BareInbox&) = delete;

  void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  void store(const wire::Msg& msg) {
    const bool group = msg.msgtype() == "groupchat";
    const std::string sender = msg.from().substr(0, msg.from().find('@'));
    const std::string& key = group ? msg.groupid() : sender;
    const double sendTime = std::strtod(msg.msgtime().c_str(), nullptr) / 1000;
    auto bind = [](sqlite3_stmt* statement, int index, const std::string& text) {
      sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
    };
    // A message handed over again (its receipt was lost) is stored once.
    bind(stored_, 1, msg.msgid());
    const bool repeat = sqlite3_step(stored_) == SQLITE_ROW;
    sqlite3_reset(stored_);
    if (repeat) return;
    bind(insertMessage_, 1, msg.msgid());
    bind(insertMessage_, 2, sender);
    bind(insertMessage_, 3, msg.body());
    bind(insertMessage_, 4, msg.msgtype());
    bind(insertMessage_, 5, msg.payload());
    sqlite3_bind_double(insertMessage_, 6, sendTime);
    bind(insertMessage_, 7, msg.groupid());
    sqlite3_step(insertMessage_);
    sqlite3_reset(insertMessage_);
    bind(upsertRow_, 1, key);
    bind(upsertRow_, 2, msg.msgtype());
    bind(upsertRow_, 3, msg.body());
    bind(upsertRow_, 4, msg.payload());
    sqlite3_bind_double(upsertRow_, 5, sendTime);
    bind(upsertRow_, 6, msg.msgid());
    bind(upsertRow_, 7, msg.groupid());
    sqlite3_step(upsertRow_);
    sqlite3_reset(upsertRow_);
  }

  // The conversation list, newest first, every column read.
  size_t list() {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db_, "SELECT * FROM rows WHERE sayHiType = '1' ORDER BY sendTime DESC",
                       -1, &query, nullptr);
    size_t rows = 0;
    std::vector<std::string> texts;
    while (sqlite3_step(query) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(query); ++column) {
        const auto* text = sqlite3_column_text(query, column);
        texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      ++rows;
    }
    sqlite3_finalize(query);
    benchmark::DoNotOptimize(texts);
    return rows;
  }

 private:
  fs::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertMessage_ = nullptr;
  sqlite3_stmt* stored_ = nullptr;
  sqlite3_stmt* upsertRow_ = nullptr;
};

struct BareResult {
  double ms = -1;
  size_t conversations = 0;
  // Messages the server's sign-in answer handed over.
  size_t handedOver = 0;
};

BareResult bareBacklog() {
  BacklogServers rig("bare");
  auto& servers = rig.servers();
  const std::string domain = servers.chat().domain();
  BareInbox inbox(backlogFolder() / "bare-inbox.sqlite");
  BareResult result;
  // As for ours: what the set-up wrote is on the disk first.
  ::sync();
  const auto start = SteadyClock::now();
  bench_support::RawChatClient client(servers.chat().port(), kUser, rig.token(), domain);
  if (!client.signedIn()) return result;
  const auto& kept = client.answer().msg();
  result.handedOver = size_t(kept.size());
  for (int first = 0; first < kept.size(); first += kPerCommit) {
    const int last = std::min(kept.size(), first + kPerCommit);
    inbox.exec("BEGIN");
    for (int i = first; i < last; ++i) inbox.store(kept[i]);
    inbox.exec("COMMIT");
    // The receipts of what is now on the disk, as the program words them.
    for (int i = first; i < last; ++i) {
      const wire::Msg& message = kept[i];
      const bool group = message.msgtype() == "groupchat";
      wire::Msg receipt;
      receipt.set_msgid(message.msgid());
      receipt.set_from(std::string(kUser) + "@" + domain);
      receipt.set_touser(group ? message.groupid() + "@group." + domain : message.from());
      receipt.set_msgtype("msgStatus");
      receipt.set_msgtime(std::to_string(kBaseMs));
      receipt.set_body(R"({"src_id":")" + message.msgid() +
                       R"(","received":"true","msgStatus":"Delivered"})");
      client.writeFrame(3, receipt.SerializeAsString());
    }
  }
  bool done = false;
  while (!done && SteadyClock::now() - start < kLimit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    done = rig.acknowledged();
  }
  if (!done) return result;
  result.conversations = inbox.list();
  result.ms = msSince(start);
  return result;
}

void BM_SignInBacklog(benchmark::State& state) {
  // The app's home: one of the run's own unless another benchmark of the run made one.
  const fs::path home = backlogFolder() / "home";
  fs::create_directories(home);
  setenv("ZORVI_HOME", home.c_str(), 0);
  templateState();
  // One untimed turn of each side first: what the process sets up once (the pinyin
  // transliterator, the chat stack's singletons, the generated classes' descriptors) is then set
  // up before every repetition alike, instead of inside the first one only.
  if (oursBacklog().ms < 0 || bareBacklog().ms < 0) {
    state.SkipWithError("a side never acknowledged every kept message in the untimed turn");
    return;
  }
  double bareMs = 0;
  double oursMs = 0;
  size_t oursRows = 0;
  size_t bareRows = 0;
  size_t handedOver = 0;
  int turn = 0;
  for (auto _ : state) {
    OursResult ours;
    BareResult bare;
    if (turn++ % 2 == 0) {
      ours = oursBacklog();
      bare = bareBacklog();
    } else {
      bare = bareBacklog();
      ours = oursBacklog();
    }
    if (ours.ms < 0 || bare.ms < 0) {
      state.SkipWithError(ours.ms < 0 ? "the app never acknowledged every kept message"
                                      : "the raw client never acknowledged every kept message");
      break;
    }
    state.SetIterationTime(ours.ms * 1e-3);
    oursMs += ours.ms;
    bareMs += bare.ms;
    oursRows = ours.conversations;
    bareRows = bare.conversations;
    handedOver = bare.handedOver;
  }
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 1);
  if (state.iterations() == 0 || oursMs == 0) return;
  state.counters["ours_ms"] = oursMs / double(state.iterations());
  state.counters["bare_ms"] = bareMs / double(state.iterations());
  state.counters["ratio"] = bareMs / oursMs;
  state.counters["conversations"] = double(oursRows);
  state.counters["bare_conversations"] = double(bareRows);
  state.counters["handed_over"] = double(handedOver);
}
BENCHMARK(BM_SignInBacklog)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace sign_in_backlog_bench
