/*
 * Keeps one list of registrations behind a mutex and runs the matching blocks synchronously on the
 * thread that posts. A post first copies the matches under the lock, then calls them in
 * registration order with the lock released, so a block may itself add, remove or post. Removals
 * take effect even during a post, because each token is looked up again just before its block
 * runs, while an observer added meanwhile waits for the next post.
 */
#include "base/NotificationCenter.h"

#include <algorithm>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never deleted, so code that runs during static destruction can still reach it.
  static auto* center = new NotificationCenter;
  return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* observer, std::string name,
                                                          const void* object, Block block) {
  std::lock_guard lock(mutex_);
  const Token token = nextToken_++;
  // The block is shared with the copies post() makes, so an observer that removes itself from
  // inside its block doesn't destroy the function being run.
  entries_.push_back(Entry{token, observer, std::move(name), object,
                           std::make_shared<Block>(std::move(block))});
  return token;
}

void NotificationCenter::removeObserver(Token token) {
  std::lock_guard lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [token](const Entry& e) { return e.token == token; }),
                 entries_.end());
}

void NotificationCenter::removeObserver(const void* observer) {
  // A null owner marks token-only registrations, so matching on it would remove those of unrelated
  // callers.
  if (observer == nullptr) return;
  std::lock_guard lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [observer](const Entry& e) { return e.observer == observer; }),
                 entries_.end());
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name,
                                        const void* object) {
  if (observer == nullptr) return;
  std::lock_guard lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  // A given object removes just the registrations filtered on that
                                  // address; one made for any sender stays.
                                  return e.observer == observer && e.name == name &&
                                         (object == nullptr || e.object == object);
                                }),
                 entries_.end());
}

void NotificationCenter::removeObserversWithoutOwner() {
  std::lock_guard lock(mutex_);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.observer == nullptr; }),
                 entries_.end());
}

void NotificationCenter::post(const std::string& name, const void* object, Json userInfo) {
  std::vector<std::pair<Token, std::shared_ptr<Block>>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const Entry& e : entries_) {
      // A post without an object reaches only observers that have no filter.
      if (e.name == name && (e.object == nullptr || e.object == object)) {
        matching.emplace_back(e.token, e.block);
      }
    }
  }
  const Notification notification{name, object, std::move(userInfo)};
  for (const auto& [token, block] : matching) {
    // An observer removed by an earlier one during this post is not called.
    bool stillObserving = false;
    {
      std::lock_guard lock(mutex_);
      stillObserving = std::any_of(entries_.begin(), entries_.end(),
                                   [token = token](const Entry& e) { return e.token == token; });
    }
    // An empty std::function would throw when called, so it is skipped.
    if (stillObserving && *block) (*block)(notification);
  }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const Entry& e) { return e.name == name; }));
}

}  // namespace base
