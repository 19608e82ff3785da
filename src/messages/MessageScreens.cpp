#include "messages/MessageScreens.h"

#include <string_view>

#include "app/screen/LeastScreenController.h"
#include "app/ScreenRegistry.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/NoticeAssistantController.h"
#include "messages/OtherMsgsViewController.h"

namespace {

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
  ScreenRegistry::registerScreen(name, std::move(maker));
}

void MessageScreens::unregisterScreen(const std::string& name) { ScreenRegistry::unregisterScreen(name); }

std::shared_ptr<ui::ViewController> MessageScreens::make(const std::string& name, const base::Json& config) {
  if (auto screen = ScreenRegistry::make(name, config)) return screen;
  // The inboxes of this folder.
  if (name == "AttentionMessageViewController") return std::make_shared<AttentionMessageViewController>();
  if (name == "NoticeAssistantController") return std::make_shared<NoticeAssistantController>();
  if (name == "OtherMsgsViewController") return std::make_shared<OtherMsgsViewController>();
  // A screen not built yet still has its top bar and the way back.
  auto screen = std::make_shared<LeastScreenController>(messageScreenTitle(name));
  screen->setTitle(name);
  return screen;
}
