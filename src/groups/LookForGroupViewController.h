#pragma once
// The "搜索群组" screen: the group browser as the whole body, loaded for the current character.

#include <memory>

#include "app/screen/BaseViewController.h"
#include "groups/GroupView.h"

class LookForGroupViewController : public BaseViewController, public GroupViewDelegate {
 public:
  LookForGroupViewController() = default;
  ~LookForGroupViewController() override;

  void viewDidLoad() override;
  void tagOnClick(ui::View& sender, std::shared_ptr<ui::ViewController> viewController, bool present) override;

  const std::shared_ptr<GroupView>& groupView() const { return groupView_; }

 private:
  std::shared_ptr<GroupView> groupView_;
};
