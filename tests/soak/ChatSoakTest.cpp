// Two users chat through the stand-in chat server while it makes one connection fault after
// another on the first user's connection: the first user runs the program's own chat stack (the
// connection owner, dispatch, store, receipts and the send tracker, on the virtual clock); the
// second is a raw connection that acknowledges what it gets, so that every frame it sees is
// counted. At the end nothing may be lost, doubled or left "sending".
//
// The short form makes 100 faults. ZORVI_SOAK_FAULTS sets another number (the long form makes
// 10000) and ZORVI_SOAK_SEED the seed; the seed is printed so that a failing run can be made
// again.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "servers/RawChatClient.h"
#include "serving/AccountBook.h"
#include "serving/ChatFaults.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "db/Predicate.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
constexpr const char* kDomain = "@chat.zorvi";
constexpr int kShortFaults = 100;
constexpr uint64_t kDefaultSeed = 20261215;

uint64_t seedToUse() {
  if (const char* text = std::getenv("ZORVI_SOAK_SEED"); text && *text)
    return std::strtoull(text, nullptr, 10);
  return kDefaultSeed;
}

int faultsToMake() {
  if (const char* text = std::getenv("ZORVI_SOAK_FAULTS"); text && std::atoi(text) > 0)
    return std::atoi(text);
  return kShortFaults;
}

// The second user: a raw connection that acknowledges every message it gets, as the program
// does, and counts what it saw.
class Peer {
 public:
  Peer(uint16_t port, const std::string& token) : client_(port) {
    const auto answer = client_.signIn(kUserB, token);
    signedIn_ = answer && answer->status == 0;
    client_.setReadLimit(20ms);
    reader_ = std::thread([this] { read(); });
  }
  ~Peer() {
    stop_ = true;
    reader_.join();
  }

  bool signedIn() const { return signedIn_; }

  std::string sendText(const std::string& text) {
    const std::string id = "b-" + std::to_string(++sent_);
    ChatMsg message;
    message.msgId = id;
    message.from = std::string(kUserB) + kDomain;
    message.toUser = std::string(kUserA) + kDomain;
    message.msgType = "normalchat";
    message.msgTime = std::to_string(base::nowMs());
    message.body = text;
    send(encodeChatFrame(message));
    return id;
  }

  int sent() const { return sent_; }
  // B's messages the server acknowledged.
  std::set<std::string> accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
  }
  // A's messages by id: how many copies arrived, and the server id of the first.
  std::map<std::string, int> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::map<std::string, std::string> serverIds() const {
    std::lock_guard lock(mutex_);
    return serverIds_;
  }
  // A's delivery receipts, by the id of B's message.
  std::map<std::string, int> receipts() const {
    std::lock_guard lock(mutex_);
    return receipts_;
  }

 private:
  void send(const std::string& frame) {
    std::lock_guard lock(sendMutex_);
    client_.send(frame);
  }

  void read() {
    while (!stop_) {
      const auto frame = client_.next();
      if (!frame || frame->type != 3) continue;
      const auto message = decodeChatMsg(frame->body);
      if (!message) continue;
      const auto body = base::parseJson(message->body).value_or(base::Json());
      const std::string srcId = body.is_object() && body.contains("src_id") &&
                                        body["src_id"].is_string()
                                    ? body["src_id"].get<std::string>()
                                    : std::string();
      if (message->msgType == "serverAck") {
        // Of B's own texts (B's receipts are answered too).
        std::lock_guard lock(mutex_);
        if (srcId.rfind("b-", 0) == 0) accepted_.insert(srcId);
      } else if (message->msgType == "msgStatus") {
        std::lock_guard lock(mutex_);
        ++receipts_[srcId];
      } else if (message->msgType == "normalchat") {
        {
          std::lock_guard lock(mutex_);
          if (++received_[message->msgId] == 1)
            serverIds_[message->msgId] = message->serverId.value_or("");
        }
        ChatMsg receipt;
        receipt.msgId = message->msgId;
        receipt.from = std::string(kUserB) + kDomain;
        receipt.toUser = std::string(kUserA) + kDomain;
        receipt.msgType = "msgStatus";
        receipt.msgTime = std::to_string(base::nowMs());
        receipt.body = base::Json{{"src_id", message->msgId}, {"received", "true"},
                                  {"msgStatus", "Delivered"}}.dump();
        send(encodeChatFrame(receipt));
      }
    }
  }

  test::RawChatClient client_;
  bool signedIn_ = false;
  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> sent_ = 0;
  mutable std::mutex mutex_;
  std::mutex sendMutex_;
  std::set<std::string> accepted_;
  std::map<std::string, int> received_;
  std::map<std::string, std::string> serverIds_;
  std::map<std::string, int> receipts_;
};

class ChatSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    stateFolder_ = test::temporaryHome() / ("soak-servers-" + std::to_string(++made));
    fs::remove_all(stateFolder_);
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    faults_ = std::make_unique<serving::ChatFaults>(seed_);
    servers_->chat().setFaults(faults_.get());

    if (const char* previous = std::getenv("ZORVI_APP_SERVER")) previousAppServer_ = previous;
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kUserA);
    defaults.setString("MyToken", servers_->accounts().issueToken(kUserA));
    DataStoreManager::setDefaultDataBase(kUserA, "LocalStore");
    MessageAckService::singleton();

    base::NotificationCenter::defaultCenter().addObserver(
        this, "my_normalchatmsg", nullptr, [this](const base::Notification& note) {
          ++shown_[GameCommon::fieldText(note.userInfo, "msgId")];
        });
    helper_ = std::make_shared<XMPPHelper>();
    helper_->setupStream();
    helper_->xmppStream()->setHostPort(servers_->chat().port());
    delegate_.xmppHelper = helper_;
    AppDelegate::setShared(&delegate_);

    peer_ = std::make_unique<Peer>(servers_->chat().port(),
                                   servers_->accounts().issueToken(kUserB));
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    peer_.reset();
    if (helper_) helper_->disconnect();
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    base::drainAllLoops();
    servers_->chat().setFaults(nullptr);
    servers_.reset();
    fs::remove_all(stateFolder_);
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"MyUserId", "MyToken", "host", "domain"})
      defaults.removeObjectForKey(key);
    if (previousAppServer_)
      setenv("ZORVI_APP_SERVER", previousAppServer_->c_str(), 1);
    else
      unsetenv("ZORVI_APP_SERVER");
  }

  // ---- Time ----

  // The earliest fire date of a timer on a loop some thread runs.
  static std::optional<double> nextFireDate() {
    std::optional<double> next;
    base::RunLoop::forEachLoop([&](base::RunLoop& loop) {
      if (!loop.isDriven()) return;
      const std::optional<double> date = loop.nextFireDate();
      if (date && (!next || *date < *next)) next = date;
    });
    return next;
  }

  // Moves the virtual clock forward timer by timer, letting every queue finish after each.
  void advance(double seconds) {
    const double target = base::now() + seconds;
    base::drainAllLoops();
    int dueAgain = 0;
    for (std::optional<double> next = nextFireDate(); next && *next <= target;
         next = nextFireDate()) {
      if (*next > base::now())
        dueAgain = 0;
      else if (++dueAgain > 100)
        break;
      test::clock().advance(std::max(0.0, *next - base::now()));
      base::drainAllLoops();
    }
    test::clock().advance(std::max(0.0, target - base::now()));
    base::drainAllLoops();
  }

  // ---- Rest ----

  // Nothing is on its way: the armed fault struck, A is signed in, every message of B was
  // accepted, and A acknowledged everything the server keeps for it.
  bool atRest() {
    return !faults_->pending() && helper_->isConnected() && servers_->chat().isOnline(kUserA) &&
           static_cast<int>(peer_->accepted().size()) == peer_->sent() &&
           servers_->keeper().kept(kUserA).empty();
  }

  std::string restReport() {
    return std::string("fault pending ") + (faults_->pending() ? "yes" : "no") + ", A connected " +
           (helper_->isConnected() ? "yes" : "no") + ", A online " +
           (servers_->chat().isOnline(kUserA) ? "yes" : "no") + ", B sent " +
           std::to_string(peer_->sent()) + " accepted " + std::to_string(peer_->accepted().size()) +
           ", kept for A " + std::to_string(servers_->keeper().kept(kUserA).size());
  }

  // Until at rest: traffic for a fault that waits for a frame, time for a stalled connection.
  bool settle(bool stalled) {
    if (stalled) advance(36);
    for (int round = 0; round < 200; ++round) {
      if (test::pumpMainUntil(
              [&] {
                base::drainAllLoops();
                return atRest();
              },
              round == 0 ? 300ms : 100ms))
        return true;
      if (faults_->pending() && helper_->isConnected()) {
        peer_->sendText("推");
      } else {
        advance(1);
      }
    }
    return false;
  }

  // ---- A's side, as the chat screen sends ----

  // The chat screen's order: the row is stored ("sending"), the tracker watches it, and then it
  // goes out; when it cannot go out the tracker fails it.
  std::string sendFromA(const std::string& text) {
    auto& sender = KKSendMessageManager::singleton();
    const std::string uuid = GameCommon::shareGameCommon().uuid();
    const std::string nowTime = GameCommon::getCurrentTime();
    base::JsonRef record =
        base::makeJsonRef(sender.createMsgDictionarys(text, nowTime, uuid, "2", "you", kUserB,
                                                      "normalchat"));
    sender.addNewMessageToTable(*record, "normal");
    MessageAckService::singleton().addMessage(record);
    sender.sendMessage(text, nowTime, uuid, std::string(kUserA) + kDomain,
                       std::string(kUserB) + kDomain, "normalchat", "text", "chat", "", "normal",
                       nullptr, nullptr);
    return uuid;
  }

  // ---- A's store ----

  int64_t storedFromB(const std::string& msgId) {
    return store::count("DSCommonMsgs", store::same("messageuuid", msgId));
  }
  // B's texts are "b-1", "b-2", ...
  int64_t storedFromBInAll() {
    return store::count("DSCommonMsgs", db::Predicate::greaterOrEqual("messageuuid", "b-") &&
                                            db::Predicate::less("messageuuid", "b."));
  }
  int64_t unreadOfB() {
    const auto row = store::findFirst(
        "DSThumbMsgs", store::same("sender", kUserB) && store::same("msgType", "normalchat"));
    return row ? store::unreadCount(row->text("unRead")) : 0;
  }

  uint64_t seed_ = seedToUse();
  fs::path stateFolder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::unique_ptr<serving::ChatFaults> faults_;
  std::unique_ptr<Peer> peer_;
  std::shared_ptr<XMPPHelper> helper_;
  AppDelegate delegate_;
  std::optional<std::string> previousAppServer_;
  // Main thread only: how often each message was announced.
  std::map<std::string, int> shown_;
};

TEST_F(ChatSoakTest, NoMessageIsLostOrDoubledAcrossConnectionFaults) {
  const int faults = faultsToMake();
  std::printf("chat soak: %d faults, seed %llu (ZORVI_SOAK_SEED=%llu to run it again)\n", faults,
              static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_));
  std::fflush(stdout);
  ASSERT_TRUE(peer_->signedIn());
  helper_->connect();
  ASSERT_TRUE(settle(false)) << "A never signed in";

  std::vector<std::string> sentByA;
  std::map<serving::ChatFault, int> kinds;
  int64_t unreadBaseline = 0;
  for (int step = 0; step < faults; ++step) {
    // At rest: A writes (which clears the conversation's unread count), B answers.
    unreadBaseline = storedFromBInAll();
    sentByA.push_back(sendFromA("第" + std::to_string(step) + "条"));

    const serving::ChatFault fault = faults_->draw();
    ++kinds[fault];
    faults_->arm(kUserA, fault);
    servers_->chat().strikeNow(kUserA);
    if (helper_->isConnected()) sentByA.push_back(sendFromA("又" + std::to_string(step)));
    peer_->sendText("一" + std::to_string(step));
    peer_->sendText("二" + std::to_string(step));

    const bool stalled =
        fault == serving::ChatFault::StallReads || fault == serving::ChatFault::StallWrites;
    ASSERT_TRUE(settle(stalled)) << "step " << step << " (" << serving::chatFaultName(fault)
                                 << ") never came to rest: " << restReport() << "; seed " << seed_;
    // The badge counts each of B's messages since A last wrote once.
    ASSERT_EQ(unreadOfB(), storedFromBInAll() - unreadBaseline)
        << "step " << step << " (" << serving::chatFaultName(fault) << "); seed " << seed_;
  }
  // The tracker's time passes: whatever has no receipt by now fails.
  advance(61);
  ASSERT_TRUE(settle(false));
  EXPECT_EQ(faults_->struck(), faults);
  // A last text from B: once A's receipt for it reached B, so did everything A sent before it.
  const std::string last = peer_->sendText("完");
  ASSERT_TRUE(settle(false));
  ASSERT_TRUE(test::pumpMainUntil([&] { return peer_->receipts().count(last) != 0; }));

  // B's messages: each accepted one is in A's store once, shown once and acknowledged.
  const std::set<std::string> accepted = peer_->accepted();
  const std::map<std::string, int> receipts = peer_->receipts();
  EXPECT_EQ(static_cast<int>(accepted.size()), peer_->sent());
  int lostOrDoubled = 0;
  for (const std::string& id : accepted) {
    const int64_t copies = storedFromB(id);
    const auto shown = shown_.find(id);
    const int timesShown = shown == shown_.end() ? 0 : shown->second;
    const auto got = receipts.find(id);
    if (copies != 1 || timesShown != 1 || got == receipts.end() || got->second < 1) {
      if (++lostOrDoubled <= 10)
        ADD_FAILURE() << id << ": " << copies << " stored, shown " << timesShown << " times, "
                      << (got == receipts.end() ? 0 : got->second) << " receipts; seed " << seed_;
    }
  }
  EXPECT_EQ(storedFromBInAll(), static_cast<int64_t>(accepted.size()));

  // A's messages: each ends delivered or failed; a delivered one reached B exactly once.
  const std::map<std::string, int> received = peer_->received();
  const std::map<std::string, std::string> serverIds = peer_->serverIds();
  std::map<std::string, int> endings;
  for (const std::string& uuid : sentByA) {
    db::RecordPtr row = store::findFirst("DSCommonMsgs", store::same("messageuuid", uuid));
    if (!row) {
      if (auto id = serverIds.find(uuid); id != serverIds.end())
        row = store::findFirst("DSCommonMsgs", store::same("messageuuid", id->second));
    }
    const std::string status = row ? row->text("status") : "(none)";
    ++endings[status];
    const auto copies = received.find(uuid);
    const int arrived = copies == received.end() ? 0 : copies->second;
    EXPECT_TRUE(status == "0" || status == "3" || status == "4")
        << uuid << " ends \"" << status << "\"; seed " << seed_;
    EXPECT_LE(arrived, 1) << uuid << " reached B " << arrived << " times; seed " << seed_;
    if (status == "3" || status == "4") EXPECT_EQ(arrived, 1) << uuid << "; seed " << seed_;
  }

  // The database is whole.
  const auto path = store::databasePath(kUserA);
  ASSERT_TRUE(path);
  std::string integrity;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (check && sqlite3_step(check) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(check, 0);
      integrity += text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  EXPECT_EQ(integrity, "ok");

  std::printf("chat soak: seed %llu, %d faults struck:", static_cast<unsigned long long>(seed_),
              faults_->struck());
  for (const auto& [kind, count] : kinds)
    std::printf(" %s %d;", std::string(serving::chatFaultName(kind)).c_str(), count);
  std::printf("\nchat soak: B sent %d, all accepted %s, stored once each %s; A sent %zu:",
              peer_->sent(), static_cast<int>(accepted.size()) == peer_->sent() ? "yes" : "no",
              lostOrDoubled == 0 ? "yes" : "no", sentByA.size());
  for (const auto& [status, count] : endings) std::printf(" \"%s\" %d;", status.c_str(), count);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace
