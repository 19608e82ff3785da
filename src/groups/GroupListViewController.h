#pragma once
// The groups page of the signed-in user, pushed from the user's own page. The chat screen keeps
// it in the navigation stack below a group chat. For now it shows its title strip with the
// names of its two pages; the pages come with their own screens.

#include "app/BaseScrollerController.h"

class GroupListViewController : public BaseScrollerController {
 public:
  static constexpr const char* kHotPage = "热门群组";
  static constexpr const char* kMyPage = "我的群组";

  void viewDidLoad() override;
};
