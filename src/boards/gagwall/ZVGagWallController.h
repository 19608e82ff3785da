#pragma once
// The gag wall screen: a channel screen (the wall "-3" when opened from the board) that hosts the
// wall's list, relabels the bottom bar's publish button "吐槽" to roast a teammate from the recent
// matches, offers the user's own judging page, asks once for the user's judging number ("400")
// and shows the pages the list opens.

#include <memory>

#include "boards/gagwall/ZVGagwallView.h"
#include "channels/base/BaseChannelContentController.h"

class ZVGagWallController : public BaseChannelContentController,
                            public MGagwallViewDelegate,
                            public View4Delegate {
 public:
  static constexpr const char* kSerialNumKey = "serialNum";
  static constexpr int64_t kJudgingButtonTag = 200;

  ~ZVGagWallController() override;

  void viewDidLoad() override;
  // The posts' "x分钟前" were worked out when they loaded: shown again, the wall tells them anew.
  void viewWillAppear(bool animated) override;
  void getPigCount();
  void setPigCount(const base::Json& result);
  void rightButtonClick();
  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override;
  void intentToNextPage(BaseDynamicView& view, std::shared_ptr<ui::ViewController> controller, bool present) override;
  bool answersIntentToNextPage() const override { return true; }
  void shareToFriendCircleWithController(std::shared_ptr<ui::ViewController> controller) override;

  const std::shared_ptr<ZVGagwallView>& mGagwallView() const { return mGagwallView_; }

 private:
  std::shared_ptr<ZVGagwallView> mGagwallView_;
};
