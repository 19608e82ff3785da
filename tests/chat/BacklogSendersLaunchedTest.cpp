// A day's backlog handed over at sign-in by people the program has never met: the program launched
// on the stand-ins as 晨风 asks the application server who each sender is, keeps each one's record
// with the name the server gives, and tells the screens once per sender, with the user's own
// record the cache then answers from.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "net/UserManager.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/StoreSupport.h"
#include "support/app/LaunchedApp.h"

namespace backlog_senders_launched_test {

namespace {

using test::LaunchedApp;

constexpr int kSenders = 6;
constexpr int kPerSender = 4;
constexpr const char* kGroupId = "3301";

std::string nameOf(int sender) { return "路人" + std::to_string(sender); }

// The senders' accounts, a group of them all and the user, and the backlog: each sender's lines
// in the group, taking turns, kept for the user while he was away.
std::vector<std::string> keepBacklog(serving::StandInServers& servers, const std::string& userId) {
  std::vector<std::string> senders;
  for (int s = 0; s < kSenders; ++s) {
    const auto account = servers.accounts().create(std::to_string(13700000100LL + s), "+86",
                                                   "backlog-pass", {{"nickname", nameOf(s)}});
    if (account) senders.push_back(account->userId);
  }
  std::vector<std::string> members = senders;
  members.push_back(userId);
  servers.chat().setGroupMembers(kGroupId, members);
  const std::string domain = servers.chat().domain();
  namespace msg = serving::msg;
  for (int i = 0; i < kSenders * kPerSender && senders.size() == size_t(kSenders); ++i) {
    const int serial = i + 1;
    const std::string serverId = serving::StandInChatServer::groupServerId(kGroupId, serial);
    serving::WireTexts message;
    message.set(msg::kFrom, senders[size_t(i % kSenders)] + "@" + domain);
    message.set(msg::kMsgTime, std::to_string(1781402400000LL + int64_t(i) * 8000));
    message.set(msg::kBody, "昨晚的副本打得不错 " + std::to_string(i));
    message.set(msg::kMsgId, serverId);
    message.set(msg::kServerId, serverId);
    message.set(msg::kToUser, std::string(kGroupId) + "@group." + domain);
    message.set(msg::kMsgType, "groupchat");
    message.set(msg::kGroupId, kGroupId);
    message.set(msg::kSerialNum, std::to_string(serial));
    servers.keeper().keep(userId, message);
  }
  return senders;
}

std::string storedName(const std::string& userId) {
  const auto user = store::findFirst("DSuser", store::same("userId", userId));
  return user ? user->text("nickName") : "";
}

class BacklogSendersLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::NotificationCenter::defaultCenter().addObserver(
        this, "userInfoUpdatedSuccess", nullptr, [this](const base::Notification& note) {
          const base::Json user =
              note.userInfo.is_object() ? note.userInfo.value("user", base::Json()) : base::Json();
          announced_.push_back(user.is_object() ? user.value("userid", "") : "");
        });
  }
  void TearDown() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

  // The users each "userInfoUpdatedSuccess" named, in the order they came.
  std::vector<std::string> announced_;
};

TEST_F(BacklogSendersLaunchedTest, EverySenderIsKeptWithTheServersNameAndAnnouncedOnce) {
  std::vector<std::string> senders;
  LaunchedApp::Options options;
  options.beforeLaunch = [&senders](serving::StandInServers& servers) {
    senders = keepBacklog(servers, test::demoUserA().userId);
  };
  {
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    ASSERT_EQ(senders.size(), size_t(kSenders));
    // Every line is in and acknowledged, and every sender's record is kept with the server's name
    // (the store keeps a nickname with a space after it).
    ASSERT_TRUE(app.waitUntil([&] {
      if (!app.servers().keeper().kept(test::demoUserA().userId).empty()) return false;
      for (int s = 0; s < kSenders; ++s) {
        if (storedName(senders[size_t(s)]) != nameOf(s) + " ") return false;
      }
      return true;
    })) << "a sender's record never came";
    app.settle();

    std::map<std::string, int> times;
    for (const auto& id : announced_) ++times[id];
    for (int s = 0; s < kSenders; ++s) {
      SCOPED_TRACE(nameOf(s));
      const std::string& id = senders[size_t(s)];
      EXPECT_EQ(times[id], 1) << "each sender is asked for and announced once";
      const base::Json cached = UserManager::singleton().getUser(id);
      ASSERT_TRUE(cached.is_object());
      EXPECT_EQ(cached.value("nickname", ""), nameOf(s) + " ");
      EXPECT_EQ(cached.value("userid", ""), id);
      EXPECT_EQ(store::findFirst("DSuser", store::same("userId", id))->text("userId"), id);
    }
  }
}

}  // namespace

}  // namespace backlog_senders_launched_test
