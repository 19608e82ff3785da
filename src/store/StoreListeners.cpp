#include "store/StoreListeners.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Listeners {
  std::mutex mutex;
  std::vector<std::function<void()>> userChangeSteps;
  StoreListeners::DepartedMemberHandler departedMember;
};

Listeners& listeners() {
  static Listeners instance;
  return instance;
}

}  // namespace

void StoreListeners::addUserChangeStep(std::function<void()> step) {
  auto& all = listeners();
  std::lock_guard lock(all.mutex);
  all.userChangeSteps.push_back(std::move(step));
}

void StoreListeners::userChanged() {
  auto& all = listeners();
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(all.mutex);
    steps = all.userChangeSteps;
  }
  // Outside the lock: a step may make another cache, which adds its own.
  for (const auto& step : steps) step();
}

void StoreListeners::setDepartedMemberHandler(DepartedMemberHandler handler) {
  auto& all = listeners();
  std::lock_guard lock(all.mutex);
  all.departedMember = std::move(handler);
}

void StoreListeners::memberDeparted(const base::Json& member, const std::string& groupId) {
  DepartedMemberHandler handler;
  {
    auto& all = listeners();
    std::lock_guard lock(all.mutex);
    handler = all.departedMember;
  }
  if (handler) handler(member, groupId);
}
