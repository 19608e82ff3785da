// Two users chat, one-to-one and in a group, through the stand-in chat server while it makes one
// connection fault after another, on each user's connection in turn. Each user runs the
// program's own chat stack (the connection owner, dispatch, store, receipts and the send
// tracker) in a program of its own with its own home and store, on a virtual clock of its own
// that the test moves for both: the stack keeps the signed-in user and the store process-wide,
// so two cannot share one process. At the end nothing the server accepted may be lost or doubled,
// nothing left "sending", and each badge must have equalled its stored unread count. Then both
// sign in once more: the receipts the faults cut off come again, so no message its recipient
// stored stays failed ("0") at its sender; and every message still failed is resent as the chat
// screen resends, after which each message of the run is stored once by its recipient and
// delivered ("3" or "4") at its sender.
//
// The short form makes 100 faults. ZORVI_SOAK_FAULTS sets another number (the long form makes
// 10000) and ZORVI_SOAK_SEED the seed; the seed is printed so that a failing run can be made
// again. Every 50 faults a quiet minute passes (ZORVI_SOAK_QUIET_EVERY sets another number of
// faults, 0 none: faults back to back); ZORVI_SOAK_HEARTBEATS sets heartbeats that pass after
// every fault (none by default).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "servers/ChildProcess.h"
#include "serving/AccountBook.h"
#include "serving/ChatFaults.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace chat_soak_test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";
constexpr const char* kGroup = "300";
constexpr int kShortFaults = 100;
constexpr int kDefaultQuietEvery = 50;
constexpr uint64_t kDefaultSeed = 20261215;

// A whole number from the environment, or the fallback when it is unset or not one.
int soakSetting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= 0 ? static_cast<int>(value) : fallback;
}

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

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// One user's program, driven over its standard input.
class SoakClient {
 public:
  struct Row {
    std::string kind;  // "common" or "group"
    std::string id;
    std::string sender;
    std::string status;
  };
  struct Report {
    std::vector<Row> rows;
    std::map<std::string, int> shown;
    std::string integrity;
  };
  // What the conversation rows count against what is stored: stored minus unread changes only
  // when the user writes to the conversation.
  struct Badge {
    int64_t read = 0;
    int64_t groupRead = 0;
  };

  SoakClient(const std::string& userId, const std::string& peerId, uint16_t chatPort,
             const std::string& token, const std::string& appServer, const fs::path& home)
      : userId_(userId), peerId_(peerId) {
    fs::remove_all(home);
    fs::create_directories(home);
    char start[32];
    std::snprintf(start, sizeof start, "%.3f", base::now());
    process_ = std::make_unique<test::ChildProcess>(
        ZORVI_SOAK_PEER_CLIENT,
        std::vector<std::string>{std::to_string(chatPort), userId, token, start},
        std::map<std::string, std::string>{{"ZORVI_HOME", home.string()},
                                           {"ZORVI_APP_SERVER", appServer}});
  }
  ~SoakClient() { process_->kill(); }

  const std::string& userId() const { return userId_; }
  bool started() const { return process_->started(); }

  // The lines the command answered with, before its "done"; nothing when it never finished.
  std::optional<std::vector<std::string>> command(const std::string& line,
                                                  std::chrono::seconds limit = 60s) {
    process_->write(line);
    if (!process_->waitForLine("done", limit)) {
      ADD_FAILURE() << "user " << userId_ << " never finished \"" << line << "\"";
      return std::nullopt;
    }
    const auto& lines = process_->lines();
    std::vector<std::string> answer;
    size_t at = next_;
    for (; at < lines.size() && lines[at] != "done"; ++at) answer.push_back(lines[at]);
    next_ = at + 1;
    return answer;
  }

  // The id of the message, or "-" when nothing went out or was stored.
  std::string send(const std::string& text) {
    return sentId(command("send " + peerId_ + " " + text));
  }
  std::string sendToGroup(const std::string& text) {
    return sentId(command(std::string("group ") + kGroup + " " + text));
  }
  bool connected() { return answerLine(command("state"), "state ") == "state 1"; }
  void advance(double seconds) { command("advance " + std::to_string(seconds)); }
  void reconnect() { command("reconnect"); }
  // Resends the failed messages of the conversation with the peer and of the group; how many.
  int resendFailed() {
    // Thousands of them after the long form's faults: each walks the screen's rows.
    const auto line = answerLine(command("resend " + peerId_ + " " + kGroup, 1800s), "resent ");
    return line ? std::atoi(line->substr(7).c_str()) : -1;
  }
  std::optional<Badge> badge() {
    const auto line = answerLine(command("badge " + peerId_ + " " + kGroup), "badge ");
    const auto values = words(line.value_or(""));
    if (values.size() != 5) return std::nullopt;
    return Badge{std::stoll(values[2]) - std::stoll(values[1]),
                 std::stoll(values[4]) - std::stoll(values[3])};
  }
  Report report() {
    Report out;
    const auto answer = command("report");
    if (!answer) return out;
    for (const std::string& line : *answer) {
      const auto values = words(line);
      if (values.size() == 5 && values[0] == "row") {
        out.rows.push_back({values[1], values[2], values[3], values[4]});
      } else if (values.size() == 4 && values[0] == "row") {
        out.rows.push_back({values[1], values[2], values[3], ""});  // no status
      } else if (values.size() == 3 && values[0] == "shown") {
        out.shown[values[1]] = std::stoi(values[2]);
      } else if (line.rfind("integrity ", 0) == 0) {
        out.integrity = line.substr(10);
      }
    }
    return out;
  }

 private:
  // The answer's line that starts with the prefix.
  static std::optional<std::string> answerLine(
      const std::optional<std::vector<std::string>>& answer, const std::string& prefix) {
    if (!answer) return std::nullopt;
    for (const std::string& line : *answer)
      if (line.rfind(prefix, 0) == 0) return line;
    return std::nullopt;
  }
  static std::string sentId(const std::optional<std::vector<std::string>>& answer) {
    const auto line = answerLine(answer, "sent ");
    return line ? line->substr(5) : "-";
  }

  const std::string userId_;
  const std::string peerId_;
  std::unique_ptr<test::ChildProcess> process_;
  size_t next_ = 0;
};

class ChatSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    const std::string run = std::to_string(++made);
    stateFolder_ = test::temporaryHome() / ("soak-servers-" + run);
    homeA_ = test::temporaryHome() / ("soak-home-a-" + run);
    homeB_ = test::temporaryHome() / ("soak-home-b-" + run);
    fs::remove_all(stateFolder_);
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    options.demoWorld = false;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    faults_ = std::make_unique<serving::ChatFaults>(seed_);
    auto& chat = servers_->chat();
    chat.setFaults(faults_.get());
    chat.setGroupMembers(kGroup, {kUserA, kUserB});
    chat.setRelayedHandler([this](const serving::StandInChatServer::Relayed& relayed) {
      std::lock_guard lock(mutex_);
      accepted_.push_back(relayed);
    });

    a_ = std::make_unique<SoakClient>(kUserA, kUserB, chat.port(),
                                      servers_->accounts().issueToken(kUserA),
                                      servers_->app().baseUrl(), homeA_);
    b_ = std::make_unique<SoakClient>(kUserB, kUserA, chat.port(),
                                      servers_->accounts().issueToken(kUserB),
                                      servers_->app().baseUrl(), homeB_);
  }

  void TearDown() override {
    a_.reset();
    b_.reset();
    servers_->chat().setRelayedHandler(nullptr);
    servers_->chat().setFaults(nullptr);
    servers_.reset();
    for (const fs::path& folder : {stateFolder_, homeA_, homeB_}) fs::remove_all(folder);
  }

  void advanceBoth(double seconds) {
    a_->advance(seconds);
    b_->advance(seconds);
  }

  // Nothing is on its way: the armed fault struck, both are signed in, and each acknowledged
  // everything the server keeps for it.
  bool atRest() {
    auto& chat = servers_->chat();
    return !faults_->pending() && chat.isOnline(kUserA) && chat.isOnline(kUserB) &&
           servers_->keeper().kept(kUserA).empty() && servers_->keeper().kept(kUserB).empty() &&
           a_->connected() && b_->connected();
  }

  std::string restReport() {
    auto& chat = servers_->chat();
    return std::string("fault pending ") + (faults_->pending() ? "yes" : "no") + ", A online " +
           (chat.isOnline(kUserA) ? "yes" : "no") + " connected " +
           (a_->connected() ? "yes" : "no") + ", B online " +
           (chat.isOnline(kUserB) ? "yes" : "no") + " connected " +
           (b_->connected() ? "yes" : "no") + ", kept for A " +
           std::to_string(servers_->keeper().kept(kUserA).size()) + ", for B " +
           std::to_string(servers_->keeper().kept(kUserB).size());
  }

  // Until at rest: traffic to the user a fault waits for a frame for, time for a stalled
  // connection or one that is away.
  bool settle(bool stalled, SoakClient* faulted = nullptr, SoakClient* other = nullptr) {
    if (stalled) advanceBoth(36);
    for (int round = 0; round < 200; ++round) {
      if (test::pumpMainUntil([&] { return atRest(); }, round == 0 ? 300ms : 100ms)) return true;
      if (faulted && faults_->pending() && servers_->chat().isOnline(faulted->userId())) {
        other->send("推");
      } else {
        advanceBoth(1);
      }
    }
    return false;
  }

  // Time passes with nothing sent until heartbeats have proved read every kept receipt that
  // was written to a connection (one whose writing a fault dropped waits for the next
  // sign-in). Each heartbeat waits for the echo of the one before, so the clocks move one
  // heartbeat interval at a time, each answered before the next.
  // Time for `count` heartbeats on each connection, each answered before the next, with nothing
  // sent meanwhile.
  bool heartbeats(int count) {
    for (int i = 0; i < count; ++i) {
      advanceBoth(31);
      if (!settle(false)) return false;
    }
    return true;
  }

  bool quietMinute() {
    auto& keeper = servers_->keeper();
    const auto allRead = [&] {
      return keeper.writtenReceiptCount(kUserA) == 0 && keeper.writtenReceiptCount(kUserB) == 0;
    };
    for (int round = 0; round < 8 && !allRead(); ++round) {
      advanceBoth(31);
      test::pumpMainUntil(allRead, 300ms);
    }
    return allRead() && settle(false);
  }

  std::vector<serving::StandInChatServer::Relayed> accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
  }

  uint64_t seed_ = seedToUse();
  fs::path stateFolder_;
  fs::path homeA_;
  fs::path homeB_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::unique_ptr<serving::ChatFaults> faults_;
  std::unique_ptr<SoakClient> a_;
  std::unique_ptr<SoakClient> b_;
  std::mutex mutex_;
  std::vector<serving::StandInChatServer::Relayed> accepted_;
};

TEST_F(ChatSoakTest, NoMessageIsLostOrDoubledAcrossConnectionFaults) {
  const int faults = faultsToMake();
  const int quietEvery = soakSetting("ZORVI_SOAK_QUIET_EVERY", kDefaultQuietEvery);
  const int heartbeatsBetween = soakSetting("ZORVI_SOAK_HEARTBEATS", 0);
  std::printf("chat soak: %d faults, seed %llu (ZORVI_SOAK_SEED=%llu to run it again); %s; "
              "%d heartbeats after each fault\n",
              faults, static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_),
              quietEvery == 0 ? "faults back to back"
                              : ("a quiet minute every " + std::to_string(quietEvery) + " faults").c_str(),
              heartbeatsBetween);
  std::fflush(stdout);
  ASSERT_TRUE(a_->started() && b_->started());
  a_->command("connect");
  b_->command("connect");
  ASSERT_TRUE(settle(false)) << "never both signed in: " << restReport();

  std::map<serving::ChatFault, int> kinds;
  std::map<std::string, int> struckOn;
  for (int step = 0; step < faults; ++step) {
    // The users take turns: the faults strike the one, the other writes to him.
    SoakClient& faulted = step % 2 == 0 ? *a_ : *b_;
    SoakClient& other = step % 2 == 0 ? *b_ : *a_;
    const std::string n = std::to_string(step);
    const serving::ChatFault fault = faults_->draw();
    ++kinds[fault];
    ++struckOn[faulted.userId()];
    faults_->arm(faulted.userId(), fault);
    servers_->chat().strikeNow(faulted.userId());

    // He writes as the fault strikes (nothing is on its way to him yet, so what his rows count
    // now is the mark to hold); then the other writes to him.
    faulted.send("又" + n);
    faulted.sendToGroup("群又" + n);
    const auto mark = faulted.badge();
    ASSERT_TRUE(mark);
    other.send("一" + n);
    other.sendToGroup("群一" + n);
    other.send("二" + n);

    const bool stalled =
        fault == serving::ChatFault::StallReads || fault == serving::ChatFault::StallWrites;
    ASSERT_TRUE(settle(stalled, &faulted, &other))
        << "step " << step << " (" << serving::chatFaultName(fault) << " on "
        << faulted.userId() << ") never came to rest: " << restReport() << "; seed " << seed_;
    // Each message that arrived since counts once on his badges.
    const auto now = faulted.badge();
    ASSERT_TRUE(now);
    ASSERT_EQ(now->read, mark->read)
        << "step " << step << " (" << serving::chatFaultName(fault) << " on "
        << faulted.userId() << "): one-to-one badge; seed " << seed_;
    ASSERT_EQ(now->groupRead, mark->groupRead)
        << "step " << step << " (" << serving::chatFaultName(fault) << " on "
        << faulted.userId() << "): group badge; seed " << seed_;
    // Now and then a quiet minute, as real connections have between faults: heartbeats prove
    // the receipts written read, so what each sign-in hands over again stays small.
    if (quietEvery > 0 && (step + 1) % quietEvery == 0) {
      ASSERT_TRUE(quietMinute()) << "step " << step << ": " << restReport();
    }
    ASSERT_TRUE(heartbeats(heartbeatsBetween)) << "step " << step << ": " << restReport();
    if ((step + 1) % 1000 == 0) {
      std::printf("chat soak: %d faults made; receipts kept for A %lld, for B %lld\n", step + 1,
                  static_cast<long long>(servers_->keeper().keptReceiptCount(kUserA)),
                  static_cast<long long>(servers_->keeper().keptReceiptCount(kUserB)));
      std::fflush(stdout);
    }
  }
  // The trackers' time passes: whatever has no receipt by now fails.
  advanceBoth(61);
  ASSERT_TRUE(settle(false)) << restReport();
  EXPECT_EQ(faults_->struck(), faults);

  // Checks every message the server accepted so far against the two stores and the senders'
  // rows; `final` also asks that nothing be failed. The endings counted, by user.
  auto check = [&](bool final) {
    const auto relayed = accepted();
    std::map<std::string, SoakClient::Report> reports = {{kUserA, a_->report()},
                                                        {kUserB, b_->report()}};
    // Every message the server accepted is in its recipient's store once, and was announced
    // once.
    std::map<std::string, std::set<std::string>> acceptedIdsOf;  // by sender: own and server ids
    std::map<std::string, int> acceptedFor;                       // by recipient and kind
    int lostOrDoubled = 0;
    for (const auto& message : relayed) {
      const std::string recipient =
          message.toGroup ? (message.sender == kUserA ? kUserB : kUserA) : message.to;
      const std::string kind = message.toGroup ? "group" : "common";
      const std::string storedAs = message.toGroup ? message.serverId : message.msgId;
      acceptedIdsOf[message.sender].insert(message.msgId);
      acceptedIdsOf[message.sender].insert(message.serverId);
      ++acceptedFor[recipient + " " + kind];
      const auto& report = reports[recipient];
      int copies = 0;
      for (const auto& row : report.rows)
        copies += row.kind == kind && row.id == storedAs && row.sender == message.sender;
      const auto shown = report.shown.find(storedAs);
      const int timesShown = shown == report.shown.end() ? 0 : shown->second;
      if (copies != 1 || timesShown != 1) {
        if (++lostOrDoubled <= 10)
          ADD_FAILURE() << kind << " " << storedAs << " from " << message.sender << " to "
                        << recipient << ": " << copies << " stored, shown " << timesShown
                        << " times; seed " << seed_;
      }
    }
    EXPECT_EQ(lostOrDoubled, 0);

    // Nothing else is stored as received; every own message ends delivered or failed, a
    // delivered one was accepted, and one its recipient stored is not failed.
    std::map<std::string, std::map<std::string, int>> endings;  // by user: "kind status" -> count
    int failedThoughStored = 0;
    for (const auto& [user, report] : reports) {
      std::map<std::string, int> received;
      for (const auto& row : report.rows) {
        if (row.sender != "you") {
          ++received[user + " " + row.kind];
          continue;
        }
        ++endings[user][row.kind + " \"" + row.status + "\""];
        if (row.status == "0" && acceptedIdsOf[user].count(row.id) != 0) {
          ++endings[user][row.kind + " \"0\" though accepted"];
          if (++failedThoughStored <= 10)
            ADD_FAILURE() << user << "'s " << row.kind << " message " << row.id
                          << " is failed though its recipient has it; seed " << seed_;
        }
        if (final) {
          EXPECT_TRUE(row.status == "3" || row.status == "4")
              << user << "'s " << row.kind << " message " << row.id << " ends \"" << row.status
              << "\" after the resends; seed " << seed_;
        } else {
          EXPECT_TRUE(row.status == "0" || row.status == "3" || row.status == "4")
              << user << "'s " << row.kind << " message " << row.id << " ends \"" << row.status
              << "\"; seed " << seed_;
        }
        if (row.status == "3" || row.status == "4") {
          EXPECT_EQ(acceptedIdsOf[user].count(row.id), 1u)
              << user << "'s " << row.kind << " message " << row.id
              << " shows delivered but the server never accepted it; seed " << seed_;
        }
      }
      for (const char* kind : {"common", "group"}) {
        const std::string key = user + " " + kind;
        EXPECT_EQ(received[key], acceptedFor[key]) << key << "; seed " << seed_;
      }
      EXPECT_EQ(report.integrity, "ok") << user;
    }
    EXPECT_EQ(failedThoughStored, 0);
    // Every copy was acknowledged.
    EXPECT_TRUE(servers_->keeper().kept(kUserA).empty());
    EXPECT_TRUE(servers_->keeper().kept(kUserB).empty());
    std::printf("chat soak: %s: the server accepted %zu messages, each stored once: %s\n",
                final ? "after the resends" : "after the faults", relayed.size(),
                lostOrDoubled == 0 ? "yes" : "no");
    for (const auto& [user, counts] : endings) {
      std::printf("chat soak: %s's own messages:", user.c_str());
      for (const auto& [ending, count] : counts) std::printf(" %s %d;", ending.c_str(), count);
      std::printf("\n");
    }
    std::fflush(stdout);
  };

  // Both sign in once more: what the faults cut off comes again.
  a_->reconnect();
  b_->reconnect();
  ASSERT_TRUE(settle(false)) << restReport();
  {
    SCOPED_TRACE("after the faults and one more sign-in");
    check(false);
  }
  // The failed ones are resent as the chat screen resends; the server answers a repeated id
  // without relaying it again.
  const int resentByA = a_->resendFailed();
  const int resentByB = b_->resendFailed();
  ASSERT_TRUE(settle(false)) << restReport();
  advanceBoth(1);
  ASSERT_TRUE(settle(false)) << restReport();
  std::printf("chat soak: resent %d of A's and %d of B's messages\n", resentByA, resentByB);
  {
    SCOPED_TRACE("after the resends");
    check(true);
  }

  std::printf("chat soak: seed %llu, %d faults struck (%d on A, %d on B):",
              static_cast<unsigned long long>(seed_), faults_->struck(), struckOn[kUserA],
              struckOn[kUserB]);
  for (const auto& [kind, count] : kinds)
    std::printf(" %s %d;", std::string(serving::chatFaultName(kind)).c_str(), count);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

}  // namespace chat_soak_test
