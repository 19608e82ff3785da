/*
 * Keeps one process-wide table from screen names to makers, guarded by a mutex. Both kinds of
 * maker are stored in the replying form, so make has a single path: find, copy, unlock, call.
 * Replies are not stored; they pass from the caller of make to the maker.
 */
#include "app/ScreenRegistry.h"

#include <map>
#include <mutex>

namespace {
std::mutex& screenRegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, ScreenRegistry::ReplyingMaker>& screenRegistryMakers() {
  static std::map<std::string, ScreenRegistry::ReplyingMaker> makers;
  return makers;
}
}  // namespace

void ScreenRegistry::registerScreen(const std::string& name, Maker maker) {
  // An empty Maker is caught before wrapping, because the lambda around it would count as a usable
  // ReplyingMaker and throw when called.
  if (!maker) {
    registerScreen(name, ReplyingMaker());
    return;
  }
  registerScreen(name, ReplyingMaker([maker = std::move(maker)](const base::Json& config, const Replies&) {
                   return maker(config);
                 }));
}

void ScreenRegistry::registerScreen(const std::string& name, ReplyingMaker maker) {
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

std::shared_ptr<ui::ViewController> ScreenRegistry::make(const std::string& name, const base::Json& config,
                                                         const Replies& replies) {
  ReplyingMaker maker;
  {
    // The copy stays valid if another thread replaces or removes the name meanwhile. Calling the
    // maker under this non-recursive mutex would deadlock one that opens another screen.
    std::lock_guard lock(screenRegistryMutex());
    if (auto found = screenRegistryMakers().find(name); found != screenRegistryMakers().end()) maker = found->second;
  }
  return maker ? maker(config, replies) : nullptr;
}

bool ScreenRegistry::reply(const Replies& replies, const std::string& name, const base::Json& value) {
  auto found = replies.find(name);
  if (found == replies.end() || !found->second) return false;
  found->second(value);
  return true;
}
