#pragma once
// The program's own chat client signed in to the stand-in chat server as one user: the user's
// session in the settings, his store open, the chat connection of the application delegate
// connected (ZORVI_APP_SERVER must name the stand-in). signOut() undoes all of it and removes the
// user's store.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "serving/AccountBook.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/LoopbackHttpServer.h"

namespace test {

class ProgramChatOnStandIns {
 public:
  // `settle` runs while waiting (the tests' own loops and transitions).
  explicit ProgramChatOnStandIns(std::function<void()> settle = [] { base::drainAllLoops(); })
      : settle_(std::move(settle)) {}
  ~ProgramChatOnStandIns() { signOut(); }

  // True once the chat server counts the user online.
  bool signInAs(serving::StandInServers& servers, const std::string& userId) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", userId);
    defaults.setString("MyToken", servers.accounts().issueToken(userId));
    defaults.setString("host", "127.0.0.1:" + std::to_string(servers.chat().port()));
    defaults.setString("domain", "@chat.zorvi");
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
    MessageAckService::singleton();
    helper_ = std::make_shared<XMPPHelper>();
    helper_->setupStream();
    helper_->xmppStream()->setHostPort(servers.chat().port());
    delegate_.xmppHelper = helper_;
    AppDelegate::setShared(&delegate_);
    helper_->connect();
    return waitFor([&] { return helper_->isConnected() && servers.chat().isOnline(userId); });
  }

  void signOut() {
    base::drainAllLoops();
    if (helper_) helper_->disconnect();
    base::drainAllLoops();
    if (!helper_) return;
    AppDelegate::setShared(nullptr);
    delegate_.xmppHelper.reset();
    helper_.reset();
    base::drainAllLoops();
    const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
    DataStoreManager::tearDownDataBase();
    std::error_code ignored;
    if (auto path = store::databasePath(userId); path && !userId.empty())
      std::filesystem::remove(*path, ignored);
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"MyUserId", "MyToken", "host", "domain"}) defaults.removeObjectForKey(key);
  }

  bool waitFor(const std::function<bool()>& condition) {
    return pumpMainUntil([&] {
      settle_();
      return condition();
    });
  }

  XMPPHelper* helper() const { return helper_.get(); }

 private:
  std::function<void()> settle_;
  AppDelegate delegate_;
  std::shared_ptr<XMPPHelper> helper_;
};

}  // namespace test
