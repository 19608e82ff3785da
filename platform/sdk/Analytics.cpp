#include "sdk/Analytics.h"

namespace sdk {

Analytics& Analytics::shared() {
  static Analytics instance;
  return instance;
}

void Analytics::beginLogPageView(const std::string& pageName) {
  std::lock_guard lock(mutex_);
  records_.push_back({Kind::PageBegin, pageName, {}});
}

void Analytics::endLogPageView(const std::string& pageName) {
  std::lock_guard lock(mutex_);
  records_.push_back({Kind::PageEnd, pageName, {}});
}

void Analytics::event(const std::string& eventId, const std::string& label) {
  std::lock_guard lock(mutex_);
  records_.push_back({Kind::Event, eventId, label});
}

std::vector<Analytics::Record> Analytics::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void Analytics::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace sdk
