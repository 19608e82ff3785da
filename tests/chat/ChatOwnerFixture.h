#pragma once
// A signed-in user and the chat connection owner wired to a fake chat server on loopback, with
// the application server's "116" answered by the fake application server.
//
// Nothing here waits for time to pass. settle() waits (bounded) until every part agrees that
// nothing is on its way: the queues are idle, every "116" the owner asked has been answered and
// the answer taken, and the stream, what it told its listeners and what the fake chat server saw
// match frame for frame. advance() moves the virtual clock one timer at a time and settles after
// each, so whatever a timer starts on the sockets has arrived before the next one fires.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/XMPPHelper.h"
#include "support/FakeAppServer.h"
#include "support/FakeChatServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

// Listens to the owner's stream as its modules do, on the main queue and after them, and keeps
// count of what it hears. Main thread only.
class StreamEvents : public ChatStreamDelegate {
 public:
  enum class Phase { Disconnected, Connecting, Opening, Connected };
  struct End {
    double at = 0;
    std::optional<ChatStreamError> error;
  };

  void xmppStreamWillConnect(ChatStream&) override {
    phase = Phase::Connecting;
    connectTimes.push_back(base::now());
  }
  void xmppStreamSocketDidConnect(ChatStream&) override {
    ++socketConnects;
    sent = receivedIqs = receivedMessages = 0;
  }
  void xmppStreamDidStartNegotiation(ChatStream&) override { phase = Phase::Opening; }
  void xmppStreamDidAuthenticate(ChatStream&) override {
    phase = Phase::Connected;
    ++authentications;
  }
  void xmppStreamDidSendIQ(ChatStream&, const IqStanza&) override { ++sent; }
  void xmppStreamDidSendMessage(ChatStream&, const MessageStanza&) override { ++sent; }
  bool xmppStreamDidReceiveIQ(ChatStream&, const IqStanza&) override {
    ++receivedIqs;
    return false;
  }
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza&) override {
    ++receivedMessages;
  }
  void xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>& error) override {
    phase = Phase::Disconnected;
    ends.push_back({base::now(), error});
  }

  Phase phase = Phase::Disconnected;
  // When each connect started and each connection ended, on the process clock.
  std::vector<double> connectTimes;
  std::vector<End> ends;
  int socketConnects = 0;
  int authentications = 0;
  // Of the current connection: frames handed to the socket after the sign-in frame, and what
  // arrived.
  int sent = 0;
  int receivedIqs = 0;
  int receivedMessages = 0;
};

class ChatOwnerTest : public ::testing::Test {
 public:
  // What the fake chat server does with a sign-in frame.
  enum class SignIn { Accept, Refuse, Close, Ignore };

 protected:
  static constexpr const char* kUser = "10001";
  static constexpr const char* kToken = "secret-token-123";
  static constexpr const char* kDomain = "@chat.zorvi";
  // Real time a settle may take before the test fails as hung; it ends as soon as all agree.
  static constexpr std::chrono::milliseconds kSettleLimit{10000};

  void SetUp() override {
    if (const char* previous = std::getenv("ZORVI_APP_SERVER")) previousAppServer_ = previous;
    setenv("ZORVI_APP_SERVER", appServer_.baseUrl().c_str(), 1);
    appServer_.answerWith("116", [this](const test::FakeAppServer::Request&) {
      return answer116();
    });
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("host");
    defaults.removeObjectForKey("domain");
    defaults.setString("MyUserId", kUser);
    defaults.setString("MyToken", kToken);
    for (const char* name : {"startConnect", "connectSuccess", "connectFail",
                             "Notification_disconnect", "messageAck"}) {
      base::NotificationCenter::defaultCenter().addObserver(
          this, name, nullptr, [this](const base::Notification& note) {
            std::lock_guard lock(mutex_);
            posted_.push_back(note);
          });
    }
    helper_ = std::make_shared<XMPPHelper>();
    helper_->setupStream();
    helper_->xmppStream()->setHostPort(server_.port());
    helper_->xmppStream()->addDelegate(events_, &base::Queue::main());
    delegate_.xmppHelper = helper_;
    AppDelegate::setShared(&delegate_);
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    base::drainAllLoops();
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"MyUserId", "MyToken", "host", "domain"})
      defaults.removeObjectForKey(key);
    if (previousAppServer_)
      setenv("ZORVI_APP_SERVER", previousAppServer_->c_str(), 1);
    else
      unsetenv("ZORVI_APP_SERVER");
  }

  // ---- Waiting ----

  // Until nothing is on its way anywhere (see the top of this file). Answers sign-ins meanwhile.
  void settle() {
    const bool rested = waitUntil([this] { return atRest(); });
    EXPECT_TRUE(rested) << "the owner, its stream and the fakes never came to rest: "
                        << restReport();
  }

  // Pumps the main queue, lets the other queues finish and answers sign-ins until the condition
  // holds; false when kSettleLimit passes first.
  bool waitUntil(const std::function<bool()>& condition) {
    return test::pumpMainUntil(
        [&] {
          base::drainAllLoops();
          answerSignIns();
          return condition();
        },
        kSettleLimit);
  }

  // Moves the virtual clock forward by `seconds`, from one timer's fire date to the next,
  // settling after each.
  void advance(double seconds) {
    const double target = base::now() + seconds;
    settle();
    int dueAgain = 0;
    for (std::optional<double> next = nextFireDate(); next && *next <= target;
         next = nextFireDate()) {
      // A timer that stays due turn after turn has no thread to fire it.
      if (*next > base::now())
        dueAgain = 0;
      else if (++dueAgain > 100)
        break;
      test::clock().advance(std::max(0.0, *next - base::now()));
      settle();
    }
    test::clock().advance(std::max(0.0, target - base::now()));
    settle();
  }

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

  void signIn() {
    const int before = events_->authentications;
    helper_->connect();
    settle();
    ASSERT_TRUE(helper_->isConnected());
    ASSERT_EQ(events_->authentications, before + 1);
  }

  // ---- What the peers saw ----

  // Requests "116" the fake application server answered.
  size_t requestCount() {
    std::lock_guard lock(mutex_);
    return answered116_.size();
  }
  base::Json lastRequest() {
    const auto requests = appServer_.requests("116");
    return requests.empty() ? base::Json() : requests.back().envelope;
  }
  // The address the answer to the n-th "116" (from 1) names; its port is never used.
  std::string addressOfAnswer(size_t n) const {
    return server_.host() + ":" + std::to_string(7000 + n);
  }

  int postedCount(const std::string& name) {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& note : posted_) count += note.name == name;
    return count;
  }
  std::vector<base::Notification> posted(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::vector<base::Notification> result;
    for (const auto& note : posted_)
      if (note.name == name) result.push_back(note);
    return result;
  }
  std::vector<test::FakeChatServer::Frame> framesOfType(int32_t type) {
    std::vector<test::FakeChatServer::Frame> result;
    for (auto& frame : server_.frames())
      if (frame.type == type) result.push_back(frame);
    return result;
  }

  // ---- What the peers do ----

  // One message from the server to the latest connection.
  void serverSends(const ChatMsg& msg) {
    ++sentToConnection_[server_.connectionCount()];
    server_.sendFrame(3, encodeChatBody(msg));
  }
  // The server closes the latest connection; returns once it has (the client hears of it later).
  void serverDrops() {
    const size_t ends = events_->ends.size();
    server_.dropConnection();
    EXPECT_TRUE(waitUntil(
        [&] { return !server_.isClientConnected() || events_->ends.size() > ends; }));
  }
  // Call at rest: heartbeats from now on are echoed, or not.
  void setAnswersHeartbeats(bool on) {
    echoSwitches_.emplace_back(heartbeatCount(), on);
    server_.setAnswersHeartbeats(on);
  }

 private:
  // Declared before the fakes, gone after them: the app server's thread answers "116" with them
  // until it stops.
  std::mutex mutex_;
  std::vector<base::Notification> posted_;
  // Per "116" answered: the address it named, or nothing for a failure.
  std::vector<std::optional<std::string>> answered116_;

 protected:
  // Whether "116" names the fake chat server or fails (errorcode "1"); read by the app server's
  // thread, so declared before it too.
  std::atomic<bool> answers116_ = true;
  // Declared before the owner, gone after it: its requests and sockets may still reach them.
  test::FakeAppServer appServer_;
  test::FakeChatServer server_;
  AppDelegate delegate_;
  std::shared_ptr<XMPPHelper> helper_;
  std::shared_ptr<StreamEvents> events_ = std::make_shared<StreamEvents>();
  SignIn signIn_ = SignIn::Accept;

 private:
  test::FakeAppServer::Answer answer116() {
    std::lock_guard lock(mutex_);
    if (!answers116_) {
      answered116_.push_back(std::nullopt);
      return test::FakeAppServer::Answer::entity(nullptr, "1");
    }
    const std::string address = addressOfAnswer(answered116_.size() + 1);
    answered116_.push_back(address);
    return test::FakeAppServer::Answer::entity(
        base::Json{{"address", address}, {"name", kDomain}});
  }

  void answerSignIns() {
    const int latest = server_.connectionCount();
    if (latest <= answeredConnection_) return;
    for (const auto& frame : server_.frames()) {
      if (frame.type != 1 || frame.connection != latest) continue;
      answeredConnection_ = latest;
      if (signIn_ == SignIn::Close) {
        server_.dropConnection();
      } else if (signIn_ != SignIn::Ignore) {
        ChatOfflineMsg answer;
        answer.status = signIn_ == SignIn::Accept ? 0 : 1;
        answer.jid = std::string(kUser) + kDomain;
        ++sentToConnection_[latest];
        server_.sendFrame(2, encodeChatBody(answer));
      }
      return;
    }
  }

  // Main thread, after the queues drained. Every check is of something still on its way.
  bool atRest() {
    // "116": each one the owner started ("startConnect" without the stream's own) has reached
    // the fake, and each answer has reached the owner.
    std::vector<std::optional<std::string>> answers;
    {
      std::lock_guard lock(mutex_);
      answers = answered116_;
    }
    const int started =
        postedCount("startConnect") - static_cast<int>(events_->connectTimes.size());
    if (started != static_cast<int>(answers.size())) return false;
    int failed = 0;
    std::optional<std::string> lastAddress;
    for (const auto& answer : answers) {
      if (answer)
        lastAddress = answer;
      else
        ++failed;
    }
    if (postedCount("connectFail") != failed) return false;
    if (lastAddress && base::UserDefaults::standard().stringForKey("host") != lastAddress)
      return false;

    // The stream, its listeners and the fake chat server.
    const ChatStreamState state = helper_->xmppStream()->state();
    if (server_.connectionCount() != events_->socketConnects) return false;
    const bool open = server_.isClientConnected();
    switch (state) {
      case STATE_XMPP_DISCONNECTED:
        return events_->phase == StreamEvents::Phase::Disconnected && !open;
      case STATE_XMPP_OPENING:
        // Only a sign-in that will not be answered leaves the stream waiting.
        return events_->phase == StreamEvents::Phase::Opening && open &&
               signIn_ == SignIn::Ignore && framesOfLatest().fromClient == 1;
      case STATE_XMPP_CONNECTED: {
        if (events_->phase != StreamEvents::Phase::Connected || !open) return false;
        const Traffic traffic = framesOfLatest();
        return traffic.fromClient == 1 + events_->sent &&
               traffic.echoes == events_->receivedIqs &&
               sentToConnection_[server_.connectionCount()] ==
                   events_->receivedMessages + 1;  // the sign-in answer
      }
      default:
        return false;  // looking up, connecting: the socket has the next word
    }
  }

  struct Traffic {
    int fromClient = 0;
    int echoes = 0;
  };
  // The latest connection's frames, and the heartbeats among them the fake echoed.
  Traffic framesOfLatest() {
    const int latest = server_.connectionCount();
    Traffic traffic;
    int heartbeat = 0;
    for (const auto& frame : server_.frames()) {
      const bool isHeartbeat = frame.type == test::FakeChatServer::kHeartType;
      if (frame.connection == latest) {
        ++traffic.fromClient;
        if (isHeartbeat && echoed(heartbeat)) ++traffic.echoes;
      }
      heartbeat += isHeartbeat;
    }
    return traffic;
  }
  bool echoed(int heartbeat) const {
    bool on = true;
    for (const auto& [from, answering] : echoSwitches_)
      if (heartbeat >= from) on = answering;
    return on;
  }
  int heartbeatCount() {
    return static_cast<int>(framesOfType(test::FakeChatServer::kHeartType).size());
  }

  std::string restReport() {
    std::ostringstream out;
    out << "stream state " << helper_->xmppStream()->state() << ", listener phase "
        << static_cast<int>(events_->phase) << ", fake connections "
        << server_.connectionCount() << " (latest open " << server_.isClientConnected()
        << "), socket connects " << events_->socketConnects << ", frames of the latest "
        << framesOfLatest().fromClient << " vs 1+" << events_->sent << " sent, echoes "
        << framesOfLatest().echoes << " vs " << events_->receivedIqs << " received, \"116\" "
        << requestCount() << " answered, " << postedCount("startConnect") << " startConnect, "
        << events_->connectTimes.size() << " connects";
    return out.str();
  }

  std::optional<std::string> previousAppServer_;
  // Main thread only.
  int answeredConnection_ = 0;
  std::map<int, int> sentToConnection_;
  std::vector<std::pair<int, bool>> echoSwitches_;
};
