// A chat client killed in the middle of a burst of incoming messages: whatever it acknowledged is
// in its database, the file is sound for any SQLite, and nothing is stored twice when the server
// delivers again what it has no receipt for.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/Json.h"
#include "chat/transport/ChatWireMessages.h"
#include "support/FakeAppServer.h"
#include "support/FakeChatServer.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace incoming_crash_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDomain = "@chat.zorvi";
// The client is user 10001; its database lies where the store keeps it in the client's home.
const fs::path kDatabase = fs::path("Library") / "Application Support" / "Zorvi" / "10001.sqlite";

// The client program, started with its own home; killed (SIGKILL) and reaped when this goes.
class ClientProcess {
 public:
  ClientProcess(const fs::path& home, const std::string& appServer, uint16_t chatPort,
                const fs::path& log) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.starts_with("ZORVI_HOME=") || text.starts_with("ZORVI_APP_SERVER=")) continue;
      environment.push_back(text);
    }
    environment.push_back("ZORVI_HOME=" + home.string());
    environment.push_back("ZORVI_APP_SERVER=" + appServer);
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = ZORVI_INCOMING_CHAT_CLIENT;
    std::string port = std::to_string(chatPort);
    char* argv[] = {program.data(), port.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ClientProcess() { kill(); }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Returns whether the client was still running when the signal came.
  bool kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = 0;
};

// What the stock sqlite3 shell prints for the statement on the file.
std::string sqliteShell(const fs::path& file, const std::string& statement) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "(no pipe)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program = "sqlite3";
  std::string path = file.string();
  std::string sql = statement;
  char* argv[] = {program.data(), path.data(), sql.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(pipeEnds[0]);
  if (spawned != 0) return "(the sqlite3 shell is not installed)";
  int status = 0;
  ::waitpid(pid, &status, 0);
  return output;
}

// How many records of each message id the client's database holds.
std::map<std::string, int> storedMessageIds(const fs::path& file) {
  std::map<std::string, int> ids;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT messageuuid FROM DSCommonMsgs", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(select, 0);
      ++ids[text ? reinterpret_cast<const char*>(text) : ""];
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return ids;
}

ChatMsg chatMessage(const std::string& msgId, int sender) {
  ChatMsg msg;
  msg.msgId = msgId;
  msg.from = fmt::format("2000{}{}", sender % 5, kDomain);
  msg.toUser = std::string("10001") + kDomain;
  msg.msgType = "normalchat";
  msg.msgTime = std::to_string(1781488800000LL + sender);
  msg.body = "今晚八点副本集合 " + msgId;
  return msg;
}

// The ids the client acknowledged on one connection, in the order its receipts arrived.
std::vector<std::string> receiptsOf(const test::FakeChatServer& server, int connection) {
  std::vector<std::string> ids;
  for (const auto& frame : server.frames()) {
    if (frame.connection != connection || frame.type != 3) continue;
    const auto msg = decodeChatMsg(frame.body);
    if (!msg || msg->msgType != "msgStatus") continue;
    const auto body = base::Json::parse(msg->body, nullptr, false);
    if (body.is_object() && body.value("src_id", "") == msg->msgId) ids.push_back(msg->msgId);
  }
  return ids;
}

}  // namespace

TEST(IncomingCrashTest, KilledDuringABurstKeepsWhatItAcknowledgedOnceInASoundFile) {
  const fs::path home = test::temporaryHome() / "killed-client";
  fs::create_directories(home);
  test::FakeChatServer chat;
  test::FakeAppServer app;
  app.answer("116", test::FakeAppServer::Answer::entity(
                        {{"address", fmt::format("{}:{}", chat.host(), chat.port())},
                         {"name", kDomain}}));

  std::mt19937 random(20260615);
  std::vector<std::string> sent;           // every id the server delivered at least once
  std::set<std::string> acknowledged;      // every id the client sent a receipt for
  int nextId = 0;
  int interrupted = 0;  // rounds that ended before every message of the burst was acknowledged
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(fmt::format("round {} (client log: {})", round, (home / "client.log").string()));
    // Counted before the client starts: its sign-in frame may arrive before this thread looks.
    size_t seen = chat.frames().size();
    ClientProcess client(home, app.baseUrl(), chat.port(), home / "client.log");
    ASSERT_TRUE(client.started());

    // Sign-in: the client asks for the chat server, connects and signs in; the server accepts.
    ASSERT_TRUE(chat.waitForConnection(round));
    ASSERT_TRUE(chat.waitForFrames(seen + 1));
    ASSERT_EQ(chat.frames().back().type, 1);
    ChatOfflineMsg accepted;
    accepted.jid = std::string("10001") + kDomain;
    chat.sendFrame(2, encodeChatBody(accepted));

    // The burst: what is still unacknowledged, some acknowledged messages whose receipts the
    // server did not keep, and new ones.
    std::vector<std::string> burst;
    for (const auto& id : sent)
      if (!acknowledged.contains(id)) burst.push_back(id);
    std::vector<std::string> again(acknowledged.begin(), acknowledged.end());
    std::shuffle(again.begin(), again.end(), random);
    for (size_t i = 0; i < again.size() && i < 8; ++i) burst.push_back(again[i]);
    for (int i = 0; i < 120; ++i) {
      burst.push_back(fmt::format("m{}", nextId++));
      sent.push_back(burst.back());
    }
    std::string bytes;
    for (size_t i = 0; i < burst.size(); ++i)
      bytes += encodeChatFrame(chatMessage(burst[i], static_cast<int>(i)));
    seen = chat.frames().size();
    chat.sendBytes(bytes);

    // Killed once a seeded number of receipts has arrived, while the rest is on its way.
    const size_t killAfter =
        std::uniform_int_distribution<size_t>(1, burst.size() - 1)(random);
    ASSERT_TRUE(chat.waitForFrames(seen + killAfter));
    client.kill();
    ASSERT_TRUE(chat.waitForClientGone());
    const auto receipts = receiptsOf(chat, round);
    acknowledged.insert(receipts.begin(), receipts.end());
    if (receipts.size() < burst.size()) ++interrupted;

    const fs::path database = home / kDatabase;
    EXPECT_EQ(sqliteShell(database, "PRAGMA integrity_check;"), "ok\n");
    const auto stored = storedMessageIds(database);
    for (const auto& id : acknowledged) EXPECT_TRUE(stored.contains(id)) << "lost " << id;
    for (const auto& [id, copies] : stored) {
      EXPECT_EQ(copies, 1) << id;
      EXPECT_TRUE(std::find(sent.begin(), sent.end(), id) != sent.end()) << id;
    }
    if (::testing::Test::HasFailure()) break;
  }
  // The kills came in the middle of the work, not after it.
  EXPECT_GT(interrupted, 0);
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

}  // namespace incoming_crash_test
