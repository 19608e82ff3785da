#pragma once
// The groups page of the signed-in user, pushed from the user's own page: "热门群组" (the group
// browser) and "我的群组" (the user's groups) under the title "群组", and the create button that
// starts the group creation for users of level 5 and above. The chat screen keeps it in the
// navigation stack below a group chat.

#include <cstdint>
#include <memory>

#include "app/screen/BaseScrollerController.h"
#include "groups/GroupView.h"
#include "groups/MyGroupView.h"

class GroupListViewController : public BaseScrollerController,
                                public MyGroupViewDelegate,
                                public GroupViewDelegate {
 public:
  static constexpr const char* kHotPage = "热门群组";
  static constexpr const char* kMyPage = "我的群组";
  static constexpr const char* kLevelText = "您的等级不满5级，不能创建群组";
  static constexpr int64_t kCreateLevel = 5;

  GroupListViewController() = default;
  ~GroupListViewController() override;

  void viewDidLoad() override;
  // The tab bar stays hidden while this screen is shown.
  void viewWillAppear(bool animated) override;
  void startUI();
  void changeScrollViewer();
  void refreshMyGroupListNet();

  void scrollerToIndex(XLScrollViewer& scroller, int64_t index) override;
  void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) override;
  void rightBtnOnClick(BaseTopTitleView& strip, int64_t index) override;
  void tagOnClick(ui::View& sender, std::shared_ptr<ui::ViewController> viewController, bool present) override;

  const std::shared_ptr<GroupView>& groupView() const { return groupView_; }
  const std::shared_ptr<MyGroupView>& myGroupView() const { return myGroupView_; }

 private:
  std::shared_ptr<GroupView> groupView_;
  std::shared_ptr<MyGroupView> myGroupView_;
};
