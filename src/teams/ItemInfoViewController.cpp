#include "teams/ItemInfoViewController.h"

#include "app/GameCommon.h"
#include "teams/TeamManager.h"

void ItemInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const base::Json team = TeamManager::singleton().getTeamInfo(gameid_, itemId_);
  setTopViewWithTitle(GameCommon::fieldText(team, "roomName"), true);
}
