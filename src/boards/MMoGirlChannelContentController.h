#pragma once
// The board inside a channel of type 5: the channel's top and bottom bars around the photo wall of
// the selected character's game, a top-bar button to the day's board, and publishing through the
// bottom bar for women of level 3 and above.

#include <memory>

#include "boards/ZVMoGirlView.h"
#include "channels/base/BaseChannelContentController.h"

class MMoGirlChannelContentController : public BaseChannelContentController, public NewMoGirlViewDelegate {
 public:
  ~MMoGirlChannelContentController() override;

  void viewDidLoad() override;
  void referBottomView() override;
  void rButtonAction();
  void todayMMogirl();
  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override;
  // The posting check of the channel: level 3 and above, women only, for the selected game.
  void publishMMogirl();
  void didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) override;
  void lookBigImage(const std::string& messageId) override;

  const std::shared_ptr<ZVMoGirlView>& mmoGirlView() const { return mmoGirlView_; }

 private:
  std::shared_ptr<ZVMoGirlView> mmoGirlView_;
};
