#pragma once
// A signed-in user with an open database, a reachability monitor the test switches, and the
// notifications the pulls post, in order.

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "base/NotificationCenter.h"
#include "db/Context.h"
#include "io/Reachability.h"
#include "net/GatewayFixture.h"
#include "net/PullMsgManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

class PullTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"dayListNewsGameIds", "channelListNewsInfoIds", "needShowZORVIMessage"})
      for (const char* user : {kUser, kOtherUser}) defaults.removeObjectForKey(std::string(key) + "_" + user);
    app_.reach = std::make_shared<io::Reachability>();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    PullMsgManager::singleton();
    signInAs(kUser);
  }

  void TearDown() override {
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    GatewayTest::TearDown();
    AppDelegate::setShared(nullptr);
    DataStoreManager::tearDownDataBase();
  }

  // Switches the signed-in user and opens that user's database, emptied.
  void signInAs(const std::string& userId) {
    base::UserDefaults::standard().setString("MyUserId", userId);
    DataStoreManager::setDefaultDataBase(userId, "LocalStore");
    store::saveNow([](db::Context& context) {
      for (const char* entity : {"DSCircleCount", "DSChannelInfo", "DSChannelDetails",
                                 "DSThumbMsgs", "DSCommonMsgs", "DSNewsMsgs", "DSNewsGameList"})
        context.deleteAll(entity, db::Predicate::all());
    });
  }

  void setNetwork(bool reachable) {
    app_.reach->setStatusForTesting(reachable ? io::NetworkStatus::ReachableViaWiFi
                                              : io::NetworkStatus::NotReachable);
  }

  // Records the names posted from now on; `also` runs inside each delivery.
  void watch(const std::vector<std::string>& names, std::function<void(const base::Notification&)> also = nullptr) {
    for (const auto& name : names)
      tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
          name, [this, also](const base::Notification& n) {
            posted_.push_back(n.name);
            infos_.push_back(n.userInfo);
            if (also) also(n);
          }));
  }

  // Lets answers that should change nothing arrive and be handled, and the requests they send.
  static void settle() { ASSERT_TRUE(test::answerEveryRequest()); }

  static std::string pending(const char* key, const std::string& userId) {
    return base::UserDefaults::standard().stringForKey(std::string(key) + "_" + userId).value_or("");
  }

  static PullMsgManager& pulls() { return PullMsgManager::singleton(); }

  static constexpr const char* kOtherUser = "20002";

  AppDelegate app_;
  std::vector<base::NotificationCenter::Token> tokens_;
  std::vector<std::string> posted_;
  std::vector<base::Json> infos_;
};
