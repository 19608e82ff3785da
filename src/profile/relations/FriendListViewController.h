#pragma once
// The contacts screen "联系人": hosts the friends list and shows the pages it opens.

#include <memory>

#include "app/screen/BaseViewController.h"
#include "profile/relations/FriendView.h"

class FriendListViewController : public BaseViewController, public FriendViewDelegate {
 public:
  static constexpr const char* kTitle = "联系人";

  FriendListViewController() = default;
  ~FriendListViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Creates the list under the top bar, this screen its delegate.
  void startUI();
  void tagOnClick(FriendView& view, std::shared_ptr<ui::ViewController> controller, bool present) override;

  std::shared_ptr<FriendView> friendView;
};
