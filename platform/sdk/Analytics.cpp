/*
 * Keeps page views and events in memory in the order they arrive, next to the start settings, all
 * under one mutex. Logging does not ask whether the client was started, so records gather before
 * startWithAppkey() too. The getters return copies, which later reports do not change.
 */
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
  started_ = false;
  appKey_.clear();
  reportPolicy_ = 0;
  channelId_.clear();
  // Back to the default, so a switched-off background task does not outlast clear().
  backgroundTaskEnabled_ = true;
}

bool Analytics::isValidAppKey(const std::string& appKey) {
  if (appKey.size() != 24) return false;
  for (char c : appKey) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool Analytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
  // Checked before a field changes, so a refused key leaves an already started client running
  // under its old key, policy and channel.
  if (!isValidAppKey(appKey)) return false;
  // One lock covers all four fields: once isStarted() answers true, the key, policy and channel
  // are in place.
  std::lock_guard lock(mutex_);
  started_ = true;
  appKey_ = appKey;
  reportPolicy_ = reportPolicy;
  channelId_ = channelId;
  return true;
}

bool Analytics::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::string Analytics::appKey() const {
  std::lock_guard lock(mutex_);
  return appKey_;
}

int Analytics::reportPolicy() const {
  std::lock_guard lock(mutex_);
  return reportPolicy_;
}

std::string Analytics::channelId() const {
  std::lock_guard lock(mutex_);
  return channelId_;
}

void Analytics::setBackgroundTaskEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  backgroundTaskEnabled_ = enabled;
}

bool Analytics::isBackgroundTaskEnabled() const {
  std::lock_guard lock(mutex_);
  return backgroundTaskEnabled_;
}

}  // namespace sdk
