#pragma once
// The channels tab's root screen. For a League of Legends character it is the page of teams
// titled "组队" (the team list with the user's current team in its bar, shown again at each
// appearance); the channel list of the other games comes with its own screens.

#include <memory>
#include <string>

#include "app/BaseViewController.h"
#include "teams/TeamView.h"

namespace ui {
class Button;
}

class ChannelListViewController : public BaseViewController, public TeamViewDelegate {
 public:
  static constexpr const char* kTitle = "频道";
  static constexpr const char* kTeamTitle = "组队";

  ~ChannelListViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // The create button of the page of teams.
  void rightButtonAction();
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override;

  const std::shared_ptr<TeamView>& teamView() const { return teamView_; }

 private:
  std::shared_ptr<TeamView> teamView_;
  std::shared_ptr<ui::Button> rightButton_;
  // The "id" and "gameid" of the character the page of teams shows.
  std::string shownCharacter_;
};
