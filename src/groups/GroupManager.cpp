#include "groups/GroupManager.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"

GroupManager& GroupManager::singleton() {
  static GroupManager instance;
  return instance;
}

int64_t GroupManager::getGroupMsgSettingState(const std::string& groupId) {
  auto& defaults = base::UserDefaults::standard();
  const std::string key = "id" + groupId;
  const base::Json state = defaults.objectForKey(key).value_or(base::Json());
  if (GameCommon::isEmtity(state)) {
    defaults.setString(key, "0");
    return 0;
  }
  return base::integerValue(GameCommon::getNewStringWithId(state).value_or(""));
}
