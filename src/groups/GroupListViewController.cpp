#include "groups/GroupListViewController.h"

void GroupListViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  initBaseTopTitleView("", {kHotPage, kMyPage});
}
