#include "app/GroupMsgSettingStore.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"

namespace {

// Another user of the same home has his own setting of a group they share.
std::string keyOf(const std::string& groupId) { return GameCommon::perUserKey("id" + groupId); }

}  // namespace

int64_t GroupMsgSettingStore::read(const std::string& groupId) {
  auto& defaults = base::UserDefaults::standard();
  const std::string key = keyOf(groupId);
  const base::Json state = defaults.objectForKey(key).value_or(base::Json());
  if (GameCommon::isEmtity(state)) {
    defaults.setString(key, "0");
    return 0;
  }
  return base::integerValue(GameCommon::getNewStringWithId(state).value_or(""));
}

void GroupMsgSettingStore::store(const std::string& groupId, const std::string& state) {
  base::UserDefaults::standard().setString(keyOf(groupId), state);
}
