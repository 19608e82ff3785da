// How long a message takes from one user's program to the other's, through the stand-in chat
// server on loopback:
//   - ours: two programs running the app's chat stack (bench/peer/LatencyPeer.cpp), from A's
//     send on the chat screen's path (its row stored "sending", the tracker, the frame) to B's
//     message stored durably and announced ("my_normalchatmsg"); "delivered" is until A's row
//     shows delivered; "receiver" is B's own share, from the frame read off B's connection to
//     the message stored and announced;
//   - bare: two raw clients on the same server relaying the same kind of frame, the sender
//     keeping its message first with one SQLite insert committed as the program's own rows are
//     (WAL, synchronous=NORMAL), the receiver decoding it with the generated classes and storing
//     it with one SQLite insert at the same durability as the program (WAL, synchronous=FULL).
// Each repetition sends one message on each side, in turns whose order alternates, from two
// signed-in connections at rest: the program's receipts (the server's, the peer's, and its
// answers to them) have all been handled before the next message goes. The time shown is ours; the counters give the median and the
// 99th percentile of both sides over the run (in ms) and "ratio", the bare median over ours
// (1.0: as fast). Run it with its 1,000 repetitions as set.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "RawChatClient.h"
#include "chat/transport/ZorviRoot.pb.h"
#include "ChildProcess.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"

namespace message_latency_bench {

namespace {

namespace fs = std::filesystem;
namespace wire = zorvi::chat;

constexpr int kMessages = 1000;
constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";

int64_t steadyNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// "<word> <id> <ns>" -> {id, ns}
std::optional<std::pair<std::string, int64_t>> idAndMoment(const std::optional<std::string>& line) {
  if (!line) return std::nullopt;
  const size_t first = line->find(' ');
  const size_t second = line->rfind(' ');
  if (first == std::string::npos || second == first) return std::nullopt;
  return std::pair{line->substr(first + 1, second - first - 1),
                   std::stoll(line->substr(second + 1))};
}

// A raw client's store of messages: one table, one insert a message. The sender keeps what it
// sends as the program does (status "2", sending; committed without a sync, as the program's own
// rows are), the receiver what it receives (status "1", committed to the disk before its
// receipt).
class RawMessageTable {
 public:
  enum class Commit { Unsynced, Synced };

  RawMessageTable(const fs::path& file, Commit commit, const char* status) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_,
                 commit == Commit::Synced ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                                          : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE msgs (messageuuid TEXT, sender TEXT, msgContent TEXT, "
                 "msgType TEXT, senTime TEXT, status TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO msgs VALUES (?, ?, ?, ?, ?, ?)", -1, &insert_, nullptr);
    sqlite3_bind_text(insert_, 6, status, -1, SQLITE_STATIC);
  }
  ~RawMessageTable() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  RawMessageTable(const RawMessageTable&) = delete;
  RawMessageTable& operator=(const RawMessageTable&) = delete;

  bool store(const wire::Msg& msg) {
    int column = 0;
    for (const std::string* text :
         {&msg.msgid(), &msg.from(), &msg.body(), &msg.msgtype(), &msg.msgtime()})
      sqlite3_bind_text(insert_, ++column, text->data(), int(text->size()), SQLITE_STATIC);
    const bool done = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    return done;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

// ---- Both sides on one stand-in server ----

class LatencyRig {
 public:
  LatencyRig() : folder_(fs::temp_directory_path() / ("zorvi-latency-bench-" +
                                                      std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    serving::StandInServers::Options options;
    options.stateFolder = folder_ / "servers";
    options.demoWorld = false;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    const uint16_t port = servers_->chat().port();
    for (const char* user : {kUserA, kUserB}) {
      const fs::path home = folder_ / (std::string("home-") + user);
      fs::create_directories(home);
      peers_[user] = std::make_unique<test::ChildProcess>(
          ZORVI_BENCH_LATENCY_PEER,
          std::vector<std::string>{std::to_string(port), user,
                                   servers_->accounts().issueToken(user)},
          std::map<std::string, std::string>{{"ZORVI_HOME", home.string()},
                                             {"ZORVI_APP_SERVER", servers_->app().baseUrl()},
                                             {"ZORVI_LOG", "warn"}});
      peers_[user]->write("connect");
    }
    // The raw clients' users, made as the sign-up makes them.
    for (auto [phone, id] : {std::pair{"13900000003", &rawIdA_}, std::pair{"13900000004", &rawIdB_}}) {
      if (auto account = servers_->accounts().create(phone, "+86", "bench-pass",
                                                     {{"nickname", phone}}))
        *id = account->userId;
    }
    rawA_ = std::make_unique<bench_support::RawChatClient>(port, rawIdA_, servers_->accounts().issueToken(rawIdA_),
                                            servers_->chat().domain());
    rawB_ = std::make_unique<bench_support::RawChatClient>(port, rawIdB_, servers_->accounts().issueToken(rawIdB_),
                                            servers_->chat().domain());
    outbox_ = std::make_unique<RawMessageTable>(folder_ / "raw-outbox.sqlite",
                                                RawMessageTable::Commit::Unsynced, "2");
    inbox_ = std::make_unique<RawMessageTable>(folder_ / "raw-inbox.sqlite",
                                               RawMessageTable::Commit::Synced, "1");
    ready_ = rawA_->signedIn() && rawB_->signedIn() && peers_[kUserA]->waitForLine("online") &&
             peers_[kUserB]->waitForLine("online");
  }
  ~LatencyRig() {
    peers_.clear();
    rawA_.reset();
    rawB_.reset();
    outbox_.reset();
    inbox_.reset();
    servers_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  LatencyRig(const LatencyRig&) = delete;
  LatencyRig& operator=(const LatencyRig&) = delete;

  bool ready() const { return ready_; }
  // What the last side that came back empty missed.
  const std::string& lost() const { return lost_; }

  struct Timing {
    double storedMs = -1;
    double deliveredMs = -1;
    double receiverMs = -1;
  };

  // A sends B a message through the app's stack.
  std::optional<Timing> ours(int n) {
    auto& a = *peers_[kUserA];
    auto& b = *peers_[kUserB];
    a.write(std::string("send ") + kUserB + " 今晚八点副本集合 " + std::to_string(n));
    const auto sending = idAndMoment(a.waitForLine("sending "));
    const auto stored = idAndMoment(b.waitForLine("stored "));
    const auto delivered = idAndMoment(a.waitForLine("delivered "));
    if (!sending || !stored || !delivered || stored->first != sending->first ||
        delivered->first != sending->first) {
      lost_ = "message " + std::to_string(n) + " through the program: " +
              (!sending ? "A never told its sending"
               : !stored ? "B never stored it"
               : !delivered ? "A never had it delivered"
                            : "the lines told of another message");
      return std::nullopt;
    }
    // Printed by another thread of B: before or after its "stored".
    std::optional<std::pair<std::string, int64_t>> received;
    const std::string arrival = "received " + sending->first + " ";
    for (const std::string& line : b.lines())
      if (line.rfind(arrival, 0) == 0) received = idAndMoment(line);
    if (!received) received = idAndMoment(b.waitForLine(arrival));
    if (!received) {
      lost_ = "message " + std::to_string(n) + " through the program: B never told its arrival";
      return std::nullopt;
    }
    // Outside the time: the rest of the exchange, so that the next repetition starts from
    // connections at rest. B's delivery receipt reaches A, and the server has A's answers to
    // both of its receipts (it keeps each receipt it forwards until then).
    if (!a.waitForLine("receipt " + sending->first + " ") || !serverHoldsNoReceiptsFor(kUserA)) {
      lost_ = "message " + std::to_string(n) + " through the program: the receipts never settled";
      return std::nullopt;
    }
    return Timing{double(stored->second - sending->second) * 1e-6,
                  double(delivered->second - sending->second) * 1e-6,
                  double(stored->second - received->second) * 1e-6};
  }

  // The raw A sends the raw B the same kind of frame; B stores it.
  std::optional<double> bare(int n) {
    // From the message's making on, as the program's time starts before its dictionary is made.
    const int64_t start = steadyNanos();
    wire::Msg msg;
    msg.set_msgid("bare-" + std::to_string(n));
    msg.set_from(rawIdA_ + "@" + servers_->chat().domain());
    msg.set_touser(rawIdB_ + "@" + servers_->chat().domain());
    msg.set_msgtype("normalchat");
    msg.set_msgtime(std::to_string(1781488800000LL + n));
    msg.set_body("今晚八点副本集合 " + std::to_string(n));
    // The sender keeps its message, as the program stores its row before the frame goes.
    if (!outbox_->store(msg)) {
      lost_ = "bare message " + std::to_string(n) + ": the raw A could not keep it";
      return std::nullopt;
    }
    rawA_->writeFrame(3, msg.SerializeAsString());
    wire::Msg received;
    if (!rawB_->readFrame(3, received) || !inbox_->store(received)) {
      lost_ = "bare message " + std::to_string(n) + ": the raw B never read or stored it";
      return std::nullopt;
    }
    const double ms = double(steadyNanos() - start) * 1e-6;
    if (received.msgid() != msg.msgid()) {
      lost_ = "bare message " + std::to_string(n) + ": the raw B read another message";
      return std::nullopt;
    }
    // Outside the time: B's delivery receipt, as a program sends it once the message is stored
    // (the server keeps a message until it, and refuses a sender more than his share of what it
    // keeps), and the frames it brings: the server's receipts to A and to B, and B's to A.
    wire::Msg receipt;
    receipt.set_msgid("bare-receipt-" + std::to_string(n));
    receipt.set_from(rawIdB_ + "@" + servers_->chat().domain());
    receipt.set_touser(rawIdA_ + "@" + servers_->chat().domain());
    receipt.set_msgtype("msgStatus");
    receipt.set_msgtime(std::to_string(1781488800000LL + n));
    receipt.set_body(R"({"src_id":")" + msg.msgid() +
                     R"(","received":"true","msgStatus":"Delivered"})");
    rawB_->writeFrame(3, receipt.SerializeAsString());
    if (!readAcknowledgedAndDelivered(*rawA_, msg.msgid()) ||
        !readUntil(*rawB_, {{"serverAck", receipt.msgid()}})) {
      lost_ = "bare message " + std::to_string(n) + ": a receipt never came";
      return std::nullopt;
    }
    return ms;
  }

 private:
  // Reads the sender's messages until the server's receipt of the message (which names it by
  // the sender's id and gives the server's) and the recipient's delivery receipt, which names it
  // by the server's id, as the program keeps a sent message under it from the server's receipt.
  static bool readAcknowledgedAndDelivered(bench_support::RawChatClient& client,
                                           const std::string& msgId) {
    std::string serverId;
    bool delivered = false;
    const auto names = [](const wire::Msg& frame, const std::string& id) {
      return !id.empty() && frame.body().find(R"("src_id":")" + id + '"') != std::string::npos;
    };
    for (wire::Msg frame; (serverId.empty() || !delivered) && client.readFrame(3, frame);) {
      if (frame.msgtype() == "serverAck" && names(frame, msgId)) serverId = frame.serverid();
      // The recipient's receipt names the server's id (the sender's own, where the server knew
      // no other).
      if (frame.msgtype() == "msgStatus" && (names(frame, serverId) || names(frame, msgId)))
        delivered = true;
    }
    return !serverId.empty() && delivered;
  }

  // Reads the client's messages until each awaited one, a type and the message id it names
  // (in any order), has come.
  static bool readUntil(bench_support::RawChatClient& client,
                        std::vector<std::pair<std::string, std::string>> awaited) {
    for (wire::Msg frame; !awaited.empty() && client.readFrame(3, frame);)
      std::erase_if(awaited, [&](const auto& one) {
        return frame.msgtype() == one.first &&
               frame.body().find(R"("src_id":")" + one.second + '"') != std::string::npos;
      });
    return awaited.empty();
  }

  // Waits (outside the time) until the chat server keeps no receipt for the user any more.
  bool serverHoldsNoReceiptsFor(const std::string& userId) {
    const int64_t limit = steadyNanos() + 20'000'000'000LL;
    while (servers_->keeper().keptReceiptCount(userId) != 0) {
      if (steadyNanos() > limit) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }

  fs::path folder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::map<std::string, std::unique_ptr<test::ChildProcess>> peers_;
  std::string rawIdA_;
  std::string rawIdB_;
  std::unique_ptr<bench_support::RawChatClient> rawA_;
  std::unique_ptr<bench_support::RawChatClient> rawB_;
  std::unique_ptr<RawMessageTable> outbox_;
  std::unique_ptr<RawMessageTable> inbox_;
  bool ready_ = false;
  std::string lost_;
};

double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, size_t(share * double(samples.size())));
  return samples[at];
}

void BM_MessageLatency(benchmark::State& state) {
  LatencyRig rig;
  if (!rig.ready()) {
    state.SkipWithError("the two programs or the raw clients never signed in");
    return;
  }
  // What the benchmarks before this one wrote is on the disk before the first message: its
  // write-back would otherwise land on the synced commits measured here.
  ::sync();
  std::vector<double> stored;
  std::vector<double> delivered;
  std::vector<double> receiver;
  std::vector<double> bare;
  int n = 0;
  for (auto _ : state) {
    std::optional<LatencyRig::Timing> oursNow;
    std::optional<double> bareNow;
    if (n % 2 == 0) {
      oursNow = rig.ours(n);
      bareNow = rig.bare(n);
    } else {
      bareNow = rig.bare(n);
      oursNow = rig.ours(n);
    }
    ++n;
    if (!oursNow || !bareNow) {
      state.SkipWithError(("a message was lost or took longer than the wait limit: " + rig.lost()).c_str());
      return;
    }
    stored.push_back(oursNow->storedMs);
    delivered.push_back(oursNow->deliveredMs);
    receiver.push_back(oursNow->receiverMs);
    bare.push_back(*bareNow);
    state.SetIterationTime(oursNow->storedMs * 1e-3);
  }
  state.counters["median_ms"] = percentile(stored, 0.5);
  state.counters["p99_ms"] = percentile(stored, 0.99);
  state.counters["delivered_median_ms"] = percentile(delivered, 0.5);
  state.counters["delivered_p99_ms"] = percentile(delivered, 0.99);
  state.counters["receiver_median_ms"] = percentile(receiver, 0.5);
  state.counters["receiver_p99_ms"] = percentile(receiver, 0.99);
  state.counters["bare_median_ms"] = percentile(bare, 0.5);
  state.counters["bare_p99_ms"] = percentile(bare, 0.99);
  state.counters["ratio"] = percentile(bare, 0.5) / percentile(stored, 0.5);
}
BENCHMARK(BM_MessageLatency)
    ->Iterations(kMessages)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace message_latency_bench
