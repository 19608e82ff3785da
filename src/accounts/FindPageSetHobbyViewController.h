#pragma once
// The choose-and-subscribe screen "游戏公众号": the public accounts of the current game ("371") in
// the hobby grid, ticked as the user subscribes to them; "订阅" sends the whole new choice
// ("372") unless it is the choice the list came with, a tile opens its account, and the button at
// the right of the top bar opens the game's ranking.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "discover/FindPageSetHobbyView.h"

class FindPageSetHobbyViewController : public BaseViewController, public FindPageSetHobbyViewDelegate {
 public:
  static constexpr const char* kTitle = "游戏公众号";
  static constexpr const char* kDoneText = "操作成功";

  ~FindPageSetHobbyViewController() override;

  void viewDidLoad() override;
  void getAllChannelInfo();
  void getDingYueChannel(const std::vector<base::JsonRef>& records);
  void didDingYueAction(const std::string& ids) override;
  void didItem(const std::string& channelId) override;
  void paihangBtnAction();
  // "RssChannel_ToChannelMsgViewController": a subscription changed elsewhere ({chlId, isShow}).
  void subscriptionChanged(const base::Json& userInfo);

  const std::shared_ptr<FindPageSetHobbyView>& hobbyView() const { return fff_; }
  // The ids the user subscribed to when the list arrived, in its order, and those he subscribed to
  // or left on an account's page since.
  const std::vector<std::string>& DYchannelArray() const { return DYchannelArray_; }
  // Those ids sorted and joined as the grid sends a choice.
  std::string noted() const;
  std::shared_ptr<ui::Button> paihangBtn() const { return paihangBtn_.lock(); }

 private:
  std::weak_ptr<FindPageSetHobbyViewController> weakHobby();

  std::shared_ptr<FindPageSetHobbyView> fff_;
  std::vector<base::JsonRef> records_;
  std::vector<std::string> DYchannelArray_;
  std::weak_ptr<ui::Button> paihangBtn_;
};
