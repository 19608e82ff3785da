#include "channels/ChannelListViewController.h"

#include "app/BaseTopTitleView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "channels/ChannelAbstractViewController.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/Teamlimit.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ChannelListViewController::~ChannelListViewController() {
  if (teamView_) teamView_->setDelegate(nullptr);
}

void ChannelListViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  initBaseTopTitleView(kTitle, {});
  rightButton_ = rightButton(ui::Image::named("create_430"), ui::Image::named("create_430_d"),
                             [this](ui::Control&) { rightButtonAction(); });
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
  // The base's character check calls selectCharacter with the stored selection.
  BaseScrollerController::viewDidAppear(animated);
  teamView_->viewWillApear();
}

void ChannelListViewController::selectCharacter(SelectCharacterMenu* menu,
                                                const base::Json& characterDic) {
  // The same character (same id and game) changes nothing: an appearance reloads nothing.
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  if (GameCommon::fieldText(characterDic, "gameid") == "2") {
    initBaseTopTitleView(kTeamTitle, {});
    teamView_->setHidden(false);
    teamView_->changCharacter(characterDic);
  } else {
    initBaseTopTitleView(kTitle, {});
    teamView_->setHidden(true);
  }
  view()->bringSubviewToFront(rightButton_.get());
}

void ChannelListViewController::rightButtonAction() {
  if (GameCommon::getNewStringWithId(gameid()) != "2") {
    // Whether the user may create a channel is decided on the conditions page.
    Custom_tabbar::showTabBar().hideTabBar(true);
    if (auto* navigation = navigationController())
      navigation->pushViewController(std::make_shared<ChannelAbstractViewController>(), true);
    return;
  }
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
