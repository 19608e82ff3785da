#include "net/FansAndZanCountManager.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"

namespace {

constexpr std::string_view kFansPrefix = "fansCount";
constexpr std::string_view kZanPrefix = "zanCount";

std::string key(std::string_view prefix, const std::string& userId) {
  return std::string(prefix) + userId;
}

// The stored count: 0 when the key holds nothing or an empty text, else its integer value kept
// within 32 bits.
int64_t readCount(std::string_view prefix, const std::string& userId) {
  if (userId.empty()) return 0;
  const auto stored = base::UserDefaults::standard().objectForKey(key(prefix, userId));
  if (!stored) return 0;
  const std::string text = GameCommon::getNewStringWithId(*stored).value_or("");
  if (GameCommon::isEmtity(text)) return 0;
  return std::clamp<int64_t>(base::integerValue(text), std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
}

void writeCount(std::string_view prefix, const std::string& userId, int64_t count) {
  if (userId.empty()) return;
  base::UserDefaults::standard().setString(key(prefix, userId), std::to_string(count));
}

void lowerCount(std::string_view prefix, const std::string& userId) {
  const int64_t count = readCount(prefix, userId);
  if (count > 0) writeCount(prefix, userId, count - 1);
}

}  // namespace

FansAndZanCountManager& FansAndZanCountManager::singleton() {
  static FansAndZanCountManager instance;
  return instance;
}

void FansAndZanCountManager::saveFansCount(const std::string& userId, int64_t fansMemberCount) {
  writeCount(kFansPrefix, userId, fansMemberCount);
}
void FansAndZanCountManager::saveFansCount(int64_t count) { saveFansCount(GameCommon::myUserId(), count); }
void FansAndZanCountManager::addFanMember(const std::string& userId) {
  writeCount(kFansPrefix, userId, readCount(kFansPrefix, userId) + 1);
}
void FansAndZanCountManager::addFanMember() { addFanMember(GameCommon::myUserId()); }
void FansAndZanCountManager::removeFanMember(const std::string& userId) {
  lowerCount(kFansPrefix, userId);
}
void FansAndZanCountManager::removeFanMember() { removeFanMember(GameCommon::myUserId()); }
int64_t FansAndZanCountManager::getFansMemberCount(const std::string& userId) const {
  return readCount(kFansPrefix, userId);
}
int64_t FansAndZanCountManager::getFansMemberCount() const { return getFansMemberCount(GameCommon::myUserId()); }
std::string FansAndZanCountManager::getFansMemberCountStr(const std::string& userId) const {
  return std::to_string(getFansMemberCount(userId));
}
std::string FansAndZanCountManager::getFansMemberCountStr() const {
  return getFansMemberCountStr(GameCommon::myUserId());
}

void FansAndZanCountManager::saveZanCount(const std::string& userId, int64_t zanMemberCount) {
  writeCount(kZanPrefix, userId, zanMemberCount);
}
void FansAndZanCountManager::saveZanCount(int64_t count) { saveZanCount(GameCommon::myUserId(), count); }
void FansAndZanCountManager::addZanMember(const std::string& userId) {
  writeCount(kZanPrefix, userId, readCount(kZanPrefix, userId) + 1);
}
void FansAndZanCountManager::addZanMember() { addZanMember(GameCommon::myUserId()); }
void FansAndZanCountManager::removeZanMember(const std::string& userId) {
  lowerCount(kZanPrefix, userId);
}
void FansAndZanCountManager::removeZanMember() { removeZanMember(GameCommon::myUserId()); }
int64_t FansAndZanCountManager::getZansMemberCount(const std::string& userId) const {
  return readCount(kZanPrefix, userId);
}
int64_t FansAndZanCountManager::getZansMemberCount() const { return getZansMemberCount(GameCommon::myUserId()); }
std::string FansAndZanCountManager::getZansMemberCountStr(const std::string& userId) const {
  return std::to_string(getZansMemberCount(userId));
}
std::string FansAndZanCountManager::getZansMemberCountStr() const {
  return getZansMemberCountStr(GameCommon::myUserId());
}
