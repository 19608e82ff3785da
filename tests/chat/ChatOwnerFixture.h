#pragma once
// A signed-in user, the chat connection owner wired to a fake chat server on loopback, and the
// application server's "116" answered by a scripted transport.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/XMPPHelper.h"
#include "net/RequestForResultManager.h"
#include "support/FakeChatServer.h"
#include "support/TestEnvironment.h"

class ChatOwnerTest : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "10001";
  static constexpr const char* kToken = "secret-token-123";
  static constexpr const char* kDomain = "@chat.zorvi";

  void SetUp() override {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kUser);
    defaults.setString("MyToken", kToken);
    RequestForResultManager::singleton().setTransportForTesting(
        [this](const base::Json& request, RequestForResultManager::Success success,
               RequestForResultManager::Failure failure) {
          std::lock_guard lock(mutex_);
          requests_.push_back(request);
          if (answers116_)
            success(base::Json{{"address", server_.host() + ":7777"}, {"name", kDomain}});
          else
            failure(base::Json{{"errorcode", "1"}});
        });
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
    delegate_.xmppHelper = helper_;
    AppDelegate::setShared(&delegate_);
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    RequestForResultManager::singleton().setTransportForTesting(nullptr);
    base::drainAllLoops();
  }

  // Runs queued work and answers every new sign-in with `signInStatus_`, until nothing has
  // moved for a short while (real time, bounded).
  void settle() {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    std::string last;
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline && quiet < 10) {
      base::drainAllLoops();
      answerSignIns();
      const std::string now = snapshot();
      quiet = now == last && atRest() ? quiet + 1 : 0;
      last = now;
      std::this_thread::sleep_for(5ms);
    }
  }

  // The stream and the fake agree, and nothing waits on the other side: disconnected on both
  // ends, or connected on both and not waiting for a sign-in answer that is coming.
  bool atRest() {
    const ChatStreamState state = helper_->xmppStream()->state();
    const bool open = server_.isClientConnected();
    if (state == STATE_XMPP_DISCONNECTED) return !open;
    if (state == STATE_XMPP_CONNECTED) return open;
    return state == STATE_XMPP_OPENING && !signInStatus_ && open;
  }

  // Advances the virtual clock in small steps, settling after each.
  void advance(double seconds, double step = 0.5) {
    while (seconds > 1e-9) {
      const double by = std::min(step, seconds);
      test::clock().advance(by);
      settle();
      seconds -= by;
    }
  }

  void signIn() {
    helper_->connect();
    settle();
    ASSERT_TRUE(helper_->isConnected());
  }

  size_t requestCount() {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }
  base::Json lastRequest() {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? base::Json() : requests_.back();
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

  // One message from the server to the latest connection.
  void serverSends(const ChatMsg& msg) { server_.sendFrame(3, encodeChatBody(msg)); }

  test::FakeChatServer server_;
  AppDelegate delegate_;
  std::shared_ptr<XMPPHelper> helper_;
  std::atomic<bool> answers116_ = true;
  // 0 signs in; 1 refuses; nullopt leaves the sign-in unanswered.
  std::optional<int32_t> signInStatus_ = 0;

 private:
  void answerSignIns() {
    const auto frames = server_.frames();
    for (const auto& frame : frames) {
      if (frame.type != 1 || frame.connection <= answeredConnection_) continue;
      if (frame.connection != server_.connectionCount()) continue;
      answeredConnection_ = frame.connection;
      if (!signInStatus_) continue;
      ChatOfflineMsg answer;
      answer.status = *signInStatus_;
      answer.jid = std::string(kUser) + kDomain;
      server_.sendFrame(2, encodeChatBody(answer));
    }
  }
  std::string snapshot() {
    std::lock_guard lock(mutex_);
    return std::to_string(server_.frames().size()) + "/" +
           std::to_string(server_.connectionCount()) + "/" +
           std::to_string(server_.isClientConnected()) + "/" +
           std::to_string(requests_.size()) + "/" + std::to_string(posted_.size()) + "/" +
           std::to_string(helper_->xmppStream()->state());
  }

  std::mutex mutex_;
  std::vector<base::Json> requests_;
  std::vector<base::Notification> posted_;
  int answeredConnection_ = 0;
};
