#pragma once
// The signed-in user's fans and the users he follows, two pages under the title "粉丝·关注":
// page 0 the fans, page 1 the followed users; a tap on a row opens that user's page.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseScrollerController.h"
#include "profile/relations/AttentionView.h"
#include "profile/relations/FansView.h"

class FansAndAttentionController : public BaseScrollerController,
                                   public FansViewDelegate,
                                   public AttentionViewDelegate {
 public:
  static constexpr const char* kTitle = "粉丝·关注";

  FansAndAttentionController() = default;
  ~FansAndAttentionController() override;

  // 0 fans, 1 followed users: the page shown when the screen comes into view; afterwards the
  // page the pager shows.
  void setTabType(int64_t tabType) { tabType_ = tabType; }
  int64_t tabType() const { return tabType_; }
  // How many of the fans are new (handed to the fans list when the screen loads).
  void setNewCount(int64_t count) { newCount_ = count; }
  int64_t newCount() const { return newCount_; }

  const std::shared_ptr<FansView>& fansView() const { return fansView_; }
  const std::shared_ptr<AttentionView>& attentionView() const { return attentionView_; }

  void jumpToPersonPageWithUserId(const std::string& userId) override;
  void didAttentionCellWithUserID(const std::string& userId) override;

  void scrollerToIndex(XLScrollViewer& scroller, int64_t index) override;
  void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void openUserPage(const std::string& userId, const std::string& className);
  std::string pageViewName() const;

  int64_t tabType_ = 0;
  int64_t newCount_ = 0;
  std::shared_ptr<FansView> fansView_;
  std::shared_ptr<AttentionView> attentionView_;
};
