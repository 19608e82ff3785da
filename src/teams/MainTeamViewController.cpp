#include "teams/MainTeamViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

MainTeamViewController::~MainTeamViewController() {
  if (teamView_) teamView_->setDelegate(nullptr);
}

void MainTeamViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  initBaseTopTitleView(kTitle, {});
  const ui::Size screen = ui::Screen::main().size();
  teamView_ = TeamView::initWithFrame(ui::Rect::make(
      0, startX, screen.width, screen.height - startX - Custom_tabbar::kBarHeight));
  teamView_->setDelegate(this);
  view()->addSubview(teamView_);
  auto button = rightButton(ui::Image::named("create_430"), ui::Image::named("create_430_d"),
                            [this](ui::Control&) { rightButtonClick(); });
  view()->addSubview(button);
}

void MainTeamViewController::viewWillAppear(bool animated) {
  BaseScrollerController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(false);
}

void MainTeamViewController::viewDidAppear(bool animated) {
  BaseScrollerController::viewDidAppear(animated);
  setOrientationPortrait();
}

void MainTeamViewController::rightButtonClick() {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<ATeamCreateTeamController>(), true);
}

void MainTeamViewController::selectCharacter(SelectCharacterMenu* menu,
                                             const base::Json& characterDic) {
  setGameid(GameCommon::fieldText(characterDic, "gameid"));
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  if (teamView_) teamView_->changCharacter(characterDic);
}

void MainTeamViewController::didClickTableViewCellEnterNextPageWithController(
    std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}
