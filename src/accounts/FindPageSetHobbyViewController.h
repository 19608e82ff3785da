#pragma once
// The choose-and-subscribe screen "游戏公众号": the channels of the current game ("371") in the
// hobby grid, ticked as the user follows them; "订阅" sends the new choice ("372") unless it is
// the choice the list came with, and a tile opens its channel.

#include <memory>
#include <string>
#include <vector>

#include "app/BaseViewController.h"
#include "base/Json.h"
#include "discover/playing/FindPageSetHobbyView.h"

class FindPageSetHobbyViewController : public BaseViewController, public FindPageSetHobbyViewDelegate {
 public:
  static constexpr const char* kTitle = "游戏公众号";
  static constexpr const char* kDoneText = "操作成功";

  ~FindPageSetHobbyViewController() override;

  void viewDidLoad() override;
  void didDingYueAction(const std::string& ids) override;
  void didItem(const std::string& channelId) override;

  const std::shared_ptr<FindPageSetHobbyView>& hobbyView() const { return hobbyView_; }
  // The ids chosen when the list arrived, sorted and joined as the grid sends them.
  const std::string& noted() const { return noted_; }

 private:
  std::weak_ptr<FindPageSetHobbyViewController> weakHobby();

  std::shared_ptr<FindPageSetHobbyView> hobbyView_;
  std::vector<base::JsonRef> records_;
  std::string noted_;
};
