#include "messages/MessageScreens.h"

#include <map>
#include <mutex>

#include "app/BaseViewController.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/NoticeAssistantController.h"
#include "messages/OtherMsgsViewController.h"

namespace {
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, MessageScreens::Maker>& registry() {
  static std::map<std::string, MessageScreens::Maker> makers;
  return makers;
}
}  // namespace

void MessageScreens::registerScreen(const std::string& name, Maker maker) {
  std::lock_guard lock(registryMutex());
  registry()[name] = std::move(maker);
}

void MessageScreens::unregisterScreen(const std::string& name) {
  std::lock_guard lock(registryMutex());
  registry().erase(name);
}

std::shared_ptr<ui::ViewController> MessageScreens::make(const std::string& name, const base::Json& config) {
  Maker maker;
  {
    std::lock_guard lock(registryMutex());
    if (auto found = registry().find(name); found != registry().end()) maker = found->second;
  }
  if (maker) {
    if (auto screen = maker(config)) return screen;
  }
  // The inboxes of this folder.
  if (name == "AttentionMessageViewController") return std::make_shared<AttentionMessageViewController>();
  if (name == "NoticeAssistantController") return std::make_shared<NoticeAssistantController>();
  if (name == "OtherMsgsViewController") return std::make_shared<OtherMsgsViewController>();
  auto screen = std::make_shared<BaseViewController>();
  screen->setTitle(name);
  return screen;
}
