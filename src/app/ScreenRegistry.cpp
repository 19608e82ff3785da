#include "app/ScreenRegistry.h"

#include <map>
#include <mutex>

namespace {
std::mutex& screenRegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, ScreenRegistry::Maker>& screenRegistryMakers() {
  static std::map<std::string, ScreenRegistry::Maker> makers;
  return makers;
}
}  // namespace

void ScreenRegistry::registerScreen(const std::string& name, Maker maker) {
  std::lock_guard lock(screenRegistryMutex());
  if (maker) {
    screenRegistryMakers()[name] = std::move(maker);
  } else {
    screenRegistryMakers().erase(name);
  }
}

void ScreenRegistry::unregisterScreen(const std::string& name) {
  std::lock_guard lock(screenRegistryMutex());
  screenRegistryMakers().erase(name);
}

bool ScreenRegistry::isRegistered(const std::string& name) {
  std::lock_guard lock(screenRegistryMutex());
  return screenRegistryMakers().contains(name);
}

std::shared_ptr<ui::ViewController> ScreenRegistry::make(const std::string& name, const base::Json& config) {
  Maker maker;
  {
    std::lock_guard lock(screenRegistryMutex());
    if (auto found = screenRegistryMakers().find(name); found != screenRegistryMakers().end()) maker = found->second;
  }
  return maker ? maker(config) : nullptr;
}
