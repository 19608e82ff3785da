// The stand-ins under clients that do not play by the rules: more connections than the process
// has descriptors, connections that never sign in or sign in with a frame that is not one, a
// client that never reads, a huge message, HTTP heads and bodies beyond their bounds and requests
// that never end. The servers close what is at fault and go on answering everyone else.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Json.h"
#include "servers/ChildProcess.h"
#include "support/RawChatClient.h"
#include "servers/RawSocket.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatHistoryService.h"
#include "serving/CloudStorage.h"
#include "serving/GroupBook.h"
#include "serving/ChatWire.h"
#include "serving/FrameServer.h"
#include "serving/MessageKeeper.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/StandInChatServer.h"

namespace stand_in_connections_test {

namespace {

using namespace std::chrono_literals;
using test::RawChatClient;

using Socket = test::RawSocket;

std::string loginFrame(const std::string& user, const std::string& token) {
  return encodeChatFrame(ChatLogin{"chat.zorvi", user, token, "123456789101112", "", "", ""});
}

// What this process holds in memory now.
size_t residentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// The status line of an answer ("" for none).
std::string statusLine(const std::string& answer) {
  const size_t end = answer.find("\r\n");
  return end == std::string::npos ? std::string() : answer.substr(0, end);
}

// The port at the end of the program's line ("chat server: 127.0.0.1:5266 (domain ...)").
uint16_t portIn(const std::string& line) {
  const size_t colon = line.find("127.0.0.1:");
  return colon == std::string::npos
             ? 0
             : static_cast<uint16_t>(std::stoi(line.substr(colon + std::string("127.0.0.1:").size())));
}

}  // namespace

class StandInConnectionsTest : public test::StandInTest {
 protected:
  // The stand-in chat server's limits with deadlines short enough for a test.
  void shortenChatDeadlines(size_t maxQueuedOutput = 0) {
    serving::FrameServer::Limits limits = serving::StandInChatServer::defaultLimits();
    limits.signInDeadline = 300ms;
    limits.idleTimeout = 600ms;
    if (maxQueuedOutput != 0) limits.maxQueuedOutput = maxQueuedOutput;
    servers_->chat().setLimits(limits);
  }

  // Connections that each send a whole head and a few bytes of the body it announces, and no
  // more.
  static std::vector<std::unique_ptr<Socket>> slowBodies(uint16_t port, int count) {
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < count; ++i) {
      held.push_back(std::make_unique<Socket>(port));
      EXPECT_TRUE(held.back()->send("POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc"));
    }
    return held;
  }

  std::unique_ptr<RawChatClient> signedIn(const std::string& user) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, servers_->accounts().issueToken(user));
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }
};

TEST_F(StandInConnectionsTest, BeforeSignInOnlyASmallSignInFrameIsReadWithinTheDeadline) {
  shortenChatDeadlines();
  struct Case {
    const char* what;
    std::string sent;
    // Whether a refusal ("status 1") comes before the end.
    bool refusal;
  };
  const Case cases[] = {
      {"nothing at all", "", false},
      {"a heartbeat first", encodeChatFrame(ChatHeart{"1781488800000"}), false},
      {"a message first", serving::FrameServer::frameBytes(serving::kMsgFrame, "x"), false},
      {"a sign-in frame of 5 KiB",
       serving::FrameServer::frameBytes(serving::kLoginFrame, std::string(5 * 1024, 'a')), false},
      {"half a sign-in frame", loginFrame("10001", "x").substr(0, 12), false},
      {"another user's token", loginFrame("10002", servers_->accounts().issueToken("10001")),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Socket client(servers_->chat().port());
    ASSERT_TRUE(client.connected());
    if (!c.sent.empty()) client.send(c.sent);
    const auto got = client.readToEnd();
    ASSERT_TRUE(got) << "the connection stayed open";
    if (c.refusal) {
      EXPECT_FALSE(got->empty());
    } else {
      EXPECT_TRUE(got->empty());
    }
  }
  // A proper sign-in still works, and stays past the deadline it met while it speaks.
  auto client = signedIn("10001");
  client->send(encodeChatFrame(ChatHeart{"1"}));
  const auto echo = client->next();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, serving::kHeartFrame);
  // Once silent, it is closed as idle.
  EXPECT_FALSE(client->next());
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline("10001"); }));
}

TEST_F(StandInConnectionsTest, WhatIsKeptForOneRecipientIsBoundedAndSharedBetweenSenders) {
  using serving::MessageKeeper;
  const auto account = servers_->accounts().create("13800000099", "86", "密码123",
                                                  base::Json{{"nickname", "丙"}});
  ASSERT_TRUE(account);
  auto third = signedIn(account->userId);
  auto text = [](const std::string& id, const std::string& to, size_t bytes) {
    ChatMsg message;
    message.msgId = id;
    message.from = "ignored@chat.zorvi";
    message.toUser = to + "@chat.zorvi";
    message.msgType = "normalchat";
    message.msgTime = "1781488800000";
    message.body = base::Json{{"content", std::string(bytes, 'x')}}.dump();
    return message;
  };
  // Five senders, each far above his own part of the bytes kept for the absent 10002: together
  // far above all that may be kept for him.
  const size_t each = MessageKeeper::kMaxMessageBytes - 1024;
  const int perSender =
      static_cast<int>(MessageKeeper::kMaxKeptBytesPerUser / MessageKeeper::kSenderShareDivisor /
                       static_cast<int64_t>(each)) + 4;
  std::vector<std::string> senders;
  std::vector<std::unique_ptr<RawChatClient>> clients;
  for (int s = 0; s < 5; ++s) {
    const auto sender = servers_->accounts().create("1380000010" + std::to_string(s), "86", "密码123",
                                                   base::Json{{"nickname", "发件人"}});
    ASSERT_TRUE(sender);
    senders.push_back(sender->userId);
    clients.push_back(signedIn(sender->userId));
    for (int i = 0; i < perSender; ++i)
      clients.back()->send(encodeChatFrame(text("m" + std::to_string(s) + "-" + std::to_string(i), "10002", each)));
  }
  // The server works in order: once the third user has this, the others were handled.
  clients.back()->send(encodeChatFrame(text("last", account->userId, 10)));
  third->setReadLimit(30s);
  const auto last = third->nextMsg();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->msgId, "last");
  const auto kept = servers_->keeper().kept("10002");
  size_t bytes = 0;
  for (const auto& message : kept) bytes += message.encode().size();
  EXPECT_LE(bytes, static_cast<size_t>(MessageKeeper::kMaxKeptBytesPerUser));
  EXPECT_GE(bytes, static_cast<size_t>(MessageKeeper::kMaxKeptBytesPerUser) - 4 * each);
  for (const std::string& sender : senders) {
    SCOPED_TRACE(sender);
    EXPECT_LE(servers_->keeper().keptFrom("10002", sender) * static_cast<int64_t>(each),
              MessageKeeper::loneSenderMost(MessageKeeper::kMaxKeptBytesPerUser));
  }
}

TEST_F(StandInConnectionsTest, AClientThatNeverReadsIsClosed) {
  shortenChatDeadlines(256 * 1024);
  // Signed in, then heartbeats with large bodies whose echoes it never reads.
  Socket greedy(servers_->chat().port());
  ASSERT_TRUE(greedy.send(loginFrame("10001", servers_->accounts().issueToken("10001"))));
  ASSERT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline("10001"); }));
  const std::string heart =
      serving::FrameServer::frameBytes(serving::kHeartFrame, std::string(64 * 1024, 'h'));
  bool closed = false;
  // Far more than the system's socket buffers and the bound together.
  for (int i = 0; i < 4000 && !closed; ++i) closed = !greedy.send(heart);
  EXPECT_TRUE(closed);
  EXPECT_GE(servers_->chat().closedByLimits(), 1);
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline("10001"); }));
  // Others are served.
  auto other = signedIn("10002");
  other->send(encodeChatFrame(ChatHeart{"1"}));
  EXPECT_TRUE(other->next());
}

TEST_F(StandInConnectionsTest, AHugeMessageIsRefusedToItsSenderAndLeavesOthersHeartbeatsAnswered) {
  const auto account = servers_->accounts().create("13800000099", "86", "密码123",
                                                  base::Json{{"nickname", "丙"}});
  ASSERT_TRUE(account);
  auto sender = signedIn("10001");
  auto third = signedIn(account->userId);
  ChatMsg huge;
  huge.msgId = "huge";
  huge.from = "10001@chat.zorvi";
  huge.toUser = "10002@chat.zorvi";
  huge.msgType = "normalchat";
  huge.msgTime = "1781488800000";
  huge.body = base::Json{{"content", std::string(2 * 1024 * 1024, 'x')}}.dump();
  sender->send(encodeChatFrame(huge));
  const auto start = std::chrono::steady_clock::now();
  third->send(encodeChatFrame(ChatHeart{"1"}));
  third->setReadLimit(5s);
  const auto echo = third->next();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, serving::kHeartFrame);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // Nothing was kept for the absent user, and the sender hears that it did not reach him.
  EXPECT_TRUE(servers_->keeper().kept("10002").empty());
  sender->setReadLimit(5s);
  const auto refusal = sender->nextMsg();
  ASSERT_TRUE(refusal) << "the sender was told nothing of his message";
  EXPECT_EQ(refusal->msgType, "msgStatus");
  EXPECT_EQ(refusal->from.substr(0, refusal->from.find('@')), "10002");
  const base::Json body = base::parseJson(refusal->body).value_or(base::Json());
  EXPECT_EQ(body.value("src_id", ""), "huge");
  EXPECT_EQ(body.value("received", ""), "false");
}

TEST_F(StandInConnectionsTest, HttpHeadsBodiesAndSlowRequestsMeetTheirBounds) {
  serving::LoopbackHttpServer::Limits limits;
  limits.maxBodySize = 1024;
  limits.readDeadline = 300ms;
  limits.handlerThreads = 1;
  serving::LoopbackHttpServer server(
      [](const serving::HttpRequestRecord& request) {
        return serving::HttpAnswer{200, "text/plain", "got " + std::to_string(request.body.size())};
      },
      0, limits);
  struct Case {
    const char* what;
    std::string request;
    // The answer's status line, or "" for a connection closed without one.
    std::string status;
  };
  const std::string bigHeader = "X-Filler: " + std::string(17 * 1024, 'f') + "\r\n";
  const Case cases[] = {
      {"a head above 16 KiB", "POST / HTTP/1.1\r\n" + bigHeader + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a body above the bound", "POST / HTTP/1.1\r\nContent-Length: 1025\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"a head that never ends", "POST / HTTP/1.1\r\nHost: x\r\n", ""},
      {"a body that never comes", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", ""},
      {"a body at the bound",
       "POST / HTTP/1.1\r\nContent-Length: 1024\r\n\r\n" + std::string(1024, 'b'),
       "HTTP/1.1 200 OK"},
      {"two lengths that disagree", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 10\r\n\r\nabc",
       "HTTP/1.1 400 Bad Request"},
      {"two lengths that differ only in spelling",
       "POST / HTTP/1.1\r\ncontent-length: 3\r\nContent-Length: 0003\r\n\r\nabc", "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Socket client(server.port());
    ASSERT_TRUE(client.connected());
    client.send(c.request);
    const auto got = client.readToEnd();
    ASSERT_TRUE(got) << "the connection stayed open";
    EXPECT_EQ(got->substr(0, got->find("\r\n") == std::string::npos ? 0 : got->find("\r\n")),
              c.status);
  }
  EXPECT_GE(server.closedByLimits(), 5);
}

TEST_F(StandInConnectionsTest, WithSeveralHandlerThreadsASlowRequestHoldsUpNoOther) {
  serving::LoopbackHttpServer::Limits limits;
  limits.handlerThreads = 2;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> slowStarted;
  serving::LoopbackHttpServer server(
      [&](const serving::HttpRequestRecord& request) {
        if (request.path == "/slow") {
          slowStarted.set_value();
          released.wait();
        }
        return serving::HttpAnswer{200, "text/plain", request.path};
      },
      0, limits);
  Socket slow(server.port());
  ASSERT_TRUE(slow.send("GET /slow HTTP/1.1\r\n\r\n"));
  slowStarted.get_future().wait();
  // Answered while the slow one still holds its thread.
  Socket fast(server.port());
  ASSERT_TRUE(fast.send("GET /fast HTTP/1.1\r\n\r\n"));
  const auto fastAnswer = fast.readToEnd();
  release.set_value();
  ASSERT_TRUE(fastAnswer);
  EXPECT_NE(fastAnswer->find("\r\n\r\n/fast"), std::string::npos);
  const auto slowAnswer = slow.readToEnd();
  ASSERT_TRUE(slowAnswer);
  EXPECT_NE(slowAnswer->find("\r\n\r\n/slow"), std::string::npos);
}

TEST_F(StandInConnectionsTest, OneClientsManyRequestsHoldOneThreadAndOthersAreAnsweredMeanwhile) {
  serving::LoopbackHttpServer::Limits limits;
  limits.handlerThreads = 3;
  limits.laneOf = [](const serving::HttpRequestRecord& request) { return request.header("X-Client"); };
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> slowRunning{0};
  serving::LoopbackHttpServer server(
      [&](const serving::HttpRequestRecord& request) {
        if (request.path == "/slow") {
          ++slowRunning;
          released.wait();
        }
        return serving::HttpAnswer{200, "text/plain", request.path};
      },
      0, limits);
  // Released however the test ends (before the server goes), so that its threads can stop.
  struct Releaser {
    std::promise<void>& promise;
    bool done = false;
    void now() {
      if (!done) promise.set_value();
      done = true;
    }
    ~Releaser() { now(); }
  } releaser{release};
  // Twelve requests of one client, at once: they run one after the other, on one thread.
  std::vector<std::unique_ptr<Socket>> flood;
  for (int i = 0; i < 12; ++i) {
    flood.push_back(std::make_unique<Socket>(server.port()));
    ASSERT_TRUE(flood.back()->send("GET /slow HTTP/1.1\r\nX-Client: flood\r\n\r\n"));
  }
  ASSERT_TRUE(test::pumpMainUntil([&] { return slowRunning.load() >= 1; }));
  // Two other clients are answered while the flood's first request still holds its thread.
  for (const char* client : {"a", "b"}) {
    SCOPED_TRACE(client);
    Socket other(server.port());
    ASSERT_TRUE(other.send(std::string("GET /fast HTTP/1.1\r\nX-Client: ") + client + "\r\n\r\n"));
    const auto answer = other.readToEnd(5s);
    ASSERT_TRUE(answer) << "another client waited behind the flood";
    EXPECT_NE(answer->find("\r\n\r\n/fast"), std::string::npos);
  }
  EXPECT_EQ(slowRunning.load(), 1);
  releaser.now();
  for (auto& socket : flood) EXPECT_TRUE(socket->readToEnd());
  EXPECT_EQ(slowRunning.load(), 12);
}

TEST_F(StandInConnectionsTest, AConnectionThatSendsNoRequestSoonIsClosedAndTheOldestSuchMakesRoom) {
  auto answerPath = [](const serving::HttpRequestRecord& request) {
    return serving::HttpAnswer{200, "text/plain", request.path};
  };
  {
    // Silent, it is closed once its time to send a request is over.
    serving::LoopbackHttpServer::Limits limits;
    limits.headDeadline = 300ms;
    limits.readDeadline = 30s;
    serving::LoopbackHttpServer server(answerPath, 0, limits);
    Socket silent(server.port());
    ASSERT_TRUE(silent.connected());
    const auto ended = silent.readToEnd();
    ASSERT_TRUE(ended) << "the silent connection stayed open";
    EXPECT_TRUE(ended->empty());
  }
  serving::LoopbackHttpServer::Limits limits;
  limits.maxConnections = 4;
  limits.headDeadline = 30s;
  serving::LoopbackHttpServer server(answerPath, 0, limits);
  // The cap full of silent connections: a new one closes the oldest and is answered.
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<Socket>(server.port()));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Socket client(server.port());
    ASSERT_TRUE(client.send("GET /room HTTP/1.1\r\n\r\n"));
    const auto answer = client.readToEnd();
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("\r\n\r\n/room"), std::string::npos) << *answer;
  }
  EXPECT_TRUE(idle.front()->readToEnd(1s)) << "the oldest silent connection was not the one closed";
}

TEST_F(StandInConnectionsTest, SilentConnectionsFillingEveryCapLeaveRoomToSignIn) {
  restart(false, [](serving::StandInServers::Options& options) {
    options.maxConnections = 16;
    options.requestTime = 20s;
  });
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(std::make_unique<Socket>(servers_->app().port()));
    idle.push_back(std::make_unique<Socket>(servers_->chat().port()));
  }
  // A sign-in as the program makes it, then its chat connection.
  const Reply signIn = call("200", {{"username", "13800000001"}, {"password", "zorvi-a1"}, {"areaCode", "+86"}});
  ASSERT_TRUE(signIn.ok) << signIn.error;
  const std::string token = GameCommon::fieldText(signIn.entity["token"], "token");
  RawChatClient chat(servers_->chat().port());
  const auto answer = chat.signIn("10001", token);
  ASSERT_TRUE(answer) << "the chat connection was refused";
  EXPECT_EQ(answer->status, 0);
  // Signed-in connections are not made room with.
  for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<Socket>(servers_->chat().port()));
  chat.send(encodeChatFrame(ChatHeart{"1"}));
  const auto echo = chat.next();
  ASSERT_TRUE(echo) << "the signed-in connection was closed to make room";
  EXPECT_EQ(echo->type, serving::kHeartFrame);
}

TEST_F(StandInConnectionsTest, TheApplicationServerClosesAConnectionThatSendsNoRequestSoon) {
  restart(false, [](serving::StandInServers::Options& options) { options.requestTime = 300ms; });
  for (const uint16_t port : {servers_->app().port(), servers_->cloud().port(), servers_->chat().port()}) {
    SCOPED_TRACE(port);
    Socket silent(port);
    ASSERT_TRUE(silent.connected());
    const auto ended = silent.readToEnd();
    ASSERT_TRUE(ended) << "the silent connection stayed open";
  }
  EXPECT_TRUE(call("389", {{"token", ""}}).ok);
}

TEST_F(StandInConnectionsTest, MoreConnectionsThanDescriptorsComeAndGoAndBothServersStillAnswer) {
  // The program runs with 128 descriptors; the limit is set in this process around the start
  // (the child takes it over) and put back at once.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit narrow = saved;
  narrow.rlim_cur = 128;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &narrow), 0);
  test::ChildProcess program(ZORVI_SERVERS_PROGRAM, {},
                             {{"ZORVI_SERVERS_HOME", (stateFolder_ / "program").string()},
                              {"ZORVI_SERVERS_APP_PORT", "0"},
                              {"ZORVI_SERVERS_CHAT_PORT", "0"},
                              {"ZORVI_SERVERS_CLOUD_PORT", "0"},
                              {"ZORVI_SERVERS_HISTORY_PORT", "0"}});
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(program.started());
  const auto appLine = program.waitForLine("application server: ");
  const auto chatLine = program.waitForLine("chat server: ");
  ASSERT_TRUE(appLine && chatLine);
  const uint16_t appPort = portIn(*appLine);
  const uint16_t chatPort = portIn(*chatLine);
  ASSERT_NE(appPort, 0);
  ASSERT_NE(chatPort, 0);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      std::vector<std::unique_ptr<Socket>> idle;
      for (int i = 0; i < 150; ++i) {
        idle.push_back(std::make_unique<Socket>(chatPort));
        idle.push_back(std::make_unique<Socket>(appPort));
      }
    }
    // Once the servers have seen the idle connections go (a connection that comes while they
    // still count against the cap is closed at once), the chat server answers a sign-in (a
    // refusal here: the token is nobody's) and the application server a request.
    auto answered = [](uint16_t port, const std::string& request) -> std::string {
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (std::chrono::steady_clock::now() < deadline) {
        Socket client(port);
        if (!client.connected() || !client.send(request)) continue;
        const auto got = client.readToEnd();
        if (got && !got->empty()) return *got;
      }
      return {};
    };
    EXPECT_FALSE(answered(chatPort, loginFrame("10001", "not-a-token")).empty());
    const std::string answer =
        answered(appPort, "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << answer;
  }
}

TEST_F(StandInConnectionsTest, HeadsDeclaringTheLargestUploadHoldNothingUntilTheirBytesCome) {
  // Forty uploads announced at the largest size, none sending a byte of it.
  const size_t before = residentBytes();
  const std::string head = "POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                           "Content-Length: " + std::to_string(serving::CloudStorage::kMaxFileSize) +
                           "\r\n\r\n";
  std::vector<std::unique_ptr<Socket>> announced;
  for (int i = 0; i < 40; ++i) {
    announced.push_back(std::make_unique<Socket>(servers_->cloud().port()));
    ASSERT_TRUE(announced.back()->send(head));
  }
  // A download asked after them is answered once the heads before it were read.
  ASSERT_TRUE(servers_->cloud().put("held-test", "kept bytes"));
  Socket download(servers_->cloud().port());
  ASSERT_TRUE(download.send("GET /held-test HTTP/1.1\r\n\r\n"));
  const auto answer = download.readToEnd();
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->find("\r\n\r\nkept bytes"), std::string::npos) << *answer;
  EXPECT_LT(residentBytes(), before + 200u * 1024 * 1024)
      << "the announced bodies were allocated before their bytes came";
}

TEST_F(StandInConnectionsTest, TheBytesOfUnfinishedBodiesAreBoundedAndLetGoWhenTheyEnd) {
  constexpr size_t kBound = 1024 * 1024;
  serving::LoopbackHttpServer::Limits limits;
  limits.maxBodySize = 8 * kBound;
  limits.maxHeldBodyBytes = kBound;
  limits.readDeadline = 30s;
  serving::LoopbackHttpServer server(
      [](const serving::HttpRequestRecord& request) {
        return serving::HttpAnswer{200, "text/plain", "got " + std::to_string(request.body.size())};
      },
      0, limits);
  auto headOf = [](size_t length) {
    return "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  };
  // One body well on its way holds most of the bound.
  Socket first(server.port());
  ASSERT_TRUE(first.send(headOf(700 * 1024) + std::string(600 * 1024, 'a')));
  ASSERT_TRUE(test::pumpMainUntil([&] { return server.heldBodyBytes() >= 600 * 1024; }));
  // Another that would take the held bytes past the bound is refused rather than grown.
  Socket second(server.port());
  ASSERT_TRUE(second.send(headOf(700 * 1024) + std::string(600 * 1024, 'b')));
  const auto refused = second.readToEnd();
  ASSERT_TRUE(refused) << "the second body was held on";
  EXPECT_EQ(statusLine(*refused), "HTTP/1.1 503 Service Unavailable");
  EXPECT_LE(server.heldBodyBytes(), kBound);
  // A request that came whole is answered all the while.
  Socket small(server.port());
  ASSERT_TRUE(small.send(headOf(5) + "hello"));
  const auto answered = small.readToEnd();
  ASSERT_TRUE(answered);
  EXPECT_NE(answered->find("\r\n\r\ngot 5"), std::string::npos) << *answered;
  // The first body's end lets its bytes go: a body as large is taken again.
  ASSERT_TRUE(first.send(std::string(100 * 1024, 'a')));
  const auto firstAnswer = first.readToEnd();
  ASSERT_TRUE(firstAnswer);
  EXPECT_NE(firstAnswer->find("\r\n\r\ngot 716800"), std::string::npos) << *firstAnswer;
  ASSERT_TRUE(test::pumpMainUntil([&] { return server.heldBodyBytes() == 0; }));
  Socket again(server.port());
  ASSERT_TRUE(again.send(headOf(700 * 1024) + std::string(700 * 1024, 'c')));
  const auto againAnswer = again.readToEnd();
  ASSERT_TRUE(againAnswer);
  EXPECT_NE(againAnswer->find("\r\n\r\ngot 716800"), std::string::npos) << *againAnswer;
}

TEST_F(StandInConnectionsTest, BodiesThatNeverEndLeaveEveryListenerAnswering) {
  restart(false, [](serving::StandInServers::Options& options) {
    options.maxConnections = 16;
    options.requestTime = 20s;
  });
  ASSERT_TRUE(servers_->groups().save("77", "史料群", "10001"));
  ASSERT_TRUE(servers_->groups().setMembers("77", {"10001"}));
  ASSERT_TRUE(servers_->cloud().put("cap-test", "kept bytes"));
  const std::string token = servers_->accounts().issueToken("10001");
  const std::string query =
      "body=" + base::Json{{"msg_id", "group_77_9"}, {"size", "5"}, {"method", "query_group_msg"},
                           {"uid", "10001"}, {"token", token}}.dump();
  struct Case {
    const char* what;
    uint16_t port;
    // A request as a user sends it, and what its answer holds.
    std::string request;
    std::string answered;
  };
  const Case cases[] = {
      {"cloud storage", servers_->cloud().port(), "GET /cap-test HTTP/1.1\r\n\r\n", "\r\n\r\nkept bytes"},
      {"chat history", servers_->history().port(),
       "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(query.size()) + "\r\n\r\n" + query,
       "\"errorcode\":\"0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto held = slowBodies(c.port, 16);
    for (int i = 0; i < 3; ++i) {
      Socket client(c.port);
      ASSERT_TRUE(client.send(c.request));
      const auto answer = client.readToEnd();
      ASSERT_TRUE(answer);
      EXPECT_NE(answer->find(c.answered), std::string::npos) << *answer;
    }
    // The oldest unfinished ones made the room, told that the server was busy.
    const auto oldest = held.front()->readToEnd();
    ASSERT_TRUE(oldest) << "the oldest unfinished request was kept";
    EXPECT_EQ(statusLine(*oldest), "HTTP/1.1 503 Service Unavailable");
  }
}

// The application server learns that a request is a sign-in only from its whole body; what keeps
// room for one is the room kept for requests that come whole: bodies still coming hold three
// quarters of the cap at most, and at the cap a new connection closes the oldest unfinished one.
TEST_F(StandInConnectionsTest, ASignInIsAnsweredWhileSlowBodiesFillTheApplicationServersCap) {
  restart(false, [](serving::StandInServers::Options& options) {
    options.maxConnections = 16;
    options.requestTime = 20s;
  });
  auto held = slowBodies(servers_->app().port(), 16);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // A sign-in as the program makes it, the cap kept full as the slow ones are closed.
    const Reply signIn = call("200", {{"username", "13800000001"}, {"password", "zorvi-a1"}, {"areaCode", "+86"}});
    EXPECT_TRUE(signIn.ok) << signIn.error;
    auto more = slowBodies(servers_->app().port(), 4);
    for (auto& socket : more) held.push_back(std::move(socket));
  }
}

TEST_F(StandInConnectionsTest, ABodyThatTricklesIsClosedLongBeforeItsDeadline) {
  // The pace is kept on the process clock, which the test moves; the request's own deadline is
  // far off.
  serving::LoopbackHttpServer::Limits limits;
  limits.readDeadline = 10min;
  limits.minBodyBytesPerSecond = 1000;
  limits.bodyGrace = 30s;
  serving::LoopbackHttpServer server(
      [](const serving::HttpRequestRecord& request) {
        return serving::HttpAnswer{200, "text/plain", "got " + std::to_string(request.body.size())};
      },
      0, limits);
  // A body that comes at once is read whatever its size.
  {
    Socket whole(server.port());
    ASSERT_TRUE(whole.send("POST / HTTP/1.1\r\nContent-Length: 300000\r\n\r\n" + std::string(300000, 'w')));
    const auto answer = whole.readToEnd();
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("\r\n\r\ngot 300000"), std::string::npos) << *answer;
  }
  // A byte every second, each in time for any one deadline between bytes: once the grace is
  // over, far fewer bytes than the least pace close the connection, unanswered.
  Socket trickle(server.port());
  ASSERT_TRUE(trickle.send("POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return server.heldBodyBytes() > 0; })) << "the head was not read";
  for (int second = 0; second < 31; ++second) {
    ASSERT_TRUE(trickle.send("t"));
    test::clock().advance(1);
  }
  const auto ended = trickle.readToEnd(5s);
  ASSERT_TRUE(ended) << "the trickling body was read on";
  EXPECT_TRUE(ended->empty()) << *ended;
  EXPECT_EQ(server.closedByLimits(), 1);
}

// A server slower to answer a sign-in than its deadline (a large backlog on a busy machine) still
// answers the client that signed in in time: the deadline counts until the sign-in frame arrives.
TEST(FrameServerSignInTest, ASignInThatArrivedInTimeIsAnsweredHoweverLongTheServerTakes) {
  serving::FrameServer server;
  serving::FrameServer::Limits limits;
  limits.signInFrameType = serving::kLoginFrame;
  limits.signInFrameMaxSize = 4 * 1024;
  limits.signInDeadline = 100ms;
  server.setLimits(limits);

  RawChatClient client(server.port());
  client.setReadLimit(30s);
  client.send(loginFrame("10001", "token"));
  ASSERT_TRUE(server.waitForFrames(1));
  // A later connection that never signs in is closed by its own deadline, so the first one's
  // has passed too by then.
  Socket silent(server.port());
  ASSERT_TRUE(silent.connected());
  ASSERT_TRUE(silent.readToEnd(30s)) << "the silent connection outlived its deadline";
  EXPECT_EQ(server.closedByLimits(), 1);

  // Only now does the server answer.
  const int connection = server.frames()[0].connection;
  server.markSignedIn(connection);
  server.sendFrameTo(connection, 2, "answer");
  const auto answer = client.next();
  ASSERT_TRUE(answer) << "the connection was closed while the server prepared its answer";
  EXPECT_EQ(answer->type, 2);
  EXPECT_EQ(answer->body, "answer");
}

// What a round of the chat server's work sends goes to the server's thread as one hand-over; it
// must still arrive as it was asked: frames in order, the close after them, a nested hand-over in
// its place, and a connection marked signed in before the frames that follow the mark.
TEST(FrameServerSendTogetherTest, WhatIsSentTogetherArrivesInTheOrderAskedWithTheCloseLast) {
  serving::FrameServer server;
  RawChatClient client(server.port());
  client.setReadLimit(30s);
  client.send(loginFrame("10001", "token"));
  ASSERT_TRUE(server.waitForFrames(1));
  const int connection = server.frames()[0].connection;

  server.sendTogether([&] {
    server.markSignedIn(connection);
    server.sendFrameTo(connection, 2, "one");
    server.sendTogether([&] { server.sendFrameTo(connection, 3, "two"); });
    server.sendFrameTo(connection, 2, "three");
    server.sendBytesThenClose(connection, serving::FrameServer::frameBytes(3, "four"));
  });
  // Outside a hand-over the calls go as before, after what was handed over.
  server.sendFrameTo(connection, 2, "after the close");

  std::vector<std::string> arrived;
  while (auto frame = client.next()) arrived.push_back(std::to_string(frame->type) + " " + frame->body);
  EXPECT_EQ(arrived, (std::vector<std::string>{"2 one", "3 two", "2 three", "3 four"}));
  EXPECT_TRUE(client.closedByServer());
}

}  // namespace stand_in_connections_test
