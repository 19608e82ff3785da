#include "channels/ChannelListViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "teams/ATeamCreateTeamController.h"
#include "teams/Teamlimit.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ChannelListViewController::~ChannelListViewController() {
  if (teamView_) teamView_->setDelegate(nullptr);
}

void ChannelListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
  rightButton_ = rightButton(ui::Image::named("create_430"), ui::Image::named("create_430_d"),
                             [this](ui::Control&) { rightButtonAction(); });
  rightButton_->setHidden(true);
  view()->addSubview(rightButton_);
  const ui::Size screen = ui::Screen::main().size();
  teamView_ = TeamView::initWithFrame(ui::Rect::make(
      0, startX, screen.width, screen.height - startX - Custom_tabbar::kBarHeight));
  teamView_->setHidden(true);
  teamView_->setDelegate(this);
  teamView_->m_myTabelView()->setTableHeaderView(nullptr);
  view()->addSubview(teamView_);
}

void ChannelListViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json selected = character ? *character : base::Json();
  if (GameCommon::fieldText(selected, "gameid") != "2") {
    setTitleText(kTitle);
    teamView_->setHidden(true);
    rightButton_->setHidden(true);
    shownCharacter_.clear();
    return;
  }
  setTitleText(kTeamTitle);
  teamView_->setHidden(false);
  rightButton_->setHidden(false);
  // An appearance with the same character reloads nothing.
  const std::string shown = GameCommon::fieldText(selected, "id") + "|2";
  if (shown != shownCharacter_) {
    shownCharacter_ = shown;
    teamView_->changCharacter(selected);
  }
  teamView_->viewWillApear();
}

void ChannelListViewController::rightButtonAction() {
  if (Teamlimit::sharedTeamlimit().teamLimit() == Teamlimit::kCreator) {
    showAlertViewWithTitle("提示", "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍", "确定");
    return;
  }
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<ATeamCreateTeamController>(), true);
}

void ChannelListViewController::didClickTableViewCellEnterNextPageWithController(
    std::shared_ptr<ui::ViewController> controller) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(controller, true);
}
