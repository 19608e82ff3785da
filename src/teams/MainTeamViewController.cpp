#include "teams/MainTeamViewController.h"

void MainTeamViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  initBaseTopTitleView(kTitle, {});
}
