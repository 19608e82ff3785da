#include "groups/MyGroupInfomationController.h"

#include "app/GameCommon.h"
#include "groups/GroupManager.h"

void MyGroupInfomationController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const base::Json group = GroupManager::singleton().getGroupInfo(groupId_);
  setTopViewWithTitle(GameCommon::fieldText(group, "groupName"), true);
}
