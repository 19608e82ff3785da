#pragma once
// The program's own chat stack in this process, signed in as one user against the stand-ins of
// a StandInTest: the user's store, the send-receipt tracker, the connection owner reached through
// the application delegate, connected to the stand-in chat server. One user at a time (the stack
// keeps the signed-in user process-wide); signOut() leaves the process as it found it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "serving/StandInChatServer.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace test {

class ProgramOnStandIns {
 public:
  explicit ProgramOnStandIns(serving::StandInServers& servers) : servers_(servers) {}
  ~ProgramOnStandIns() { signOut(); }

  // Signs in with a new session of the user and waits until the chat connection is signed in.
  bool signInAs(const std::string& userId) {
    // The connection asks the application server for the chat server's address first.
    if (const char* previous = std::getenv("ZORVI_APP_SERVER")) previousAppServer_ = previous;
    setenv("ZORVI_APP_SERVER", servers_.app().baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", userId);
    defaults.setString("MyToken", servers_.accounts().issueToken(userId));
    defaults.setString("host", "127.0.0.1:" + std::to_string(servers_.chat().port()));
    defaults.setString("domain", "@" + servers_.chat().domain());
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
    MessageAckService::singleton();
    userId_ = userId;
    return connect();
  }
  // The chat connection again, after disconnect().
  bool connect() {
    if (!helper_) {
      helper_ = std::make_shared<XMPPHelper>();
      helper_->setupStream();
      helper_->xmppStream()->setHostPort(servers_.chat().port());
      delegate_.xmppHelper = helper_;
      AppDelegate::setShared(&delegate_);
    }
    helper_->connect();
    return pumpMainUntil([&] {
      base::drainAllLoops();
      return helper_->isConnected() && servers_.chat().isOnline(userId_);
    });
  }
  // The program goes away from the chat server, as when it is closed: the connection ends and
  // its owner goes with it (an owner that stayed would ask for the address and sign in again at
  // once, as it does after any connection of a signed-in user ends). The user stays signed in
  // with his store open; connect() brings a new owner.
  void disconnect() {
    if (helper_) helper_->disconnect();
    base::drainAllLoops();
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    base::drainAllLoops();
    EXPECT_TRUE(pumpMainUntil([&] { return !servers_.chat().isOnline(userId_); }))
        << "the chat server still has user " << userId_;
  }
  void signOut() {
    if (userId_.empty()) return;
    base::drainAllLoops();
    if (helper_) helper_->disconnect();
    base::drainAllLoops();
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    base::drainAllLoops();
    MessageAckService::singleton().resetForTesting();
    DataStoreManager::tearDownDataBase();
    std::error_code ignored;
    if (auto path = store::databasePath(userId_)) std::filesystem::remove(*path, ignored);
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"MyUserId", "MyToken", "host", "domain"}) defaults.removeObjectForKey(key);
    if (previousAppServer_) {
      setenv("ZORVI_APP_SERVER", previousAppServer_->c_str(), 1);
    } else {
      unsetenv("ZORVI_APP_SERVER");
    }
    previousAppServer_.reset();
    userId_.clear();
  }

  // Runs the loops until the condition holds (false when it never does).
  bool waitFor(const std::function<bool()>& condition) {
    return pumpMainUntil([&] {
      base::drainAllLoops();
      return condition();
    });
  }
  XMPPHelper& helper() { return *helper_; }
  const std::string& userId() const { return userId_; }

 private:
  serving::StandInServers& servers_;
  AppDelegate delegate_;
  std::shared_ptr<XMPPHelper> helper_;
  std::string userId_;
  std::optional<std::string> previousAppServer_;
};

}  // namespace test
