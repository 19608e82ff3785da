#pragma once
// The channels tab's root screen. What it shows follows the selected game character: for League
// of Legends (game "2") the page of teams titled "组队" (the team list, with the user's current
// team in its bar, shown again at each appearance); the channel list of the other games comes
// with its own screens, under the title "聊游戏".

#include <memory>
#include <string>

#include "app/BaseScrollerController.h"
#include "teams/TeamView.h"

namespace ui {
class Button;
}

class ChannelListViewController : public BaseScrollerController, public TeamViewDelegate {
 public:
  static constexpr const char* kTitle = "聊游戏";
  static constexpr const char* kTeamTitle = "组队";

  ~ChannelListViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // The character chooser (or the appearance's character check) chose a character.
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;
  // The create button: for game "2" a new team, unless the user leads one already; for other
  // games the conditions page of a new channel.
  void rightButtonAction();
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override;

  const std::shared_ptr<TeamView>& teamView() const { return teamView_; }

 private:
  std::shared_ptr<TeamView> teamView_;
  std::shared_ptr<ui::Button> rightButton_;
};
