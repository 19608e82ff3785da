// The stand-in chat server under a crowd: 1,000 raw chat clients in this process, signed in,
// each sending a run of messages to a partner (client i to client i + 500), one at a time: the
// next goes once the server's receipt of the last is back. The clients answer as the program
// does: every message received with its delivery receipt, and every receipt of the server's and
// every relayed delivery receipt with a receipt to the server's receipt sender. Fifty of the
// clients also send a heartbeat every 200 ms and time its echo.
//   - ours: the stand-in chat server (its relay, its kept messages and receipts in its store);
//   - bare: a relay written here on epoll, protobuf and SQLite, doing the same job: it answers
//     sign-ins, checks each message against the ids its sender sent before (a repeat is answered
//     and not relayed) and the recipient's black list, keeps each message (WAL,
//     synchronous=NORMAL, as the stand-ins' store) until its delivery receipt and each of its
//     own receipts and each relayed delivery receipt until it is answered, relays the messages
//     and the receipts (a receipt naming the message by the id its sender keeps it under since
//     the server's receipt), answers each message and receipt with the server's receipt, and
//     echoes heartbeats; each message's writes are one commit.
// The same clients run the same traffic through both, each repetition on a fresh server state,
// in turns whose order alternates. The time shown is ours; "msgs_per_s" and "bare_msgs_per_s"
// count messages delivered a second, "ratio" is ours over bare's (1.0: as fast), "p99_ms" and
// "median_ms" the time from a send to the partner's reading it, "heartbeat_max_ms" the slowest
// echo of a heartbeat.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "RawChatClient.h"
#include "base/Json.h"
#include "chat/transport/ZorviRoot.pb.h"
#include "serving/AccountBook.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"

namespace crowd_bench {

namespace {

namespace fs = std::filesystem;
namespace wire = zorvi::chat;

constexpr int kClients = 1000;
constexpr int kMessagesEach = 10;
constexpr int kHeartbeatEvery = 20;  // every 20th client sends heartbeats
constexpr int64_t kHeartbeatGapNs = 200'000'000;
constexpr int64_t kRunLimitNs = 300'000'000'000;
constexpr size_t kHeaderSize = 10;
constexpr int32_t kLogin = 1, kAnswer = 2, kMsg = 3, kHeart = 4;
constexpr const char* kDomain = "chat.zorvi";
// The sender of the server's receipts; a receipt sent to it answers one of them.
constexpr const char* kReceiptSender = "messageack";

int64_t steadyNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string frameBytes(int32_t type, const std::string& body) {
  wire::Bound header;
  header.set_type(type);
  header.set_size(static_cast<int32_t>(body.size()));
  return header.SerializeAsString() + body;
}

// Writes everything, waiting for room when the socket is full.
bool writeAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n > 0) {
      at += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd wait{fd, POLLOUT, 0};
      ::poll(&wait, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Frames out of a byte stream.
class FrameReader {
 public:
  // Reads what the socket has; false when it closed or failed.
  bool fill(int fd) {
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        bytes_.append(chunk, size_t(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }
  // The next whole frame, if there is one.
  bool next(int32_t& type, std::string& body) {
    if (bytes_.size() - at_ < kHeaderSize) return compact();
    wire::Bound header;
    if (!header.ParseFromArray(bytes_.data() + at_, int(kHeaderSize)) || header.size() < 0)
      return compact();
    const size_t size = size_t(header.size());
    if (bytes_.size() - at_ < kHeaderSize + size) return compact();
    type = header.type();
    body.assign(bytes_, at_ + kHeaderSize, size);
    at_ += kHeaderSize + size;
    return true;
  }

 private:
  bool compact() {
    bytes_.erase(0, at_);
    at_ = 0;
    return false;
  }
  std::string bytes_;
  size_t at_ = 0;
};

std::string localPart(const std::string& address) { return address.substr(0, address.find('@')); }

// The id a receipt names: "src_id" of its JSON body.
std::string sourceOf(const std::string& body) {
  const auto parsed = base::parseJson(body);
  if (!parsed || !parsed->is_object() || !parsed->contains("src_id") ||
      !(*parsed)["src_id"].is_string())
    return "";
  return (*parsed)["src_id"].get<std::string>();
}

// ---- The bare relay ----

class BareRelay {
 public:
  explicit BareRelay(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE kept (user TEXT, msgid TEXT, message BLOB);"
                 "CREATE INDEX kept_by_user ON kept (user, msgid);"
                 "CREATE TABLE sent (sender TEXT, msgid TEXT, serverid TEXT, "
                 "PRIMARY KEY (sender, msgid));"
                 "CREATE TABLE blocks (asker TEXT, target TEXT, PRIMARY KEY (asker, target));",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO kept VALUES (?1, ?2, ?3)", -1, &keep_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM kept WHERE user = ?1 AND msgid = ?2", -1, &drop_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT serverid FROM sent WHERE sender = ?1 AND msgid = ?2", -1,
                       &sentBefore_, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO sent VALUES (?1, ?2, ?3)", -1, &rememberSent_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT 1 FROM blocks WHERE asker = ?1 AND target = ?2", -1,
                       &blocked_, nullptr);
    sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4096);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    setNonBlocking(listener_);
    ::pipe(wake_);
    thread_ = std::thread([this] { run(); });
  }
  ~BareRelay() {
    ::write(wake_[1], "x", 1);
    thread_.join();
    for (auto& [fd, connection] : connections_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    for (sqlite3_stmt* statement :
         {keep_, drop_, sentBefore_, rememberSent_, blocked_, begin_, commit_})
      sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  BareRelay(const BareRelay&) = delete;
  BareRelay& operator=(const BareRelay&) = delete;

  uint16_t port() const { return port_; }

 private:
  struct Connection {
    FrameReader reader;
    std::string user;
  };

  void run() {
    const int poller = ::epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    ::epoll_ctl(poller, EPOLL_CTL_ADD, listener_, &event);
    event.data.fd = wake_[0];
    ::epoll_ctl(poller, EPOLL_CTL_ADD, wake_[0], &event);
    std::vector<epoll_event> ready(256);
    for (;;) {
      const int count = ::epoll_wait(poller, ready.data(), int(ready.size()), 1000);
      for (int i = 0; i < count; ++i) {
        const int fd = ready[size_t(i)].data.fd;
        if (fd == wake_[0]) {
          ::close(poller);
          return;
        }
        if (fd == listener_) {
          for (int client; (client = ::accept(listener_, nullptr, nullptr)) >= 0;) {
            setNonBlocking(client);
            int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            connections_[client];
            epoll_event added{};
            added.events = EPOLLIN;
            added.data.fd = client;
            ::epoll_ctl(poller, EPOLL_CTL_ADD, client, &added);
          }
          continue;
        }
        Connection& connection = connections_[fd];
        const bool open = connection.reader.fill(fd);
        int32_t type = 0;
        std::string body;
        while (connection.reader.next(type, body)) handle(fd, connection, type, body);
        if (!open) {
          ::epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
          if (!connection.user.empty()) userFd_.erase(connection.user);
          connections_.erase(fd);
          ::close(fd);
        }
      }
    }
  }

  void handle(int fd, Connection& connection, int32_t type, const std::string& body) {
    if (type == kHeart) {
      writeAll(fd, frameBytes(kHeart, body));
      return;
    }
    if (type == kLogin) {
      wire::Login login;
      if (!login.ParseFromString(body)) return;
      connection.user = login.user();
      userFd_[connection.user] = fd;
      wire::OfflineMsg answer;
      answer.set_status(0);
      answer.set_jid(login.user() + "@" + kDomain + "/" + login.resource());
      writeAll(fd, frameBytes(kAnswer, answer.SerializeAsString()));
      return;
    }
    if (type != kMsg || connection.user.empty()) return;
    wire::Msg message;
    if (!message.ParseFromString(body)) return;
    const std::string to = localPart(message.touser());
    const std::string& sender = connection.user;
    const bool receipt = message.msgtype() == "msgStatus";
    step(begin_);
    if (to == kReceiptSender) {
      // The answer to one of the server's receipts or to a relayed receipt: kept no longer.
      if (receipt) drop(sender, sourceOf(message.body()));
      step(commit_);
      return;
    }
    if (receipt) {
      // The message it names reached its recipient, the receipt's sender; the receipt names it
      // by the id its sender gave it, and is relayed under the server's id he keeps it under.
      const std::string source = sourceOf(message.body());
      drop(sender, source);
      if (const auto renamed = serverIdSent(to, source))
        message.set_body(R"({"src_id":")" + *renamed + R"(","received":"true","msgStatus":"Delivered"})");
    } else if (const auto known = serverIdSent(sender, message.msgid())) {
      // Sent again: answered, not relayed twice.
      const std::string ack = serverReceipt(message, sender, *known, true);
      step(commit_);
      writeAll(fd, frameBytes(kMsg, ack));
      return;
    } else if (blocks(to, sender)) {
      step(commit_);
      return;
    }
    const std::string serverId = "s" + std::to_string(++serverIds_);
    message.set_from(sender + "@" + kDomain);
    message.set_serverid(serverId);
    const std::string relayed = message.SerializeAsString();
    // A message until its delivery receipt, a receipt until its answer.
    keep(to, message.msgid(), relayed);
    if (!receipt) remember(sender, message.msgid(), serverId);
    // The server's receipt of a message is kept for the sender until answered; that of a receipt
    // is not: nothing waits for it.
    const std::string ack = serverReceipt(message, sender, serverId, !receipt);
    step(commit_);
    if (auto found = userFd_.find(to); found != userFd_.end())
      writeAll(found->second, frameBytes(kMsg, relayed));
    writeAll(fd, frameBytes(kMsg, ack));
  }

  // The server's receipt of `message` for its sender, kept for him when `kept`.
  std::string serverReceipt(const wire::Msg& message, const std::string& sender,
                            const std::string& serverId, bool kept) {
    wire::Msg ack;
    ack.set_msgid("ack-" + std::to_string(++receiptIds_));
    ack.set_serverid(serverId);
    ack.set_from(std::string(kReceiptSender) + "@" + kDomain);
    ack.set_touser(sender + "@" + kDomain);
    ack.set_msgtype("serverAck");
    ack.set_msgtime(message.msgtime());
    ack.set_body(R"({"src_id":")" + message.msgid() + R"("})");
    std::string bytes = ack.SerializeAsString();
    if (kept) keep(sender, ack.msgid(), bytes);
    return bytes;
  }

  static void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
  }
  static void step(sqlite3_stmt* statement) {
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }
  void keep(const std::string& user, const std::string& msgId, const std::string& bytes) {
    bindText(keep_, 1, user);
    bindText(keep_, 2, msgId);
    sqlite3_bind_blob(keep_, 3, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    step(keep_);
  }
  void drop(const std::string& user, const std::string& msgId) {
    bindText(drop_, 1, user);
    bindText(drop_, 2, msgId);
    step(drop_);
  }
  void remember(const std::string& sender, const std::string& msgId, const std::string& serverId) {
    bindText(rememberSent_, 1, sender);
    bindText(rememberSent_, 2, msgId);
    bindText(rememberSent_, 3, serverId);
    step(rememberSent_);
  }
  std::optional<std::string> serverIdSent(const std::string& sender, const std::string& msgId) {
    bindText(sentBefore_, 1, sender);
    bindText(sentBefore_, 2, msgId);
    std::optional<std::string> found;
    if (sqlite3_step(sentBefore_) == SQLITE_ROW)
      found = reinterpret_cast<const char*>(sqlite3_column_text(sentBefore_, 0));
    sqlite3_reset(sentBefore_);
    return found;
  }
  bool blocks(const std::string& asker, const std::string& target) {
    bindText(blocked_, 1, asker);
    bindText(blocked_, 2, target);
    const bool found = sqlite3_step(blocked_) == SQLITE_ROW;
    sqlite3_reset(blocked_);
    return found;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* keep_ = nullptr;
  sqlite3_stmt* drop_ = nullptr;
  sqlite3_stmt* sentBefore_ = nullptr;
  sqlite3_stmt* rememberSent_ = nullptr;
  sqlite3_stmt* blocked_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  int64_t serverIds_ = 0;
  int64_t receiptIds_ = 0;
  std::unordered_map<int, Connection> connections_;
  std::unordered_map<std::string, int> userFd_;
  std::thread thread_;
};

// ---- The crowd ----

struct CrowdResult {
  bool done = false;
  double seconds = 0;
  std::vector<double> latenciesMs;
  double heartbeatMaxMs = 0;
  int heartbeats = 0;
};

class Crowd {
 public:
  struct Member {
    std::string userId;
    std::string token;
  };

  // Signs every member in on the server at the port; empty `failure` when all are in.
  Crowd(uint16_t port, const std::vector<Member>& members) {
    for (const Member& member : members) {
      auto client = std::make_unique<bench_support::RawChatClient>(port, member.userId,
                                                                    member.token, kDomain);
      if (!client->signedIn()) {
        failure_ = "client " + member.userId + " was not signed in";
        return;
      }
      setNonBlocking(client->descriptor());
      clients_.push_back({std::move(client), member.userId});
    }
  }

  const std::string& failure() const { return failure_; }

  CrowdResult run() {
    CrowdResult result;
    const int poller = ::epoll_create1(0);
    for (size_t i = 0; i < clients_.size(); ++i) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.u64 = i;
      ::epoll_ctl(poller, EPOLL_CTL_ADD, clients_[i].client->descriptor(), &event);
    }
    const int64_t start = steadyNanos();
    for (size_t i = 0; i < clients_.size(); ++i) sendNext(i);
    std::vector<int64_t> nextHeartbeat(clients_.size(), start);
    const size_t expected = clients_.size() * kMessagesEach;
    std::vector<epoll_event> ready(512);
    int32_t type = 0;
    std::string body;
    while (delivered_ < expected || acked_ < expected) {
      const int64_t now = steadyNanos();
      if (now - start > kRunLimitNs) break;
      for (size_t i = 0; i < clients_.size(); i += kHeartbeatEvery) {
        if (now < nextHeartbeat[i] || clients_[i].heartSent != 0) continue;
        wire::Heart heart;
        heart.set_time(std::to_string(now));
        clients_[i].heartSent = now;
        writeAll(clients_[i].client->descriptor(), frameBytes(kHeart, heart.SerializeAsString()));
        nextHeartbeat[i] = now + kHeartbeatGapNs;
      }
      const int count = ::epoll_wait(poller, ready.data(), int(ready.size()), 10);
      for (int r = 0; r < count; ++r) {
        const size_t i = size_t(ready[size_t(r)].data.u64);
        Client& client = clients_[i];
        if (!client.reader.fill(client.client->descriptor())) {
          ::close(poller);
          return result;
        }
        while (client.reader.next(type, body)) {
          const int64_t at = steadyNanos();
          if (type == kHeart) {
            if (client.heartSent != 0) {
              result.heartbeatMaxMs =
                  std::max(result.heartbeatMaxMs, double(at - client.heartSent) * 1e-6);
              ++result.heartbeats;
              client.heartSent = 0;
            }
            continue;
          }
          if (type != kMsg) continue;
          wire::Msg message;
          if (!message.ParseFromString(body)) continue;
          if (message.msgtype() == "serverAck" || message.msgtype() == "msgStatus") {
            // Answered, as the program answers every receipt it gets.
            answer(client, message);
          }
          if (message.msgtype() == "serverAck") {
            // The receipt of the client's current message: the next one goes.
            if (sourceOf(message.body()) == client.current) {
              ++acked_;
              client.current.clear();
              sendNext(i);
            }
          } else if (message.msgtype() == "normalchat") {
            if (auto sent = sentAt_.find(message.msgid()); sent != sentAt_.end()) {
              result.latenciesMs.push_back(double(at - sent->second) * 1e-6);
              sentAt_.erase(sent);
              ++delivered_;
            }
            wire::Msg receipt;
            receipt.set_msgid("r-" + message.msgid());
            receipt.set_from(client.userId + "@" + kDomain);
            receipt.set_touser(message.from());
            receipt.set_msgtype("msgStatus");
            receipt.set_msgtime(message.msgtime());
            receipt.set_body(R"({"src_id":")" + message.msgid() +
                             R"(","received":"true","msgStatus":"Delivered"})");
            writeAll(client.client->descriptor(), frameBytes(kMsg, receipt.SerializeAsString()));
          }
        }
      }
    }
    ::close(poller);
    result.seconds = double(steadyNanos() - start) * 1e-9;
    result.done = delivered_ >= expected && acked_ >= expected;
    return result;
  }

 private:
  struct Client {
    std::unique_ptr<bench_support::RawChatClient> client;
    std::string userId;
    FrameReader reader{};
    int sent = 0;
    std::string current{};  // the message waiting for the server's receipt
    int64_t heartSent = 0;
  };

  // The client's receipt of `message`, to the server's receipt sender.
  static void answer(const Client& client, const wire::Msg& message) {
    const std::string& msgId = message.msgid();
    wire::Msg receipt;
    receipt.set_msgid("a-" + msgId);
    receipt.set_msgtime(message.msgtime());
    receipt.set_from(client.userId + "@" + kDomain);
    receipt.set_touser(std::string(kReceiptSender) + "@" + kDomain);
    receipt.set_msgtype("msgStatus");
    receipt.set_body(R"({"msgStatus":"Delivered","received":"true","src_id":")" + msgId + R"("})");
    writeAll(client.client->descriptor(), frameBytes(kMsg, receipt.SerializeAsString()));
  }

  void sendNext(size_t i) {
    Client& client = clients_[i];
    if (client.sent >= kMessagesEach) return;
    const Client& partner = clients_[(i + clients_.size() / 2) % clients_.size()];
    wire::Msg message;
    message.set_msgid("c" + client.userId + "-" + std::to_string(client.sent++));
    message.set_from(client.userId + "@" + kDomain);
    message.set_touser(partner.userId + "@" + kDomain);
    message.set_msgtype("normalchat");
    message.set_msgtime(std::to_string(1781488800000LL + client.sent));
    message.set_body("今晚八点副本集合，记得带药水 " + std::to_string(client.sent));
    client.current = message.msgid();
    sentAt_[message.msgid()] = steadyNanos();
    writeAll(client.client->descriptor(), frameBytes(kMsg, message.SerializeAsString()));
  }

  std::vector<Client> clients_;
  std::unordered_map<std::string, int64_t> sentAt_;
  size_t delivered_ = 0;
  size_t acked_ = 0;
  std::string failure_;
};

double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, size_t(share * double(samples.size())))];
}

fs::path crowdFolder() {
  return fs::temp_directory_path() / ("zorvi-crowd-bench-" + std::to_string(::getpid()));
}

// The stand-in servers on a fresh state with the crowd's accounts; the members' tokens.
std::unique_ptr<serving::StandInServers> crowdServers(const fs::path& state,
                                                      std::vector<Crowd::Member>& members) {
  fs::remove_all(state);
  serving::StandInServers::Options options;
  options.stateFolder = state;
  options.demoWorld = false;
  auto servers = std::make_unique<serving::StandInServers>(std::move(options));
  base::Json entries = base::Json::array();
  for (int i = 0; i < kClients; ++i) {
    const std::string userId = std::to_string(300000 + i);
    entries.push_back({{"phone", std::to_string(13600000000LL + i)},
                       {"areaCode", "86"},
                       {"password", ""},
                       {"user", {{"userid", userId}, {"nickname", "玩家" + userId}}}});
  }
  servers->accounts().addAccounts(entries);
  members.clear();
  for (int i = 0; i < kClients; ++i) {
    const std::string userId = std::to_string(300000 + i);
    members.push_back({userId, servers->accounts().issueToken(userId)});
  }
  return servers;
}

CrowdResult oursCrowd(std::string& failure) {
  std::vector<Crowd::Member> members;
  auto servers = crowdServers(crowdFolder() / "ours", members);
  Crowd crowd(servers->chat().port(), members);
  if (!crowd.failure().empty()) {
    failure = crowd.failure();
    return {};
  }
  CrowdResult result = crowd.run();
  return result;
}

CrowdResult bareCrowd(std::string& failure) {
  const fs::path folder = crowdFolder() / "bare";
  fs::remove_all(folder);
  fs::create_directories(folder);
  BareRelay relay(folder / "relay.sqlite");
  std::vector<Crowd::Member> members;
  for (int i = 0; i < kClients; ++i) members.push_back({std::to_string(300000 + i), "bare"});
  Crowd crowd(relay.port(), members);
  if (!crowd.failure().empty()) {
    failure = crowd.failure();
    return {};
  }
  return crowd.run();
}

void BM_CrowdThroughTheRelay(benchmark::State& state) {
  // Two thousand sockets of the clients and as many of the servers: the descriptor limit as high
  // as the process may set it.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (serving::StandInChatServer::defaultLimits().maxConnections < size_t(kClients)) {
    state.SkipWithError("the process may not open enough descriptors for the crowd");
    return;
  }
  std::vector<double> ours;
  std::vector<double> bare;
  double oursSeconds = 0;
  double bareSeconds = 0;
  double heartbeatMax = 0;
  double bareHeartbeatMax = 0;
  int heartbeats = 0;
  int turn = 0;
  for (auto _ : state) {
    std::string failure;
    CrowdResult oursNow;
    CrowdResult bareNow;
    if (turn++ % 2 == 0) {
      oursNow = oursCrowd(failure);
      if (failure.empty()) bareNow = bareCrowd(failure);
    } else {
      bareNow = bareCrowd(failure);
      if (failure.empty()) oursNow = oursCrowd(failure);
    }
    if (!failure.empty() || !oursNow.done || !bareNow.done) {
      const std::string error = !failure.empty() ? failure
                                : !oursNow.done  ? "not every message went through the stand-in"
                                                 : "not every message went through the bare relay";
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(oursNow.seconds);
    oursSeconds += oursNow.seconds;
    bareSeconds += bareNow.seconds;
    ours.insert(ours.end(), oursNow.latenciesMs.begin(), oursNow.latenciesMs.end());
    bare.insert(bare.end(), bareNow.latenciesMs.begin(), bareNow.latenciesMs.end());
    heartbeatMax = std::max(heartbeatMax, oursNow.heartbeatMaxMs);
    bareHeartbeatMax = std::max(bareHeartbeatMax, bareNow.heartbeatMaxMs);
    heartbeats += oursNow.heartbeats;
  }
  std::error_code ignored;
  fs::remove_all(crowdFolder(), ignored);
  if (oursSeconds == 0 || bareSeconds == 0) return;
  const double messages = double(state.iterations()) * kClients * kMessagesEach;
  state.counters["msgs_per_s"] = messages / oursSeconds;
  state.counters["bare_msgs_per_s"] = messages / bareSeconds;
  state.counters["ratio"] = bareSeconds / oursSeconds;
  state.counters["median_ms"] = percentile(ours, 0.5);
  state.counters["p99_ms"] = percentile(ours, 0.99);
  state.counters["bare_median_ms"] = percentile(bare, 0.5);
  state.counters["bare_p99_ms"] = percentile(bare, 0.99);
  state.counters["heartbeat_max_ms"] = heartbeatMax;
  state.counters["bare_heartbeat_max_ms"] = bareHeartbeatMax;
  state.counters["heartbeats"] = heartbeats;
}
BENCHMARK(BM_CrowdThroughTheRelay)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace crowd_bench
