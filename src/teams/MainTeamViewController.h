#pragma once
// The stand-alone team-finding page "找组织": the team list over the whole page with a create-team
// button. It is a top-level page of a tab: the base screen and the chat screen keep it in the
// navigation stack.

#include <memory>

#include "app/screen/BaseScrollerController.h"
#include "teams/TeamView.h"

class MainTeamViewController : public BaseScrollerController, public TeamViewDelegate {
 public:
  static constexpr const char* kTitle = "找组织";

  ~MainTeamViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void rightButtonClick();
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override;

  const std::shared_ptr<TeamView>& teamView() const { return teamView_; }

 private:
  std::shared_ptr<TeamView> teamView_;
};
