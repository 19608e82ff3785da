#include "messages/MessageScreens.h"

#include <map>
#include <mutex>
#include <string_view>

#include "app/GameCommon.h"
#include "app/LeastScreenController.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/NoticeAssistantController.h"
#include "messages/OtherMsgsViewController.h"
#include "profile/page/NewUserInfoController.h"

namespace {
std::mutex& messageScreensMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, MessageScreens::Maker>& messageScreensRegistry() {
  static std::map<std::string, MessageScreens::Maker> makers;
  return makers;
}

// The top-bar titles of the screens opened by name whose own part of the app is not built yet.
struct MessageScreenTitle {
  std::string_view name;
  const char* title;
};
constexpr MessageScreenTitle kMessageScreenTitles[] = {
    {"ChannelNotificationController", "频道通知"},
    {"MyTitleObjViewController", "管理头衔"},
    {"TeamAssistantController", "组队助手"},
    {"JoinApplyViewController", "群组通知页"},
    {"RSSChannelViewController", "订阅游戏公众号"},
};

std::string messageScreenTitle(std::string_view name) {
  for (const MessageScreenTitle& known : kMessageScreenTitles) {
    if (known.name == name) return known.title;
  }
  return {};
}
}  // namespace

void MessageScreens::registerScreen(const std::string& name, Maker maker) {
  std::lock_guard lock(messageScreensMutex());
  messageScreensRegistry()[name] = std::move(maker);
}

void MessageScreens::unregisterScreen(const std::string& name) {
  std::lock_guard lock(messageScreensMutex());
  messageScreensRegistry().erase(name);
}

std::shared_ptr<ui::ViewController> MessageScreens::make(const std::string& name, const base::Json& config) {
  Maker maker;
  {
    std::lock_guard lock(messageScreensMutex());
    if (auto found = messageScreensRegistry().find(name); found != messageScreensRegistry().end()) maker = found->second;
  }
  if (maker) {
    if (auto screen = maker(config)) return screen;
  }
  // The inboxes of this folder.
  if (name == "AttentionMessageViewController") return std::make_shared<AttentionMessageViewController>();
  if (name == "NoticeAssistantController") return std::make_shared<NoticeAssistantController>();
  if (name == "OtherMsgsViewController") return std::make_shared<OtherMsgsViewController>();
  // The discover screens of the add button and the recommendations row, named as they were asked for.
  std::shared_ptr<ui::ViewController> discover;
  if (name == "AddFriendsViewController") discover = std::make_shared<AddFriendsViewController>();
  if (name == "NewFriendRecommendViewController") discover = std::make_shared<NewFriendRecommendViewController>();
  if (discover) {
    discover->setTitle(name);
    return discover;
  }
  if (name == "NewUserInfoController") {
    auto page = std::make_shared<NewUserInfoController>();
    page->setUserId(GameCommon::fieldText(config, "userId"));
    page->setClassName(GameCommon::fieldText(config, "className"));
    return page;
  }
  // A screen not built yet still has its top bar and the way back.
  auto screen = std::make_shared<LeastScreenController>(messageScreenTitle(name));
  screen->setTitle(name);
  return screen;
}
